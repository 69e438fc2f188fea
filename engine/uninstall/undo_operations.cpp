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

// Whether SharedDLLs declares the file shared under the path as the line spells it or as
// Windows resolves it: a line that spells a counted file otherwise must not delete it.
bool IsCountedFile(const char* path) {
  PathBuffer resolved;
  return IsSharedFile(path) || (ResolvePath(path, &resolved) && IsSharedFile(resolved.c_str()));
}

// What a line's operand must be before anything is done with it.
enum class Operand {
  kFullPath,  // fits in 259 characters and is full: a cut or relative path names another file
  kName,      // fits in 259 characters
  kOwnRules,  // checked by its undo (a number; a path and an amount)
};

struct LineKind {
  const char* prefix;
  int (*undo)(const char* operand);
  Operand operand;
};

bool Acceptable(const char* operand, Operand rule) {
  if (rule == Operand::kOwnRules) return true;
  return PathBuffer::Fits(operand) && (rule == Operand::kName || IsFullPath(operand));
}

// Compared in this order; the first prefix that matches decides.
constexpr LineKind kLineKinds[] = {
    {kCopyFileLine, UndoCopyFile, Operand::kFullPath},
    {kCreateFolderLine, UndoCreateFolder, Operand::kFullPath},
    {kCreateShortcutLine, UndoCreateShortcut, Operand::kFullPath},
    {kInstallConduitLine, UndoInstallConduit, Operand::kOwnRules},
    {kModifySharedLine, UndoModifyShared, Operand::kOwnRules},
    {kApplicationLine, UndoApplication, Operand::kName},
};

}  // namespace

int ReplayLogLine(const char* line) {
  for (const LineKind& kind : kLineKinds) {
    const char* operand = OperandOf(line, kind.prefix);
    if (operand == nullptr) continue;
    return Acceptable(operand, kind.operand) ? kind.undo(operand) : 0;
  }
  return 0;
}

int UndoCopyFile(const char* path) {
  if (IsTheScript(path)) return 1;  // removed when the run succeeds
  if (IsCountedFile(path)) return 1;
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
  if (!IsLinkName(path) || IsCountedFile(path)) return 1;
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
  if (!IsFullPath(path.c_str())) return 0;  // a count of whatever file is near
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
