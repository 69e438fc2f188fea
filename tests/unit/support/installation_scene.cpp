/*
 * Builds the simulated machine the engine tests install on, and reads it back for comparison.
 * ResetEngineWorld comes first, because sim::Reset clears the world and everything laid out before
 * it. LayOutWindows and LayOutMachine then add folders and registry keys. ExtractPackage or
 * ExtractInstaller places the package and points modulePath at the engine program, and only then
 * do FindEngineDirectory and LoadExtractedPackage see it. MachineState, FileText, FileLines and
 * TakeMessageBoxes read the result, and StartUninstall reruns the engine as a fresh uninstall
 * process on the same world.
 */
#include "tests/unit/support/installation_scene.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/engine_state.h"
#include "engine/base/file_copy.h"
#include "engine/base/folders.h"
#include "engine/base/install_state.h"
#include "engine/base/messages.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"
#include "engine/project/project.h"
#include "engine/project/project_loader.h"
#include "engine/uninstall/uninstall_state.h"
#include "engine/uninstall/uninstaller.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/wizard_state.h"
#include "platform/sim/world.h"
#include "tests/unit/support/palm_desktop_fixture.h"
#include "tools/pack/byte_source.h"
#include "tools/pack/entry_map.h"
#include "tools/pack/package_reader.h"
#include "tools/pack/stream_decoder.h"

namespace testing_support {

namespace {

sim::World& World() { return sim::TheWorld(); }

// Entry 0 is the engine program; any other entry is its number as eight digits, so 2 gives
// C:\WINDOWS\TEMP\bks1A2B.TMP\00000002. No backslash is added, because the directory already ends
// in one.
std::string EntryPath(int32_t entry) {
  if (entry == 0) return kEngineProgram;
  char name[16];
  std::snprintf(name, sizeof name, "%08d", entry);
  return std::string(kExtractionDirectory) + name;
}

// Two lowercase hex digits per byte, in order: {0x01, 0xff} gives 01ff. digits holds the two
// digits and the terminator.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

// Lists files with their byte counts and folders by name, then descends into each folder after
// naming it.
void CollectFiles(const std::string& folder, std::vector<std::string>* lines) {
  for (const std::string& path : World().List(folder)) {
    const sim::FileRecord* record = World().Find(path);
    if (record->directory) {
      lines->push_back("folder " + path);
      CollectFiles(path, lines);
    } else {
      lines->push_back("file " + path + " size " + std::to_string(record->data.size()));
    }
  }
}

// Each value becomes path\name = type:hex, and subkeys extend the path with their stored names, so
// lines show the case keys and values were created with.
void CollectKeys(const std::string& path, const sim::RegistryNode& node,
                 std::vector<std::string>* lines) {
  for (const auto& [folded, value] : node.values) {  // the values first, then the key itself
    lines->push_back(path + "\\" + value.name + " = " + std::to_string(value.type) + ":" +
                     Hex(value.data));
  }
  lines->push_back(path);
  for (const auto& [folded, subkey] : node.subkeys) {
    CollectKeys(path + "\\" + subkey->name, *subkey, lines);
  }
}

}  // namespace

// Sets the three folders the world reports and makes all five folders. It then writes the registry
// values naming Program Files and Programs and creates the SharedDLLs and Uninstall keys empty.
void LayOutWindows(const WindowsLayout& layout) {
  World().windowsFolder = layout.windowsFolder;
  World().systemFolder = layout.systemFolder;
  World().tempFolder = layout.tempFolder;
  for (const std::string* folder : {&layout.windowsFolder, &layout.systemFolder, &layout.tempFolder,
                                    &layout.programFiles, &layout.programs}) {
    World().AddDirectory(*folder);
  }
  sim::Registry& registry = World().registry;
  registry.SetString(platform::kLocalMachine, engine::kCurrentVersionKey,
                     engine::kProgramFilesValue, layout.programFiles);
  registry.SetString(platform::kCurrentUser, engine::kShellFoldersKey, engine::kProgramsValue,
                     layout.programs);
  registry.AddKey(platform::kLocalMachine, engine::kSharedCountKey);
  registry.AddKey(platform::kLocalMachine, engine::kUninstallKey);
}

// The temp folder ends in a backslash, like the default layout's.
WindowsLayout WineLayout(const std::string& user) {
  return {.windowsFolder = "C:\\windows",
          .systemFolder = "C:\\windows\\system32",
          .tempFolder = "C:\\windows\\temp\\",
          .programFiles = "C:\\Program Files",
          .programs = "C:\\users\\" + user +
                      "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"};
}

// Each engine message's text is stored under its id in the world's string table before the wizard
// dialogs are installed.
void ResetEngineWorld() {
  sim::Reset();
  engine::ResetInstallState();
  engine::ResetEngineState();
  engine::ResetWizardState();
  for (const engine::EngineMessage& message : engine::kEngineMessages) {
    World().strings[message.id] = message.text;
  }
  World().dialogs.Install(engine::WizardDialogs());
}

// Uses the default Windows layout; Palm Desktop is placed at kPalmDirectory with HotSync at
// kHotSyncProgram and these users.
void LayOutMachine(const std::vector<PalmUser>& users) {
  LayOutWindows(WindowsLayout{});
  PalmDescription palm;
  palm.directory = kPalmDirectory;
  palm.hotSyncPath = kHotSyncProgram;
  palm.users = users;
  LayOutPalmDescription(palm);
  RunHotSyncManager();
}

// Each LF gets a CR before it, so a\nb becomes a, CR, LF, b. A CR already in the text is kept, so
// CR LF input ends up CR CR LF.
Bytes ProjectText(const std::string& text) {
  Bytes bytes;
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(static_cast<uint8_t>(c));
  }
  return bytes;
}

