/*
 * Stages the project file as entry 1 and each data file as the entry after it in a freshly reset
 * simulated Windows, lets the engine's loader read the tree from there, and turns the outcome into
 * findings. When the load fails, Refusal maps the loader's fault back to the producer's file and
 * key, or to the component that names a missing sub-project when that explains it. When the load
 * succeeds, Checker walks each project file once and records every entry number referenced along
 * the way. ReportUnnamedEntries must therefore run after Walk to see the full set.
 */
#include "tools/pack/project_check.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "engine/project/project.h"
#include "engine/project/project_loader.h"
#include "platform/platform.h"
#include "platform/sim/world.h"
#include "tools/pack/numbered_keys.h"
#include "tools/pack/pe_image.h"

namespace pack {

namespace {

using Severity = Finding::Severity;

// The longest name the model keeps: a name of this length may have been cut.
constexpr size_t kLongestName = 259;

// The entry a path in the staging folder stands for ("%08d", so "-0000001" is entry -1);
// nothing for any other path.
std::optional<int32_t> StagedEntry(const std::string& path) {
  // Both the staging prefix and the path go through World::Key, so the prefix test compares them
  // in the same keyed form.
  const std::string prefix = sim::World::Key(kStagingDirectory) + "\\";
  const std::string key = sim::World::Key(path);
  if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string name = key.substr(prefix.size());
  // A name shorter than eight characters is never a staged entry. Longer all-digit names still
  // parse, so the range check below is what bounds them.
  if (name.size() < 8) return std::nullopt;
  size_t first = name[0] == '-' ? 1 : 0;
  if (first == name.size()) return std::nullopt;
  // A minus sign allows one more: -2147483648 is an entry number too.
  const int64_t largest = int64_t{INT32_MAX} + static_cast<int64_t>(first);
  // Digits accumulate in 64 bits and stop at the first one past the limit, so a long run cannot
  // overflow. For "02147483648" the value reaches 2147483648 and is refused, while "-2147483648"
  // is accepted.
  int64_t value = 0;
  for (size_t i = first; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    value = value * 10 + (name[i] - '0');
    if (value > largest) return std::nullopt;
  }
  // For the largest negative, -value is -2147483648, which fits int32_t, so the cast does not
  // wrap.
  return static_cast<int32_t>(first == 1 ? -value : value);
}

bool StartsWithStagingFolder(const std::string& text) {
  const std::string prefix = sim::World::Key(kStagingDirectory) + "\\";
  return sim::World::Key(text).compare(0, prefix.size(), prefix) == 0;
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// The raw value of a key in a staged file, as the loader read it.
std::string ReadValue(const std::string& path, const char* section, const char* key) {
  // The buffer uses the loader's value size, so the text comes back as the loader read it. An
  // absent key gives the empty default.
  char buffer[engine::kValueBufferSize];
  platform::ReadProfileString(section, key, "", buffer, sizeof buffer, path.c_str());
  return buffer;
}

// Records where FirstUnloaded stopped: the project holding the component, that project's own entry
// number (used for its label and staged path), and the component's zero-based position.
struct Unloaded {
  const engine::Project* parent;
  int32_t parentEntry;
  int32_t index;  // of the component in the parent's list
};

// The first component, in the order the loader takes them, whose sub-project got no
// Title: where a load of the tree stopped for want of a sub-project.
bool FirstUnloaded(const engine::Project& project, int32_t entry, Unloaded* found) {
  for (int32_t i = 0; i < project.Components.count; ++i) {
    const engine::Component* component = project.Components.At(i);
    // A component without a sub-project has no project file to load and is skipped. A sub-project
    // with a non-empty Title is taken as loaded, so its own components are searched before the
    // next sibling.
    if (component == nullptr || component->SubProject == nullptr) continue;
    if (component->SubProject->Title.empty()) {
      *found = Unloaded{&project, entry, i};
      return true;
    }
    if (FirstUnloaded(*component->SubProject, component->EntryNumber, found)) return true;
  }
  return false;
}

// Holds references to the caller's inputs, so it must not outlive them. Entry 1 is the project and
// data_[i] is entry i + 2, matching how CheckProject stages them.
class Checker {
 public:
  Checker(const CheckedFile& project, const std::vector<CheckedFile>& data)
      : project_(project), data_(data) {}

  // Entry 0 and negative entries never exist. With three data files, the existing entries are 1 to
  // 4.
  bool Exists(int32_t entry) const {
    return entry == 1 || (entry >= 2 && static_cast<size_t>(entry - 2) < data_.size());
  }
  const CheckedFile* FileOf(int32_t entry) const {
    if (entry == 1) return &project_;
    return Exists(entry) ? &data_[static_cast<size_t>(entry - 2)] : nullptr;
  }
  std::string Label(int32_t entry) const {
    const CheckedFile* file = FileOf(entry);
    return file != nullptr ? file->label : "entry " + std::to_string(entry);
  }

  // The load failed: one error, where the loader stopped.
  Finding Refusal(const engine::Project& root, const engine::LoadFault& fault) const {
    Finding finding;
    finding.severity = Severity::kError;
    const std::string path = fault.path.c_str();
    std::optional<int32_t> entry = StagedEntry(path);
    // A fault in a file outside the staging folder keeps its raw path as the file label.
    finding.file = entry ? Label(*entry) : path;
    if (!fault.section.empty()) {
      finding.where = std::string("[") + fault.section.c_str() + "] " + fault.key.c_str();
    }

    Unloaded unloaded{};
    // A missing entry that is also the entry of the first component left without a sub-project
    // means the loader failed at opening that sub-project. The finding then moves to the parent's
    // ComponentN key, numbered from 1, and quotes the value the producer wrote there.
    if (entry && !Exists(*entry) && FirstUnloaded(root, 1, &unloaded) &&
        unloaded.parent->Components.At(unloaded.index)->EntryNumber == *entry) {
      // Its file is not there: say so about the component that names it.
      std::string key = "Component" + std::to_string(unloaded.index + 1);
      finding.file = Label(unloaded.parentEntry);
      finding.where = "[Project] " + key;
      finding.dangling = true;
      finding.message = ReadValue(StagedPath(unloaded.parentEntry), "Project", key.c_str()) +
                        ": its sub-project file, entry " + std::to_string(*entry) +
                        ", is not in the package" + MissingEntryNote(*entry);
      return finding;
    }

    std::string value = fault.value.c_str();
    std::string position;
    // Here the loader's value is a path it built inside the staging folder, not text the producer
    // wrote, so it is replaced by the raw value from the same section and key.
    if (StartsWithStagingFolder(value)) {
      // The loader gives the sub-project path it formed; show the value the producer wrote.
      std::optional<int32_t> named = StagedEntry(value);
      value = ReadValue(path, fault.section.c_str(), fault.key.c_str());
      if (named)
        position = " (it names entry " + std::to_string(*named) + ", " + Label(*named) + ")";
    } else if (!value.empty()) {
      // The fault offset is zero-based: offset 2 in "12x,4" reads "at character 3". Any offset at
      // or past the value's end reads "at the end of the value".
      position = fault.offset >= value.size() ? " at the end of the value"
                                              : " at character " + std::to_string(fault.offset + 1);
    }
    // Only a fault tied to a key shows the value, with "(empty)" for a blank one. A fault with no
    // section carries just the expectation.
    if (!fault.section.empty()) finding.message = (value.empty() ? "(empty)" : value) + ": ";
    finding.message += std::string("expected ") + fault.expected + position;
    return finding;
  }

  // Every project file of the tree once, the root first, then the components depth-first.
  void Walk(const engine::Project& project, int32_t entry) {
    // The visited set means an entry named by several components is checked once and counted once
    // in ProjectFiles.
    if (!visited_.insert(entry).second) return;
    CheckFile(project, Label(entry));
    // CheckLists needs the file's raw text, which only exists for an entry that is in the package.
    if (const CheckedFile* text = FileOf(entry)) CheckLists(project, Label(entry), text->content);
    for (int32_t i = 0; i < project.Components.count; ++i) {
      const engine::Component* component = project.Components.At(i);
      // Every component's entry counts as referenced, whether or not its sub-project loaded.
      referenced_.insert(component->EntryNumber);
      if (component->SubProject != nullptr) Walk(*component->SubProject, component->EntryNumber);
    }
  }

  // Relies on referenced_ as filled by Walk. Entry 1 is never reported, since only data entries
  // are scanned.
  void ReportUnnamedEntries() {
    for (size_t i = 0; i < data_.size(); ++i) {
      int32_t entry = static_cast<int32_t>(i + 2);
      if (referenced_.count(entry) != 0) continue;
      Warn(data_[i].label, "",
           "entry " + std::to_string(entry) +
               " is named by no project file: it is packed but never used");
    }
  }

  int ProjectFiles() const { return static_cast<int>(visited_.size()); }
  std::vector<Finding> TakeFindings() { return std::move(findings_); }

 private:
  static std::string MissingEntryNote(int32_t entry) {
    return entry == 0 ? " (entry 0 is the engine, extracted as tarnwick.exe)" : "";
  }

  // With three data files this reads " (it has entries 2 to 4)".
  std::string PackageRange() const {
    if (data_.empty()) return " (it has no data entries)";
    return " (it has entries 2 to " + std::to_string(data_.size() + 1) + ")";
  }

  void Warn(const std::string& file, const std::string& where, const std::string& message,
            bool dangling = false) {
    findings_.push_back(Finding{Severity::kWarning, dangling, file, where, message});
  }

  // The entry is recorded as referenced before the existence test, so a missing entry still
  // counts. Entry 0 gets the engine note instead of the package range.
  void CheckEntry(const std::string& file, const std::string& where, int32_t entry) {
    referenced_.insert(entry);
    if (Exists(entry)) return;
    Warn(file, where,
         "entry " + std::to_string(entry) + " is not in the package" +
             (entry == 0 ? MissingEntryNote(entry) : PackageRange()),
         true);
  }

  // Names that would leave their folder the loader refuses; one it cut it cannot know of.
  void WarnIfCut(const std::string& file, const std::string& where, const char* name) {
    // kLongestName counts characters without the terminator, so a name of exactly 259 is flagged
    // even though it may be whole.
    if (std::string_view(name).size() >= kLongestName) {
      Warn(file, where,
           "the name reaches 259 characters, the most the engine keeps: it may have been cut");
    }
  }

  // A Readme or EULA that names nothing: why not.
  static std::string NoSuchFile(const engine::Project& project, engine::FileRef ref) {
    // A section outside the known range cannot index kFileSectionNames, so it is reported with the
    // raw numbers.
    if (ref.Section < 0 || ref.Section >= engine::kFileSectionCount) {
      return "names file " + std::to_string(ref.Index) + " of section " +
             std::to_string(ref.Section) +
             ", but sections are 0 (Application), 1 (System) and 2 (Conduit)";
    }
    // With two files in the section, the text ends "only File0 to File1".
    int32_t count = engine::FilesOf(project, ref.Section)->count;
    return std::string("names ") + engine::kFileSectionNames[ref.Section] + " file " +
           std::to_string(ref.Index) + ", but the section has " +
           (count == 0   ? "no files"
            : count == 1 ? "only File0"
                         : "only File0 to File" + std::to_string(count - 1));
  }

  void CheckFile(const engine::Project& project, const std::string& file) {
    // An entry number of -1 marks that no launch file was given.
    if (project.Launch.EntryNumber != -1) {
      std::string where = "[Project] Launch " + Quoted(project.Launch.Name.c_str());
      WarnIfCut(file, where, project.Launch.Name.c_str());
      CheckEntry(file, where, project.Launch.EntryNumber);
    }
    // Handheld keys start at File1, so the message index is i + 1. The desktop folders and files
    // below start at 0.
    for (int32_t i = 0; i < project.HandheldFiles.count; ++i) {
      const engine::HandheldFile* handheld = project.HandheldFiles.At(i);
      std::string where =
          "[Palm] File" + std::to_string(i + 1) + " " + Quoted(handheld->Name.c_str());
      WarnIfCut(file, where, handheld->Name.c_str());
      CheckEntry(file, where, handheld->EntryNumber);
    }
    for (int32_t section = 0; section < engine::kFileSectionCount; ++section) {
      const std::string sectionName = std::string("[") + engine::kFileSectionNames[section] + "] ";
      const int32_t folderCount = engine::FoldersOf(project, section)->count;
      for (int32_t i = 0; i < folderCount; ++i) {
        const engine::FolderEntry* folder = engine::FolderAt(project, section, i);
        std::string where =
            sectionName + "Folder" + std::to_string(i) + " " + Quoted(folder->Name.c_str());
        WarnIfCut(file, where, folder->Name.c_str());
      }
      for (int32_t i = 0; i < engine::FilesOf(project, section)->count; ++i) {
        const engine::DesktopFile* desktop = engine::DesktopFileAt(project, section, i);
        std::string where =
            sectionName + "File" + std::to_string(i) + " " + Quoted(desktop->Name.c_str());
        WarnIfCut(file, where, desktop->Name.c_str());
        // A null result means FolderIndex names no folder of this section, which makes the finding
        // a dangling reference.
        if (engine::FolderAt(project, section, desktop->FolderIndex) == nullptr) {
          Warn(
              file, where,
              "folder " + std::to_string(desktop->FolderIndex) +
                  " is not in the section, which has " +
                  (folderCount == 0   ? "no folders"
                   : folderCount == 1 ? "only Folder0"
                                      : "only Folder0 to Folder" + std::to_string(folderCount - 1)),
              true);
        }
        CheckEntry(file, where, desktop->EntryNumber);
        if (desktop->CopyMode < 0 || desktop->CopyMode > 3) {
          Warn(file, where,
               "copy mode " + std::to_string(desktop->CopyMode) +
                   " is not 0 to 3: the installation would fail to copy this file");
        }
        CheckLibrary(file, where, *desktop);
      }
    }
    // A negative Index means no EULA was given.
    if (project.Eula.Index >= 0) {
      const engine::DesktopFile* licence = engine::ReferencedFile(project, project.Eula);
      if (licence == nullptr) {
        Warn(file, "[Project] EULA", NoSuchFile(project, project.Eula), true);
      } else if (const CheckedFile* content = FileOf(licence->EntryNumber);
                 content != nullptr && content->content.empty()) {
        Warn(file, "[Project] EULA",
             "the licence file " + Quoted(licence->Name.c_str()) + " (entry " +
                 std::to_string(licence->EntryNumber) + ", " + content->label +
                 ") is empty: the licence page would show no text");
      }
    }
    if (project.Readme.Index >= 0) {
      const engine::DesktopFile* readme = engine::ReferencedFile(project, project.Readme);
      if (readme == nullptr) {
        Warn(file, "[Project] Readme", NoSuchFile(project, project.Readme), true);
      } else if (project.Readme.Section != engine::Application) {
        Warn(file, "[Project] Readme",
             std::string("names a ") + engine::kFileSectionNames[project.Readme.Section] +
                 " file, " + Quoted(readme->Name.c_str()) +
                 ": only Application files are copied where the welcome page opens the read-me");
      }
    }
  }

  // A conduit is loaded by HotSync Manager and a self-registering file by the 32-bit engine:
  // both must be 32-bit Windows libraries, and the latter must export its registration.
  void CheckLibrary(const std::string& file, const std::string& where,
                    const engine::DesktopFile& desktop) {
    // Self-registration is checked only when its flag is set, while conduits are always checked.
    // An entry missing from the package was already reported by CheckEntry, so it is skipped.
    const bool registers = desktop.Kind == engine::SelfRegistering && desktop.SelfRegister != 0;
    const CheckedFile* content = FileOf(desktop.EntryNumber);
    if ((desktop.Kind != engine::HotSyncConduit && !registers) || content == nullptr) return;
    const std::string what =
        "entry " + std::to_string(desktop.EntryNumber) + " (" + content->label + ")";
    // InspectImage decides whether the bytes are a 32-bit library. notLibrary carries the reason
    // quoted in the message.
    ImageFacts facts = InspectImage(content->content);
    if (!facts.library32) {
      Warn(file, where,
           std::string(registers ? "a self-registering file" : "a conduit") +
               " must be a 32-bit Windows library, but " + what + " is not: " + facts.notLibrary);
    } else if (registers && !ExportsFunction(content->content, "DllRegisterServer")) {
      Warn(file, where, what + " exports no DllRegisterServer: its self-registration would fail");
    }
  }

  // Keys the loader never reads: a [Palm] File0, and whatever follows a gap in a list.
  void CheckLists(const engine::Project& project, const std::string& file,
                  std::span<const uint8_t> text) {
    if (NumberedKeys(text, "Palm", "File").count(0) != 0) {
      Warn(file, "[Palm] File0", "never read: handheld files are numbered from File1");
    }
    // The number passed before the count is where each list starts: 1 for components and handheld
    // files, 0 for folders and files.
    CheckListEnd(file, text, "Project", "Component", 1, project.Components.count);
    CheckListEnd(file, text, "Palm", "File", 1, project.HandheldFiles.count);
    for (int32_t section = 0; section < engine::kFileSectionCount; ++section) {
      const char* name = engine::kFileSectionNames[section];
      CheckListEnd(file, text, name, "Folder", 0, engine::FoldersOf(project, section)->count);
      CheckListEnd(file, text, name, "File", 0, engine::FilesOf(project, section)->count);
    }
  }

  void CheckListEnd(const std::string& file, std::span<const uint8_t> text, const char* section,
                    const std::string& prefix, int32_t first, int32_t count) {
    // gap is the first key number the loader did not take: a list starting at 1 with two items
    // loaded gives 3. Keys equal to gap are passed over and only the first key above it is
    // reported, once per list. With Component1, Component2 and Component5 present, the warning
    // names Component5.
    const int64_t gap = int64_t{first} + count;
    std::set<int64_t> keys = NumberedKeys(text, section, prefix);
    auto beyond = keys.upper_bound(gap);
    if (beyond == keys.end()) return;
    Warn(file, std::string("[") + section + "] " + prefix + std::to_string(*beyond),
         "never read: the list ends at " + prefix + std::to_string(gap) +
             ", which is missing or empty; number the keys without a gap");
  }

  const CheckedFile& project_;
  const std::vector<CheckedFile>& data_;
  // Entries already walked as project files.
  std::set<int32_t> visited_;
  // Entries named anywhere: components, launch, handheld and desktop files.
  std::set<int32_t> referenced_;
  std::vector<Finding> findings_;
};

}  // namespace

std::string StagedPath(int32_t entry) {
  FixedString<16> name;
  // AppendEntryFileName writes the name the engine looks for, so a staged name is the one
  // StagedEntry parses back.
  engine::AppendEntryFileName(&name, entry);
  return std::string(kStagingDirectory) + "\\" + name.c_str();
}

std::string FormatFinding(const Finding& finding) {
  std::string text = finding.severity == Severity::kError ? "error: " : "warning: ";
  text += finding.file + ": ";
  // An empty where drops its separator, giving "warning: a.ini: entry 5 is named ...".
  if (!finding.where.empty()) text += finding.where + ": ";
  return text + finding.message;
}

bool CheckResult::HasDanglingReference() const {
  for (const Finding& finding : findings) {
    if (finding.dangling) return true;
  }
  return false;
}

int CheckResult::WarningCount() const {
  int count = 0;
  // A bool adds as 0 or 1.
  for (const Finding& finding : findings) count += finding.severity == Severity::kWarning;
  return count;
}

CheckResult CheckProject(const CheckedFile& project, const std::vector<CheckedFile>& data) {
  // Reset empties the simulated world, so files from an earlier check cannot satisfy this load.
  sim::Reset();
  sim::World& world = sim::TheWorld();
  world.AddDirectory(kStagingDirectory);
  // The bytes are copied into a new vector for the world, so the staged files no longer depend on
  // the caller's spans.
  world.AddFile(StagedPath(1),
                std::vector<uint8_t>(project.content.begin(), project.content.end()));
  for (size_t i = 0; i < data.size(); ++i) {
    world.AddFile(StagedPath(static_cast<int32_t>(i + 2)),
                  std::vector<uint8_t>(data[i].content.begin(), data[i].content.end()));
  }

  Checker checker(project, data);
  CheckResult result;
  engine::Project root;
  engine::InitProject(&root);
  engine::LoadFault fault;
  result.loads = engine::LoadProject(&root, StagedPath(1).c_str(), true, &fault);
  // Walk must come before ReportUnnamedEntries and TakeFindings, since both read what it
  // collected.
  if (result.loads) {
    checker.Walk(root, 1);
    checker.ReportUnnamedEntries();
    result.projectFiles = checker.ProjectFiles();
    result.findings = checker.TakeFindings();
  } else {
    // Refusal reads the partly loaded tree, so it has to run before ReleaseProject.
    result.findings.push_back(checker.Refusal(root, fault));
  }
  // The project is released on both paths, while the staged files stay until the next Reset.
  engine::ReleaseProject(&root);
  return result;
}

void DropStagedFiles() { sim::Reset(); }

}  // namespace pack
