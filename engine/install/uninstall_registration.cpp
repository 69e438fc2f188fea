/*
 * Builds the names and paths that make an installation removable and writes them.
 * FormUninstallName gives the entry's name, and FormScriptPath gives the script's place in
 * MainDestination. RegisterUninstall copies the engine to the uninstaller path, logs the script,
 * then writes the Uninstall subkey through WriteUninstallEntry.
 */
#include "engine/install/uninstall_registration.h"

#include "engine/base/engine_state.h"
#include "engine/base/file_copy.h"
#include "engine/base/format_text.h"
#include "engine/base/install_log.h"
#include "engine/base/registry_values.h"
#include "platform/platform.h"

namespace engine {

namespace {

// "<Windows directory>\tnwu.exe"; false when it cannot be read or would not fit.
bool FormUninstallerPath(PathBuffer* out) {
  char windows[520];
  // One byte less than the buffer is offered, and a length of 0 or one reaching that size counts
  // as failure.
  uint32_t length = platform::WindowsFolderPath(windows, sizeof windows - 1);
  if (length == 0 || length >= sizeof windows - 1) return false;
  return FormatText(out, "%s\\%s", windows, kUninstallerName);
}

void WriteUninstallEntry(const char* name, const char* command) {
  OpenKey uninstall;
  OpenKey entry;
  if (!uninstall.Open(platform::kLocalMachine, kUninstallKey) ||
      !entry.Create(uninstall.get(), name)) {
    return;
  }
  // UninstallString is written only when DisplayName was set.
  if (platform::SetRegistryString(entry.get(), kDisplayNameValue, name)) {
    platform::SetRegistryString(entry.get(), kUninstallStringValue, command);
  }
}

}  // namespace

void FormUninstallName(const Project& project, PathBuffer* out) {
  FormatText(out, "%s %s for PalmOS", project.Title, project.Version);  // 80 + 80 + 11 fit
}

bool FormScriptPath(PathBuffer* out) {
  return FormatText(out, "%s\\%s", gEngine.MainDestination, kLogName);
}

void RegisterUninstall() {
  PathBuffer uninstaller;
  bool uninstallerFits = FormUninstallerPath(&uninstaller);
  if (uninstallerFits) {
    CopyFileChecked(gEngine.EngineModulePath.c_str(), uninstaller.c_str(), kCopyIfNewer, nullptr, 0,
                    0);
  }
  PathBuffer script;
  if (!FormScriptPath(&script)) return;
  // The log line is written even when the uninstaller path fails, so the script still lists
  // itself.
  AppendLog("CopyFile: %s", script);
  if (!uninstallerFits) return;

  PathBuffer name;
  FormUninstallName(RootProject, &name);
  FixedString<2 * platform::kMaxPath + 4> command;
  // No blank separates "-u" from the script path; FindRegisteredScript takes everything after
  // "tnwu.exe -u" as the path.
  FormatText(&command, "%s -u%s", uninstaller, script);
  WriteUninstallEntry(name.c_str(), command.c_str());
}

}  // namespace engine
