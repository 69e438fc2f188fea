#include "engine/uninstall/uninstaller.h"

#include <cstdint>

#include "engine/base/file_copy.h"
#include "engine/palm/hotsync_control.h"
#include "engine/uninstall/undo_operations.h"
#include "engine/uninstall/uninstall_script.h"
#include "engine/uninstall/uninstall_state.h"
#include "platform/platform.h"

namespace engine {

namespace {

bool IsUninstallRequest(const char* commandLine) {
  return commandLine[0] == '-' && commandLine[1] == 'u' && commandLine[2] != '\0';
}

// Undoes the lines from the last to the first. False at the first line that could not be
// undone, with *failedEnd where that line ends; the lines above it are left alone.
bool ReplayScript(const ScriptText& script, uint32_t* failedEnd) {
  LineSpan span;
  for (uint32_t before = script.size; PreviousLine(script, before, &span); before = span.start) {
    LogLineText line;
    if (!LineText(script, span, &line) || !ReplayLogLine(line.c_str())) {
      *failedEnd = span.end;
      return false;
    }
  }
  return true;
}

// With the script gone, its "CreateFolder: " lines once more, innermost first: the folder
// that held the script is empty now.
void RemoveFoldersAgain(const ScriptText& script) {
  LineSpan span;
  for (uint32_t before = script.size; PreviousLine(script, before, &span); before = span.start) {
    LogLineText line;
    if (!LineText(script, span, &line)) continue;
    if (const char* folder = OperandOf(line.c_str(), kCreateFolderLine)) {
      UndoCreateFolder(folder);
    }
  }
}

}  // namespace

void ShowErrorBox(const char* text) {
  platform::ShowMessageBox(text, kErrorCaption, platform::kMbOk | platform::kMbIconStop);
}

int RunUninstall(const char* commandLine) {
  if (!IsUninstallRequest(commandLine)) return 0;
  ResetUninstallState();
  const char* path = commandLine + 2;
  ScriptText script;
  // A path that does not fit would have to be cut, and a cut path names another file.
  ScriptRead read = PathBuffer::Fits(path) ? ReadScript(path, &script) : ScriptRead::kMissing;
  if (read == ScriptRead::kMissing) ShowErrorBox(kScriptMissingText);
  if (read == ScriptRead::kUnreadable) ShowErrorBox(kUninstallFailedText);
  if (read != ScriptRead::kRead) return 1;
  if (!ResolvePath(path, &UninstallScriptPath)) UninstallScriptPath.Assign(path);

  uint32_t failedEnd = 0;
  if (!ReplayScript(script, &failedEnd)) {
    KeepLinesToUndo(path, script, failedEnd);
    ReleaseScript(&script);
    ShowErrorBox(kUninstallFailedText);
    return 1;
  }
  DiscardScript(path);
  RemoveFoldersAgain(script);
  ReleaseScript(&script);
  if (ConduitRemoved) RestartHotSyncManager();
  platform::ShowMessageBox(kUninstalledText, UninstallCaption.c_str(), platform::kMbOk);
  return 1;
}

}  // namespace engine
