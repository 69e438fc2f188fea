/*
 * Carries out the desktop installation. InstallDesktop opens the working log, writes its
 * "Application: " line and reads the earlier registered script. It then calls InstallComponent,
 * which installs the System, application and Conduit sections of CurrentProject before recursing
 * into its components. After success it registers the uninstaller, restarts HotSync Manager,
 * writes the uninstall script and forms the launch path. InstallSection makes the folders and
 * hands each file to InstallFile; a ProgramGroup delays making the group until its first shortcut.
 * Any failure returns 0 at once and leaves earlier steps in place.
 */
#include "engine/install/installation.h"

#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/base/file_copy.h"
#include "engine/base/folders.h"
#include "engine/base/format_text.h"
#include "engine/base/install_log.h"
#include "engine/base/install_state.h"
#include "engine/base/paths.h"
#include "engine/install/earlier_scripts.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/conduits.h"
#include "engine/palm/hotsync_control.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"
#include "platform/platform.h"

namespace engine {

namespace {

// "<directory>\<folder>\<name>", each join with exactly one backslash (an empty folder name
// adds nothing). False when the folder index names no folder of the section or the path
// would not fit: a guessed or cut path would put the file somewhere else.
bool FormTargetPath(const char* directory, int32_t section, const DesktopFile& file,
                    PathBuffer* out) {
  // FolderAt gives null for an index outside the section's folder list.
  const FolderEntry* folder = FolderAt(*CurrentProject, section, file.FolderIndex);
  return folder != nullptr && JoinPath(out, directory, folder->Name.c_str()) &&
         EnsureTrailingBackslash(*out) && out->Append(file.Name.c_str());
}

// The target's file name with ".lnk" in place of its extension (setup.hlp gives setup.lnk).
void FormShortcutName(const char* target, PathBuffer* out) {
  out->Assign(FileNameOf(target));
  const char* text = out->c_str();
  size_t dot = out->size();
  // This loop finds the last dot, so "setup.v2.hlp" gives "setup.v2.lnk". With no dot, dot stays
  // at size and nothing is cut: "readme" gives "readme.lnk".
  for (size_t i = 0; i < out->size(); ++i) {
    if (text[i] == '.') dot = i;
  }
  out->buffer()[dot] = '\0';
  out->Adopt();
  out->Append(".lnk");
}

bool SectionHasConduit(const List<DesktopFile>& files) {
  for (int32_t i = 0; i < files.count; ++i) {
    // One conduit anywhere in the section makes InstallSection prompt once, before any of its
    // files is copied.
    if (files.items[i].Kind == HotSyncConduit) return true;
  }
  return false;
}

// Creates the section's directory and its named folders.
bool CreateSectionFolders(const char* directory, int32_t section, int logFolders) {
  if (!CreateFolder(directory, logFolders)) return false;
  const List<FolderEntry>& folders = *FoldersOf(*CurrentProject, section);
  for (int32_t i = 0; i < folders.count; ++i) {
    const FixedString<260>& name = folders.items[i].Name;
    // An empty folder name puts files in the directory itself, so there is nothing to create.
    if (name.empty()) continue;
    PathBuffer path;
    if (!JoinPath(&path, directory, name.c_str()) || !CreateFolder(path.c_str(), logFolders)) {
      return false;
    }
  }
  return true;
}

// The program group a section's shortcuts go to, made (and its line logged) on first use.
struct ProgramGroup {
  PathBuffer path;
  bool ready = false;
};

bool AddShortcut(ProgramGroup* group, const char* target) {
  if (!group->ready) {
    int existed = 0;
    // The folder is logged only when it did not exist before, so a group that was already present
    // is not recorded as made by this installation.
    if (!CreateFolder(group->path.c_str(), 0, &existed)) return false;
    if (!existed) AppendLog("CreateFolder: %s", group->path);
    group->ready = true;
  }
  PathBuffer linkName;
  FormShortcutName(target, &linkName);
  CreateShortcut(target, linkName.c_str(), group->path.c_str());
  return true;
}

void RegisterConduit(const DesktopFile& file) {
  PathBuffer keyName;
  // A named record goes under the prefix plus its Name; otherwise the first free numbered slot is
  // used. With no slot, because the Palm Desktop key cannot be opened, nothing is registered. The
  // slot's text lives in a shared buffer, so it is copied into keyName at once.
  if (!file.ConduitRecord.Name.empty()) {
    FormatText(&keyName, "%s%s", kApplicationSubkeyPrefix, file.ConduitRecord.Name);
  } else if (const char* slot = FindFreeConduitSlot()) {
    keyName.Assign(slot);
  } else {
    return;
  }
  // The copy lets SetConduitFileName set Conduit to the installed file's name without changing the
  // project's record.
  ConduitRecord record = file.ConduitRecord;
  SetConduitFileName(&record, file.Name.c_str());
  InstallConduit(keyName.c_str(), record);
}

bool InstallFile(const DesktopFile& file, const char* directory, int32_t section,
                 ProgramGroup* group) {
  PathBuffer target;
  if (!FormTargetPath(directory, section, file, &target)) return false;
  // The flag section == System asks for shared counts, so only System files get them.
  if (!CopyFileChecked(SourceEntryPath(file.EntryNumber), target.c_str(), file.CopyMode,
                       ConfirmOverwrite, section == System, 1)) {
    return false;
  }
  if (group != nullptr && file.Shortcut != 0 && !AddShortcut(group, target.c_str())) return false;
  if (file.Kind == HotSyncConduit) RegisterConduit(file);
  if (file.Kind == SelfRegistering && file.SelfRegister != 0) SelfRegisterLibrary(target.c_str());
  return true;
}

}  // namespace

const char* SourceEntryPath(int32_t entryNumber) {
  FixedString<16> name;
  AppendEntryFileName(&name, entryNumber);
  // The result points into EngineFilePath's single buffer; the next call overwrites it, so each
  // caller uses it before calling again.
  return EngineFilePath(name.c_str());
}

void ApplicationFolder(int useMainFolders, PathBuffer* out) {
  if (useMainFolders) {
    *out = gEngine.MainDestination;
  } else {
    GetDefaultInstallDir(*CurrentProject, out);
  }
}

int CopyEntryInto(const char* folder, const char* name, int32_t entryNumber) {
  PathBuffer target;
  return JoinPath(&target, folder, name) &&
         CopyFileChecked(SourceEntryPath(entryNumber), target.c_str(), kCopyIfNewer,
                         ConfirmOverwrite, 0, 1);
}

int InstallSection(const char* directory, int withShortcuts, int32_t section, int useMainFolders,
                   int logFolders) {
  ProgramGroup group;
  // The group path is chosen only when shortcuts are wanted; otherwise null is passed and the
  // group is never touched.
  if (withShortcuts) {
    if (useMainFolders) {
      group.path = MainProgramGroup;
    } else {
      GetProgramsGroupPath(*CurrentProject, &group.path);
    }
  }
  if (!CreateSectionFolders(directory, section, logFolders)) return 0;
  const List<DesktopFile>& files = *FilesOf(*CurrentProject, section);
  // The user's cancel at the close prompt fails the section before any of its files is copied.
  if (SectionHasConduit(files) && !WaitForPalmDesktopToClose(kCloseDesktopForInstallText)) return 0;
  for (int32_t i = 0; i < files.count; ++i) {
    if (!InstallFile(files.items[i], directory, section, withShortcuts ? &group : nullptr)) {
      return 0;
    }
  }
  return 1;
}

int InstallComponent(int useMainFolders) {
  char system[platform::kMaxPath];
  uint32_t length = platform::SystemFolderPath(system, sizeof system);
  // A zero length, or one that fills the buffer, counts as having no usable System folder.
  if (length == 0 || length >= sizeof system) return 0;  // no folder to put System files in
  if (!InstallSection(system, 0, System, useMainFolders, 1)) return 0;

  PathBuffer folder;
  ApplicationFolder(useMainFolders, &folder);
  if (!CreateFolder(folder.c_str(), 1)) return 0;
  const DesktopFile& launch = CurrentProject->Launch;
  // An EntryNumber of -1 means the project has no Launch file.
  if (launch.EntryNumber != -1 &&
      !CopyEntryInto(folder.c_str(), launch.Name.c_str(), launch.EntryNumber)) {
    return 0;
  }
  if (!InstallSection(folder.c_str(), 1, Application, useMainFolders, 1)) return 0;

  // Without a HotSync directory, the user is told and conduits are skipped, but the installation
  // goes on.
  if (const char* hotSyncDirectory = GetHotSyncDirectory()) {
    PathBuffer conduits;
    conduits.Assign(hotSyncDirectory);
    if (!InstallSection(conduits.c_str(), 0, Conduit, useMainFolders, 1)) return 0;
  } else {
    platform::ShowMessageBox(kNoHotSyncDirectoryText, kEngineCaption, platform::kMbOk);
  }
  return ForEachSelectedComponent(
      [](const Component& component) { return InstallComponent(component.UseMainFolders); });
}

int InstallDesktop() {
  // MainDestination is set before anything else because ApplicationFolder(1), FormScriptPath and
  // the launch path all read it.
  GetDefaultInstallDir(RootProject, &gEngine.MainDestination);
  PathBuffer workingLog;
  FormatText(&workingLog, "%s\\%s", gEngine.EngineDirectory, kLogName);
  OpenLog(workingLog.c_str());
  PathBuffer name;
  FormUninstallName(RootProject, &name);
  AppendLog("Application: %s", name);
  GetProgramsGroupPath(RootProject, &MainProgramGroup);
  // Read before the new entry replaces it: an earlier installation, maybe in another folder.
  PathBuffer earlierScript;
  // On failure earlierScript stays empty, which ReadOwnScript takes as no earlier script.
  FindRegisteredScript(name.c_str(), &earlierScript);

  if (!InstallComponent(1)) return 0;

  // RegisterUninstall appends the script's "CopyFile: " line to the working log, so it must run
  // before WriteUninstallScript copies that log.
  RegisterUninstall();
  RestartHotSyncManager();
  PathBuffer script;
  // When the script path does not fit, no uninstall script is written.
  if (FormScriptPath(&script)) WriteUninstallScript(script.c_str(), earlierScript.c_str());
  const DesktopFile& launch = RootProject.Launch;
  // A cut path would open another file at the end: none is opened then.
  if (launch.EntryNumber != -1 &&
      !FormatText(&gEngine.LaunchPath, "%s\\%s", gEngine.MainDestination, launch.Name)) {
    gEngine.LaunchPath.Clear();
  }
  return 1;
}

int StartUpPass() {
  // InstallSection reads CurrentProject, so the root project is made current first. Passing
  // logFolders 0 keeps folder creation out of the log.
  CurrentProject = &RootProject;
  return InstallSection(gEngine.EngineDirectory.c_str(), 0, Application, 0, 0);
}

}  // namespace engine