// Without an entry 0, the engine program gets the two bytes MZ so modulePath names an existing
// file. FindEngineDirectory runs last because it works from modulePath, and its result is not
// checked.
void ExtractPackage(const std::map<int32_t, Bytes>& entries) {
  World().AddDirectory(kExtractionDirectory);
  for (const auto& [entry, bytes] : entries) World().AddFile(EntryPath(entry), bytes);
  if (!World().Exists(kEngineProgram)) World().AddFile(kEngineProgram, {'M', 'Z'});
  World().modulePath = kEngineProgram;
  engine::FindEngineDirectory();
}

bool ExtractInstaller(const Bytes& installer, const std::string& directory) {
  const pack::MemorySource source(installer);
  // An unreadable package returns false before any folder is made.
  pack::PackageView view = pack::ReadPackage(source);
  if (!view.Readable()) return false;
  World().AddDirectory(directory);
  // Each entry's stream is cut from the installer at its offset and size, then decoded. It is
  // written with the header's attributes and all three of its times, and the callback returns true
  // for every entry.
  bool placed = pack::ForEachEntry(source, view, [&](const pack::PackageEntry& entry) {
    const std::string path = directory + "\\" + pack::MemberName(entry.index);
    const auto stream = std::span<const uint8_t>(installer).subspan(
        static_cast<size_t>(entry.streamOffset), entry.streamSize);
    World().AddFile(path, pack::DecodeToMemory(stream), entry.header.attributes);
    sim::FileRecord* file = World().Find(path);
    file->creationTime = entry.header.creationTime;
    file->lastAccessTime = entry.header.lastAccessTime;
    file->lastWriteTime = entry.header.lastWriteTime;
    return true;
  });
  // A failed walk returns false and keeps whatever entries were already written.
  if (!placed) return false;
  // Member 0 becomes the running program, and the result reports whether the engine finds its
  // directory from it.
  World().modulePath = directory + "\\" + pack::MemberName(0);
  return engine::FindEngineDirectory() == engine::DirectoryResult::kFound;
}

bool LoadExtractedPackage() {
  // CurrentProject points at RootProject before entry 1 is loaded as the root. The user list is
  // read only when the project has handheld files, so packages without them need no Palm Desktop.
  engine::CurrentProject = &engine::RootProject;
  if (!engine::LoadProject(&engine::RootProject, EntryPath(1).c_str(), true)) return false;
  return engine::CountHandheldFiles(engine::RootProject) == 0 ||
         engine::ReadUserList(&engine::gUserList) == engine::kPalmOk;
}

void ReleaseLoadedPackage() {
  // Releases both, then points CurrentProject back at RootProject, as LoadExtractedPackage leaves
  // it.
  engine::ReleaseProject(&engine::RootProject);
  engine::ReleaseUserList(&engine::gUserList);
  engine::CurrentProject = &engine::RootProject;
}

