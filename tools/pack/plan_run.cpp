#include "tools/pack/plan_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/app/engine_main.h"
#include "engine/base/engine_state.h"
#include "engine/install/uninstall_registration.h"
#include "engine/wizard/dialog_templates.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"
#include "tools/pack/pe_image.h"

namespace pack {

namespace {

using sim::UserAction;

sim::World& World() { return sim::TheWorld(); }

// The person's last action, which no page can take: when the run comes to it, the page that
// waits for the person is recorded, and the plan decides what to do there.
const UserAction kLook = sim::Press(0x7FFF);

// The run's script: the actions, and each page action in words.
struct Script {
  std::vector<UserAction> actions;
  std::vector<std::string> words;
  std::set<uint32_t> pagesDone;     // each page is worked once: the person never goes back
  std::set<std::string> libraries;  // installed files that export the registration function
};

// A page action and its words.
void Act(Script* script, UserAction action, std::string words) {
  script->actions.push_back(std::move(action));
  script->words.push_back(std::move(words));
}

std::string Label(const sim::SeenPage& page, int id) {
  const sim::SeenControl* control = page.Control(id);
  std::string text = control != nullptr ? control->text : std::to_string(id);
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

bool Usable(const sim::SeenPage& page, int id) {
  const sim::SeenControl* control = page.Control(id);
  return control != nullptr && control->visible && control->enabled;
}

void Press(Script* script, const sim::SeenPage& page, int id) {
  Act(script, sim::Press(id), "presses \"" + Label(page, id) + "\"");
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Selects exactly the named items of a list (the others as they are when names is empty);
// an error when a name is not among them.
std::string Choose(Script* script, const sim::SeenPage& page, int list, const char* what,
                   const std::vector<std::string>& names) {
  const sim::SeenControl* control = page.Control(list);
  for (const std::string& name : names) {
    if (std::find(control->items.begin(), control->items.end(), name) == control->items.end()) {
      return std::string("no ") + what + " '" + name + "': the page lists " +
             Joined(control->items);
    }
  }
  for (size_t i = 0; i < control->items.size(); ++i) {
    const std::string& item = control->items[i];
    bool wanted = std::find(names.begin(), names.end(), item) != names.end();
    if (wanted && !control->selected[i]) {
      Act(script, sim::Select(list, static_cast<int>(i)), "selects \"" + item + "\"");
    } else if (!wanted && control->selected[i]) {
      Act(script, sim::Deselect(list, static_cast<int>(i)), "deselects \"" + item + "\"");
    }
  }
  return "";
}

// What the person does on the page; an error when the choices do not fit it.
std::string WorkPage(const sim::SeenPage& page, const PlanChoices& choices, Script* script) {
  if (!script->pagesDone.insert(page.dialogId).second) {
    std::string box = World().messageBoxes.empty() ? "" : World().messageBoxes.back().text;
    return "the " + PageName(page.dialogId) + " page came back" +
           (box.empty() ? "" : " after the message \"" + box + "\"");
  }
  switch (page.dialogId) {
    case engine::IDD_LICENCE:
      if (Usable(page, engine::IDC_ACCEPT)) Press(script, page, engine::IDC_ACCEPT);
      break;
    case engine::IDD_DESTINATION:
      if (choices.destination) {
        Act(script, sim::Type(engine::IDC_DESTINATION, *choices.destination),
            "types \"" + *choices.destination + "\"");
      }
      break;
    case engine::IDD_USERS:
      if (!choices.users) {
        if (Usable(page, engine::IDC_SELECT_ALL)) Press(script, page, engine::IDC_SELECT_ALL);
      } else if (std::string error =
                     Choose(script, page, engine::IDC_USER_LIST, "HotSync user", *choices.users);
                 !error.empty()) {
        return error;
      }
      break;
    case engine::IDD_COMPONENTS:
      if (choices.components) {
        if (std::string error =
                Choose(script, page, engine::IDC_COMPONENT_LIST, "component", *choices.components);
            !error.empty()) {
          return error;
        }
      }
      break;
  }
  Press(script, page, engine::IDC_NEXT);
  return "";
}

// A message box that only informs is acknowledged; any other question is not the plan's to
// answer.
std::string AnswerBox(Script* script) {
  const sim::MessageBoxRecord& box = World().messageBoxes.back();
  constexpr uint32_t kButtons = 0xF;
  if ((box.style & kButtons) != platform::kMbOk) {
    return "the engine asks \"" + box.text + "\", which a plan does not answer";
  }
  script->actions.push_back(sim::Answer(platform::kIdOk));
  return "";
}

// The simulated person's complaints on the way are the plan's to report, not stderr's.
class QuietErrors {
 public:
  QuietErrors() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietErrors() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_;
};

void LayOutMachine(const PlanMachine& machine) {
  testing_support::ResetEngineWorld();
  testing_support::LayOutWindows(machine.windows);
  testing_support::LayOutPalmDescription(machine.palm);
  testing_support::RunHotSyncManager(machine.palm.hotSyncPath);
}

bool Extract(const PlanPackage& package) {
  if (package.installer.empty()) {
    testing_support::ExtractPackage(package.entries);
  } else {
    std::string directory = testing_support::kExtractionDirectory;
    directory.pop_back();
    if (!testing_support::ExtractInstaller(package.installer, directory)) return false;
  }
  engine::ResetEngineState();  // start-up finds its directory itself
  return true;
}

// The "UninstallString" of the entry the installation made (the machine had none before).
std::string UninstallCommand() {
  const sim::RegistryNode* entries =
      World().registry.FindKey(platform::kLocalMachine, engine::kUninstallKey);
  if (entries == nullptr) return "";
  for (const auto& [folded, entry] : entries->subkeys) {
    auto value = entry->values.find(sim::Registry::Fold(engine::kUninstallStringValue));
    if (value == entry->values.end()) continue;
    std::string text(value->second.data.begin(), value->second.data.end());
    return text.substr(0, text.find('\0'));
  }
  return "";
}

// The uninstall script: what follows "-u" in the command.
std::string ScriptText(const std::string& command) {
  size_t flag = command.find(" -u");
  return flag == std::string::npos ? "" : testing_support::FileText(command.substr(flag + 3));
}

// Installed files that export the registration function: the engine loads them to register
// them, and on the simulated Windows a library answers only when it is scripted.
bool FindLibraries(const Snapshot& before, Script* script) {
  bool found = false;
  for (const auto& [key, item] : TakeSnapshot().items) {
    const sim::FileRecord* file = World().Find(item.first);
    if (before.items.count(key) != 0 || file == nullptr || file->directory) continue;
    if (ExportsFunction(file->data, "DllRegisterServer") &&
        script->libraries.insert(item.first).second) {
      found = true;
    }
  }
  return found;
}

void RecordInstallation(const Script& script, PlanRecord* record) {
  record->installBoxes = testing_support::TakeMessageBoxes();
  for (const sim::StartedProgram& started : World().startedPrograms) {
    record->started.push_back(started.commandLine);
  }
  for (const sim::ShellOpen& open : World().dialogs.shellOpens) record->opened.push_back(open.file);
  for (const std::string& library : script.libraries) {
    if (World().libraries[sim::World::Key(library)].calls > 0) {
      record->registered.push_back(library);
    }
  }
  record->installed = TakeSnapshot();
  record->uninstallCommand = UninstallCommand();
  record->script = ScriptText(record->uninstallCommand);
}

// One run from a new machine with the script so far; the pages it showed get the script's
// words. Installed libraries the script did not know yet go into it.
PlanRecord RunOnce(const PlanPackage& package, const PlanMachine& machine, Script* script,
                   bool* newLibraries) {
  PlanRecord record;
  LayOutMachine(machine);
  if (!Extract(package)) {
    record.error = "the installer does not unpack: the launcher would refuse it";
    return record;
  }
  for (const std::string& library : script->libraries) {
    World().libraries[sim::World::Key(library)] = sim::ScriptedLibrary{};
  }
  record.before = TakeSnapshot();
  World().dialogs.script.assign(script->actions.begin(), script->actions.end());
  World().dialogs.script.push_back(kLook);
  int exit = engine::EngineMain("");
  testing_support::ReleaseLoadedPackage();
  const std::vector<sim::SeenPage>& seen = World().dialogs.seen;
  for (size_t i = 0; i < seen.size() && i < script->words.size(); ++i) {
    record.pages.push_back({seen[i], script->words[i]});
  }
  if (!World().dialogs.failure.empty()) return record;
  if (exit == engine::kExitStartUpFailed) {
    record.installBoxes = testing_support::TakeMessageBoxes();
    record.error = "the engine stops before its first page";
    if (!record.installBoxes.empty()) record.error += ": " + record.installBoxes.back().text;
    return record;
  }
  *newLibraries = FindLibraries(record.before, script);
  RecordInstallation(*script, &record);
  if (record.uninstallCommand.empty()) {
    record.error = "the installation made no Uninstall entry";
    return record;
  }
  if (!testing_support::StartUninstall(record.uninstallCommand)) {
    record.error = "the Uninstall entry's command names no program: " + record.uninstallCommand;
  }
  record.uninstallBoxes = testing_support::TakeMessageBoxes();
  record.uninstalled = TakeSnapshot();
  return record;
}

// What the person does next where the run waited for them; an error when nothing fits.
std::string NextStep(const PlanChoices& choices, Script* script) {
  const std::string& failure = World().dialogs.failure;
  if (failure.rfind("the person cannot do " + sim::Describe(kLook), 0) == 0) {
    return WorkPage(World().dialogs.seen.back(), choices, script);
  }
  if (failure.rfind("the script has no answer for the message box", 0) == 0) {
    return AnswerBox(script);
  }
  return "the simulated person could not go on: " + failure;
}

// A choice for a page the installation did not show.
std::string UnusedChoice(const PlanChoices& choices, const Script& script) {
  auto shown = [&](uint32_t page) { return script.pagesDone.count(page) != 0; };
  if (choices.destination && !shown(engine::IDD_DESTINATION)) {
    return "--destination: the installation shows no Destination page";
  }
  if (choices.components && !shown(engine::IDD_COMPONENTS)) {
    return "--components: the installation shows no Components page";
  }
  return "";
}

// A chosen user the machine does not have, whether or not the Users page comes up.
std::string UnknownUser(const PlanChoices& choices, const testing_support::PalmDescription& palm) {
  std::vector<std::string> names;
  for (const testing_support::PalmUserRecord& user : palm.users) names.push_back(user.name);
  for (const std::string& name : choices.users.value_or(std::vector<std::string>{})) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      return "no HotSync user '" + name + "': the machine has " + Joined(names);
    }
  }
  return "";
}

}  // namespace

std::string PageName(uint32_t dialogId) {
  switch (dialogId) {
    case engine::IDD_WELCOME:
      return "Welcome";
    case engine::IDD_LICENCE:
      return "Licence";
    case engine::IDD_USERS:
      return "Users";
    case engine::IDD_COMPONENTS:
      return "Components";
    case engine::IDD_DESTINATION:
      return "Destination";
    case engine::IDD_COMPLETING:
      return "Completing";
  }
  return "dialog " + std::to_string(dialogId);
}

PlanRecord RunPlan(const PlanPackage& package, const PlanMachine& machine,
                   const PlanChoices& choices) {
  constexpr int kMostRuns = 64;  // far more pages, boxes and libraries than any installer has
  Script script;
  PlanRecord refused;
  refused.error = UnknownUser(choices, machine.palm);
  if (!refused.error.empty()) return refused;
  QuietErrors quiet;
  for (int run = 0; run < kMostRuns; ++run) {
    bool newLibraries = false;
    PlanRecord record = RunOnce(package, machine, &script, &newLibraries);
    if (World().dialogs.failure.empty()) {
      if (newLibraries && record.error.empty()) continue;
      if (record.error.empty()) record.error = UnusedChoice(choices, script);
      return record;
    }
    if (std::string error = NextStep(choices, &script); !error.empty()) {
      record.error = error;
      return record;
    }
  }
  refused.error = "the installation did not come to an end";
  return refused;
}

}  // namespace pack
