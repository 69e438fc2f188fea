#include "engine/uninstall/undo_operations.h"

#include <cstdint>
#include <cstring>

#include "engine/base/engine_ui.h"
#include "engine/base/file_copy.h"
#include "engine/base/paths.h"
#include "engine/base/registry_values.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/conduits.h"
#include "engine/palm/hotsync_control.h"
#include "engine/project/project_loader.h"
#include "engine/uninstall/uninstall_state.h"
#include "platform/platform.h"

namespace engine {

namespace {

constexpr const char kClosePalmDesktopPrompt[] =
    "Please close the PalmDesktop software and\nclick OK to continue or \nCancel to abort the "
    "uninstallation";

// The log writes numbers with "%d": a whole operand of digits, optionally after "-", read back
// to the same 32 bits (a negative number modulo 2^32). Anything else is no number: the line
// is refused rather than acted on with a guessed value.
bool ReadLoggedNumber(const char* text, uint32_t* value) {
  const char* cursor = text;
  int32_t number = 0;
  if (!ParseSignedNumber(&cursor, &number) || *cursor != '\0') return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

// Whether the path names the script being replayed, however either is spelled (another case,
// forward slashes, a short name, a path without its drive): both as Windows resolves them.
bool IsTheScript(const char* path) {
  PathBuffer resolved;
  return ResolvePath(path, &resolved) &&
         EqualIgnoringCase(resolved.c_str(), UninstallScriptPath.c_str());
}

// Whether the path's name ends in ".lnk", in any case: the only files the installation ever
// logs on a "CreateShortcut: " line.
bool IsLinkName(const char* path) {
  constexpr char kLinkExtension[] = ".lnk";
  size_t length = std::strlen(path);
  return length >= 4 && EqualIgnoringCase(path + length - 4, kLinkExtension);
}

// Whether the key lists a subkey of that name (names compare without case). A key that is
// there but refuses to be opened still counts, so only a missing one is passed over.
bool HasSubkey(platform::RegistryKey key, const char* name) {
  PathBuffer subkey;
  for (uint32_t i = 0; platform::EnumerateRegistrySubkey(key, i, subkey.buffer(),
                                                         static_cast<uint32_t>(subkey.capacity()));
       ++i) {
    subkey.Adopt();
    if (EqualIgnoringCase(subkey.c_str(), name)) return true;
  }
  return false;
}

struct LineKind {
  const char* prefix;
  int (*undo)(const char* operand);
  bool operandIsPath;  // a longer operand would have to be cut, and would name another file
};

// Compared in this order; the first prefix that matches decides. A "ModifyShared: " operand
// is a path and an amount: UndoModifyShared holds its path to the limit.
constexpr LineKind kLineKinds[] = {
    {kCopyFileLine, UndoCopyFile, true},
    {kCreateFolderLine, UndoCreateFolder, true},
    {kCreateShortcutLine, UndoCreateShortcut, true},
    {kInstallConduitLine, UndoInstallConduit, false},
    {kModifySharedLine, UndoModifyShared, false},
    {kApplicationLine, UndoApplication, true},
};

}  // namespace

int ReplayLogLine(const char* line) {
  for (const LineKind& kind : kLineKinds) {
    const char* operand = OperandOf(line, kind.prefix);
    if (operand == nullptr) continue;
    return !kind.operandIsPath || PathBuffer::Fits(operand) ? kind.undo(operand) : 0;
  }
  return 0;
}

int UndoCopyFile(const char* path) {
  if (IsTheScript(path)) return 1;  // removed when the run succeeds
  if (IsSharedFile(path)) return 1;
  if (FileExists(path)) platform::RemoveFile(path);
  return 1;
}

int UndoCreateFolder(const char* path) {
  if (FileExists(path)) platform::RemoveFolder(path);
  return 1;
}

// A script is only text in a folder: a shortcut line that names a library, a document or a
// counted System file is not one the installation wrote, and the file stays.
int UndoCreateShortcut(const char* path) {
  if (!IsLinkName(path) || IsSharedFile(path)) return 1;
  if (FileExists(path)) platform::RemoveFile(path);
  return 1;
}

int UndoInstallConduit(const char* text) {
  uint32_t creator = 0;
  if (!ReadLoggedNumber(text, &creator)) return 0;
  if (FindConduit(creator) != kConduitOk) return 1;  // gone already, or no key to look in
  ConduitRemoved = true;
  if (!WaitForPalmDesktopToClose(kClosePalmDesktopPrompt)) return 0;
  RemoveConduit(creator);
  return 1;
}

int UndoModifyShared(const char* text) {
  const char* bar = std::strchr(text, '|');
  if (bar == nullptr || bar == text) return 0;  // no bar, or no path before it
  PathBuffer path;
  for (const char* c = text; c != bar; ++c) {
    if (!path.AppendChar(*c)) return 0;
  }
  uint32_t amount = 0;
  if (!ReadLoggedNumber(bar + 1, &amount)) return 0;
  // The line's amount goes back; the one amount whose negative has no 32-bit form goes back
  // as far as a count can move in one step.
  int32_t added = static_cast<int32_t>(amount);
  ModifySharedCount(path.c_str(), added == INT32_MIN ? INT32_MAX : -added, 0);
  return 1;
}

int UndoApplication(const char* name) {
  if (*name == '\0') return 0;
  OpenKey uninstall;
  if (!uninstall.Open(platform::kLocalMachine, kUninstallKey)) return 0;
  // An entry removed by hand is already undone: stopping at its line would keep the script
  // and its folders for ever, every later run stopping there again.
  if (HasSubkey(uninstall.get(), name) && !platform::DeleteRegistrySubkey(uninstall.get(), name)) {
    return 0;
  }
  UninstallCaption.Assign(name);
  return 1;
}

}  // namespace engine
