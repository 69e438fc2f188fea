/*
 * Runs the install engine through the completing page's steps on the current machine, printing
 * each step's result, and turns the machine's resulting state into sorted text lines that two runs
 * can compare. DumpMachine gathers file lines from DumpFiles and registry lines from DumpRegistry,
 * then sorts them, so the order in which things are dumped never shows. File lines give a time
 * only as "package" or "written", and shortcuts carry no size. RunCompletingPage works on the
 * engine's globals RootProject, gUserList and gEngine, and it releases the project and the user
 * list before it returns.
 */
#include "tests/shared/install_scenario.h"

#include <algorithm>
#include <cstring>

#include "engine/base/engine_state.h"
#include "engine/base/file_copy.h"
#include "engine/base/folders.h"
#include "engine/base/registry_values.h"
#include "engine/install/handheld_walks.h"
#include "engine/install/installation.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"
#include "engine/project/project.h"
#include "engine/project/project_loader.h"
#include "platform/platform.h"
#include "tests/shared/state_dump.h"

namespace testing_support {

namespace {

// The planner suite's names the dump looks for: the folder below Program Files and the
// suite's application folder in it, its two program groups, and its conduit file.
constexpr char kCompanyFolder[] = "Sample Software";
constexpr char kSuiteFolder[] = "Sample Planner Suite";
constexpr const char* kProgramGroups[] = {"Sample Planner Suite 2.0 for PalmOS",
                                          "Sample Tides 1.0 for PalmOS"};
constexpr char kConduitFile[] = "plsync.dll";  // in the HotSync folder
// Indexes into gUserList; RunCompletingPage skips any index at or past the list's count.
constexpr int32_t kChosenUsers[] = {0, 1};

std::string Join(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// The result is widened to long long, so a single format serves every step's return type.
void Step(std::FILE* out, const char* what, long long result) {
  std::fprintf(out, "install: %s -> %lld\n", what, result);
}

// Gives "" when the key cannot be opened or when ReadStringValue reports failure with a negative
// result.
std::string RegistryText(platform::RegistryKey root, const char* key, const char* value) {
  engine::OpenKey open;
  char text[platform::kMaxPath] = {};
  if (!open.Open(root, key) || engine::ReadStringValue(open.get(), value, text, sizeof text) < 0) {
    return "";
  }
  return text;
}

// A length of 0, or one that leaves no room in the buffer, gives "" instead of a truncated folder.
std::string WindowsFolder(uint32_t (*query)(char*, uint32_t)) {
  char folder[platform::kMaxPath] = {};
  uint32_t length = query(folder, sizeof folder);
  return length > 0 && length < sizeof folder ? folder : "";
}

// ---- files ----------------------------------------------------------------------------------

struct FileDump {
  // The last-write time the launcher gave the package's files: a file that carries it came
  // from the package by copies that keep times; any other time is that of a write made during
  // the run or its set-up, which no two runs share.
  platform::FileTime packageTime = 0;
  // Not owned: DumpPath appends to the caller's vector.
  std::vector<std::string>* lines;
};

// If the root project file was not found, packageTime stays 0, so any file whose time is nonzero
// is shown as "written".
std::string TimeOf(const FileDump& dump, const platform::FoundFile& found) {
  if (found.lastWriteTime != dump.packageTime) return "written";
  char hex[32];
  std::snprintf(hex, sizeof hex, "package 0x%016llX",
                static_cast<unsigned long long>(found.lastWriteTime));
  return hex;
}

// The comparison is case-sensitive, so a name ending in ".LNK" is dumped as an ordinary file.
bool EndsWith(const std::string& text, const char* end) {
  size_t length = std::strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// A folder's time is left out: making a file in it moves it on (the conformance program's
// "files: a file made in a folder moves the folder's last-write time on"). A shortcut's size
// is left out: its bytes are the shell's own link format, which differs between the
// platforms; what it points to is what counts, and the conformance program checks that
// ("shell link: read back with IShellLinkA, GetPath is the target").
void DumpPath(const FileDump& dump, const std::string& path, bool recursive) {
  platform::FoundFile found;
  // A path that is missing still yields a line, so a removal shows up in the dump.
  if (!platform::FindFile(path.c_str(), &found)) {
    dump.lines->push_back("absent " + path);
    return;
  }
  if (found.attributes & platform::kAttributeDirectory) {
    dump.lines->push_back("folder " + path);
    // A folder dumped without recursion gives only its own line.
    if (!recursive) return;
    // The order of FolderMembers does not matter, because DumpMachine sorts all lines.
    for (const std::string& name : FolderMembers(path)) DumpPath(dump, Join(path, name), true);
    return;
  }
  // A file that cannot be read gets a marker line in place of a size, so the dump never fails.
  std::vector<uint8_t> bytes;
  std::string line = "file " + path;
  if (EndsWith(path, ".lnk")) {
    line += " shortcut";
  } else if (ReadWholeFile(path, &bytes)) {
    line += " size " + std::to_string(bytes.size()) + " time " + TimeOf(dump, found);
  } else {
    line += " cannot be read";
  }
  dump.lines->push_back(line);
}

// A missing or unreadable file adds no lines.
void DumpText(const std::string& path, std::vector<std::string>* lines) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return;
  // Numbered, so the sorted dump keeps the log's order.
  size_t start = 0;
  for (int number = 1; start < bytes.size(); ++number) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    char label[16];
    std::snprintf(label, sizeof label, " %02d: ", number);
    lines->push_back("text " + path + label + Escaped(bytes.data() + start, end - start));
    start = end + 1;
  }
}

// The times are taken from the extraction directory's root project file, 00000001.
void DumpFiles(const PalmDescription& description, std::vector<std::string>* lines) {
  FileDump dump{.lines = lines};
  platform::FoundFile project;
  if (platform::FindFile(Join(kScenarioExtractionDirectory, "00000001").c_str(), &project)) {
    dump.packageTime = project.lastWriteTime;
  }
  const std::string programFiles =
      RegistryText(platform::kLocalMachine, engine::kCurrentVersionKey, engine::kProgramFilesValue);
  const std::string programs =
      RegistryText(platform::kCurrentUser, engine::kShellFoldersKey, engine::kProgramsValue);
  // Removes the last path component: "C:\\Palm\\HotSync.exe" gives "C:\\Palm". A path with no
  // backslash stays whole, because substr(0, npos) keeps everything.
  const std::string hotSyncFolder =
      description.hotSyncPath.substr(0, description.hotSyncPath.find_last_of('\\'));

  DumpPath(dump, kScenarioExtractionDirectory, true);
  DumpPath(dump, Join(programFiles, kCompanyFolder), true);
  for (const char* group : kProgramGroups) DumpPath(dump, Join(programs, group), true);
  // The uninstaller and the shared library are files, so no recursion is asked for.
  DumpPath(dump, Join(WindowsFolder(platform::WindowsFolderPath), engine::kUninstallerName), false);
  DumpPath(dump, Join(WindowsFolder(platform::SystemFolderPath), kScenarioSharedLibrary), false);
  DumpPath(dump, Join(hotSyncFolder, kConduitFile), false);
  for (const PalmUserRecord& user : description.users) {
    DumpPath(dump, Join(description.directory, user.directory), true);
  }
  // Two logs are dumped: the one in the extraction directory and the one in the suite's folder
  // below Program Files.
  DumpText(Join(kScenarioExtractionDirectory, engine::kLogName), lines);
  DumpText(Join(Join(Join(programFiles, kCompanyFolder), kSuiteFolder), engine::kLogName), lines);
}

// ---- registry -------------------------------------------------------------------------------

void DumpRegistry(const PalmDescription& description, std::vector<std::string>* lines) {
  const std::string entry = std::string(engine::kUninstallKey) + "\\" + kScenarioUninstallName;
  DumpKey(platform::kLocalMachine, entry, std::string("Uninstall\\") + kScenarioUninstallName,
          {engine::kDisplayNameValue, engine::kUninstallStringValue}, lines);
  DumpKey(engine::kPalmDesktopRoot, engine::kPalmDesktopKey, "Pilot Desktop",
          PalmDesktopValueNames(description), lines);

  // Each entry names a key and the one value to dump from it. For SharedDLLs, the value name is
  // the shared library's full path.
  struct ReadValues {
    platform::RegistryKey root;
    const char* key;
    const char* label;
    std::string value;
  };
  const ReadValues read[] = {
      {platform::kLocalMachine, engine::kSharedCountKey, "SharedDLLs",
       Join(WindowsFolder(platform::SystemFolderPath), kScenarioSharedLibrary)},
      {platform::kLocalMachine, engine::kCurrentVersionKey, "CurrentVersion",
       engine::kProgramFilesValue},
      {platform::kCurrentUser, engine::kShellFoldersKey, "Shell Folders", engine::kProgramsValue},
  };
  for (const ReadValues& values : read) {
    engine::OpenKey key;
    // A key that cannot be opened becomes a line, so its absence is compared like any other state.
    if (!key.Open(values.root, values.key)) {
      lines->push_back(std::string("registry ") + values.label + " cannot be opened");
      continue;
    }
    DumpValues(key.get(), values.label, {values.value}, lines);
  }
}

}  // namespace

// The order matters. All components are selected and every user is cleared before StartUpPass.
// Each chosen user is then selected just before staging, so user 0 is staged while only user 0 is
// selected, and user 1 while both are.
void RunCompletingPage(std::FILE* out) {
  using namespace engine;
  // Set before loading, so that the engine's current project is RootProject.
  CurrentProject = &RootProject;
  Step(out, "LoadProject", LoadProject(&RootProject, EngineFilePath("00000001"), true));
  Step(out, "CountHandheldFiles", CountHandheldFiles(RootProject));
  Step(out, "ReadUserList", ReadUserList(&gUserList));
  for (int32_t i = 0; i < RootProject.Components.count; ++i) {
    RootProject.Components.items[i].Selected = 1;
  }
  for (int32_t i = 0; i < gUserList.count; ++i) gUserList.users[i].selected = 0;
  Step(out, "StartUpPass", StartUpPass());
  for (int32_t user : kChosenUsers) {
    if (user >= gUserList.count) continue;
    gUserList.users[user].selected = 1;
    std::string what = "StageHandheldFilesForUser " + std::to_string(user);
    Step(out, what.c_str(), StageHandheldFilesForUser(user));
  }
  Step(out, "InstallDesktop", InstallDesktop());
  // Runs after InstallDesktop, once both users have been staged.
  Step(out, "CopyHandheldFilesToFolder", CopyHandheldFilesToFolder(1));
  std::fprintf(out, "install: MainDestination [%s] LaunchPath [%s]\n",
               gEngine.MainDestination.c_str(), gEngine.LaunchPath.c_str());
  ReleaseProject(&RootProject);
  ReleaseUserList(&gUserList);
}

// Prints the count first, so a step that showed no boxes still leaves a line.
void PrintBoxes(const char* step, const std::vector<ShownBox>& boxes, std::FILE* out) {
  std::fprintf(out, "%s: %zu message boxes\n", step, boxes.size());
  for (const ShownBox& box : boxes) {
    std::fprintf(
        out, "%s: box caption [%s] text [%s]\n", step,
        Escaped(reinterpret_cast<const uint8_t*>(box.caption.data()), box.caption.size()).c_str(),
        Escaped(reinterpret_cast<const uint8_t*>(box.text.data()), box.text.size()).c_str());
  }
}

// Gives "" when the scenario's Uninstall entry or its uninstall string is missing.
std::string UninstallCommand() {
  return RegistryText(platform::kLocalMachine,
                      (std::string(engine::kUninstallKey) + "\\" + kScenarioUninstallName).c_str(),
                      engine::kUninstallStringValue);
}

// Every line is prefixed with the step, so dumps taken after different steps stay apart in one
// output.
void DumpMachine(const char* step, const PalmDescription& description, int hotSyncStarts,
                 std::FILE* out) {
  std::vector<std::string> lines;
  DumpFiles(description, &lines);
  DumpRegistry(description, &lines);
  // This line goes into the sort with the rest, so its place depends only on its text.
  lines.push_back("HotSync Manager starts: " + std::to_string(hotSyncStarts));
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) std::fprintf(out, "%s: %s\n", step, line.c_str());
}

}  // namespace testing_support
