/*
 * Turns a PlanRecord into the plan's fixed text and runs the plan command. Plan lays out the
 * machine, from a Palm description file or a default one-user machine, hands it to RunPlan and
 * passes the record to PrintPlan. PrintPlan prints the pages first. Only when the run left an
 * uninstall command does it go on to the installation's boxes, the snapshot differences from
 * Added, Removed and Kept, and the uninstall script. The page printer compares each step with the
 * one before it, so a page that stays shows only the controls whose look changed.
 */
#include "tools/pack/plan.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "platform/dialog_template.h"
#include "tools/pack/cli.h"

namespace pack {

namespace {

// The machine without a description: Palm Desktop with one HotSync user.
testing_support::PalmDescription OneUserMachine() {
  testing_support::PalmDescription palm;
  palm.directory = "C:\\Palm";
  palm.hotSyncPath = "C:\\Palm\\HotSync.exe";
  palm.users = {{1001, "Palm User", "UserP"}};
  return palm;
}

// Splits on commas with no trimming: "a, b" gives "a" and " b". An empty string gives no names, so
// an empty --users makes Choose deselect every user.
std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

// A text over several lines: the later lines under the first, empty ones left empty.
std::string Indented(const std::string& text, size_t indent) {
  std::string out;
  bool lineStart = false;
  for (char c : text) {
    if (c == '\r') continue;
    if (lineStart && c != '\n') out += std::string(indent, ' ');
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

// Removes every '&' mnemonic marker, so "&Next" prints as "Next" and "&&" vanishes entirely.
std::string Label(const std::string& text) {
  std::string label = text;
  label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
  return "\"" + label + "\"";
}

// Hidden controls print nothing. Buttons, lists and progress bars always print; any other class
// prints only when it has text. A list's marks are read from selected, indexed alongside items.
void PrintControl(const sim::SeenControl& control, std::ostream& out) {
  const std::string kind = control.className;
  if (!control.visible) return;
  if (kind == platform::kButtonClass) {
    out << "  button " << Label(control.text) << (control.enabled ? " usable" : " not usable")
        << "\n";
  } else if (kind == platform::kListBoxClass) {
    out << "  list" << (control.enabled ? "" : " (not usable)") << ":\n";
    for (size_t i = 0; i < control.items.size(); ++i) {
      out << "    [" << (control.selected[i] ? "x" : " ") << "] " << control.items[i] << "\n";
    }
  } else if (kind == platform::kProgressClass) {
    out << "  progress " << control.progress << "%\n";
  } else if (!control.text.empty()) {
    const char* name = kind == platform::kEditClass ? "  field: " : "  text: ";
    out << name << Indented(control.text, 8) << "\n";
  }
}

// Compares every field PrintControl can show except the class name.
bool SameLook(const sim::SeenControl& a, const sim::SeenControl& b) {
  return a.text == b.text && a.enabled == b.enabled && a.visible == b.visible &&
         a.items == b.items && a.selected == b.selected && a.progress == b.progress;
}

// Each page whole when it comes up; while it stays, only the controls the last action changed.
void PrintPages(const std::vector<PageStep>& pages, std::ostream& out) {
  out << "== the pages ==\n";
  if (pages.empty()) out << "(none)\n";
  const sim::SeenPage* previous = nullptr;
  for (const PageStep& step : pages) {
    // A step stays on a page when its dialog id matches the previous step's. Controls are then
    // matched by index, so the page must keep the same control list while it stays.
    const bool stays = previous != nullptr && previous->dialogId == step.page.dialogId;
    if (stays) {
      out << "  then:\n";
    } else {
      out << "page " << PageName(step.page.dialogId) << ": \"" << step.page.caption << "\"\n";
    }
    for (size_t i = 0; i < step.page.controls.size(); ++i) {
      const sim::SeenControl& control = step.page.controls[i];
      if (!stays || !SameLook(control, previous->controls[i])) PrintControl(control, out);
    }
    // The action words belong to this step's page: the action the person took while it showed.
    out << "  the person " << step.action << "\n";
    previous = &step.page;
  }
}

void PrintBoxes(const std::vector<ShownBox>& boxes, std::ostream& out) {
  for (const ShownBox& box : boxes) {
    out << "message \"" << box.caption << "\": " << Indented(box.text, 2) << "\n";
  }
}

void PrintLines(const char* heading, const std::vector<std::string>& lines, std::ostream& out) {
  out << "== " << heading << " ==\n";
  for (const std::string& line : lines) out << line << "\n";
  if (lines.empty()) out << "(none)\n";
}

void PrintInstallation(const PlanRecord& record, std::ostream& out) {
  PrintBoxes(record.installBoxes, out);
  PrintLines("what the installation makes", Added(record.before, record.installed), out);
  PrintLines("self-registered libraries", record.registered, out);
  PrintLines("programs started", record.started, out);
  PrintLines("opened at the end", record.opened, out);
  // An indent of 0 only strips carriage returns. A final newline is added when the script lacks
  // one, so the output always ends its line.
  out << "== the uninstall script ==\n" << Indented(record.script, 0);
  if (!record.script.empty() && record.script.back() != '\n') out << "\n";
}

void PrintUninstall(const PlanRecord& record, std::ostream& out) {
  out << "== the uninstall: " << record.uninstallCommand << " ==\n";
  PrintBoxes(record.uninstallBoxes, out);
  PrintLines("what the uninstall removes", Removed(record.installed, record.uninstalled), out);
  PrintLines("what the uninstall changes or makes", Added(record.installed, record.uninstalled),
             out);
  PrintLines("what stays of the installation",
             Kept(record.before, record.installed, record.uninstalled), out);
}

}  // namespace

PlanChoices ReadChoices(const std::optional<std::string>& destination,
                        const std::optional<std::string>& users,
                        const std::optional<std::string>& components) {
  PlanChoices choices;
  choices.destination = destination;
  if (users) choices.users = Names(*users);
  if (components) choices.components = Names(*components);
  return choices;
}

void PrintPlan(const PlanRecord& record, std::ostream& out) {
  PrintPages(record.pages, out);
  // An empty uninstall command means the run stopped before recording the installation, or made no
  // Uninstall entry. Only the pages and install boxes are printed.
  if (record.uninstallCommand.empty()) {
    PrintBoxes(record.installBoxes, out);
    return;
  }
  PrintInstallation(record, out);
  PrintUninstall(record, out);
}

int Plan(const PlanPackage& package, const std::optional<std::string>& palm,
         const std::optional<std::string>& wineUser, const PlanChoices& choices) {
  PlanMachine machine{.windows = wineUser ? testing_support::WineLayout(*wineUser)
                                          : testing_support::WindowsLayout{},
                      .palm = OneUserMachine()};
  std::string error;
  if (palm) {
    // A given description replaces the one-user default entirely instead of adding to it.
    machine.palm = {};
    if (!testing_support::ReadPalmDescription(palm->c_str(), &machine.palm, &error)) {
      std::cerr << "tarnwick-pack: " << *palm << ": " << error << "\n";
      return kExitFailure;
    }
  }
  PlanRecord record = RunPlan(package, machine, choices);
  // The plan prints even when the run ended in an error, so the pages up to the stop still show.
  // The error goes to stderr and the status is failure.
  PrintPlan(record, std::cout);
  if (record.error.empty()) return kExitOk;
  std::cerr << "tarnwick-pack: plan: " << record.error << "\n";
  return kExitFailure;
}

}  // namespace pack