std::map<int32_t, Bytes> ExampleEntries(const std::string& name) {
  // TARNWICK_EXAMPLES_DIR comes from the build and names the examples folder.
  const std::string folder = std::string(TARNWICK_EXAMPLES_DIR) + "/" + name;
  auto read = [](const std::string& path, Bytes* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  std::map<int32_t, Bytes> entries;
  Bytes manifest;
  read(folder + "/entries", &manifest);
  std::vector<pack::EntrySource> sources;
  std::string error;
  pack::ParseEntryManifest(folder + "/entries", std::string(manifest.begin(), manifest.end()),
                           &sources, &error);
  for (const pack::EntrySource& source : sources) {
    Bytes& bytes = entries[source.number];
    // A source file that cannot be read becomes the bytes of its own path, so the entry exists and
    // is not empty.
    if (!read(source.path, &bytes)) bytes = Bytes(source.path.begin(), source.path.end());
  }
  // project.ini becomes entry 1 and the bytes MZ entry 0, replacing whatever the manifest gave
  // those numbers.
  read(folder + "/project.ini", &entries[1]);
  entries[0] = {'M', 'Z'};
  return entries;
}

// Sorting makes the result independent of the order in which the world and the registry list their
// contents. FindKey with an empty path gives a root's top node, labeled HKCU or HKLM.
std::vector<std::string> MachineState() {
  std::vector<std::string> lines;
  CollectFiles("C:\\", &lines);
  for (platform::RegistryKey root : {platform::kCurrentUser, platform::kLocalMachine}) {
    const char* name = root == platform::kCurrentUser ? "HKCU" : "HKLM";
    if (const sim::RegistryNode* node = World().registry.FindKey(root, "")) {
      CollectKeys(name, *node, &lines);
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

const std::vector<std::string> kDictionaryLog = {
    "Application: Dictionary 1.5 for PalmOS",
    "CopyFile: C:\\WINDOWS\\SYSTEM\\dict.dll",
    "ModifyShared: C:\\WINDOWS\\SYSTEM\\dict.dll|1",
    "CreateFolder: C:\\Program Files\\Example",
    "CreateFolder: C:\\Program Files\\Example\\Dictionary",
    "CopyFile: C:\\Program Files\\Example\\Dictionary\\words.txt",
    "CreateFolder: C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS",
    "CreateShortcut: C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS\\words.lnk",
    "CopyFile: C:\\Palm\\dictcond.dll",
    "InstallConduit: 1684628340",
    "CopyFile: C:\\Program Files\\Example\\Dictionary\\install.log",
};

std::vector<ShownBox> TakeMessageBoxes() {
  std::vector<ShownBox> boxes;
  // Boxes are taken in the order recorded, then cleared, so the next call returns only newer ones.
  for (const sim::MessageBoxRecord& box : World().messageBoxes) {
    boxes.push_back({box.caption, box.text});
  }
  World().messageBoxes.clear();
  return boxes;
}

bool StartUninstall(const std::string& command) {
  // The program is the text before the first blank, and the blanks after it are skipped to find
  // the arguments. No blank, or no such file, returns false without touching the engine or
  // modulePath.
  size_t blank = command.find(' ');
  if (blank == std::string::npos || !World().Exists(command.substr(0, blank))) return false;
  World().modulePath = command.substr(0, blank);
  // Engine, install and uninstall state are reset as in a new process, while wizard state and the
  // world are kept.
  engine::ResetEngineState();
  engine::ResetInstallState();
  engine::ResetUninstallState();
  size_t arguments = command.find_first_not_of(' ', blank);
  // A command ending in blanks passes an empty argument string.
  engine::RunUninstall(arguments == std::string::npos ? "" : command.c_str() + arguments);
  return true;
}

std::string FileText(const std::string& path) {
  const sim::FileRecord* file = World().Find(path);
  // An absent file reads as <missing>, so a test can compare text without a separate existence
  // check.
  return file != nullptr ? std::string(file->data.begin(), file->data.end()) : "<missing>";
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream text(FileText(path));
  std::string line;
  while (std::getline(text, line)) {
    // getline has already dropped the LF, so only the CR of a CR LF end remains to strip. A last
    // line without any line end is still returned.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace testing_support
