// Undoing one line of an installation log. Each operation takes the line's operand and
// returns 1 when the change was undone or needed nothing, 0 on an error that must stop the
// uninstall (a stopped uninstall can be run again: see uninstaller.h).
#pragma once

#include "engine/base/log_text.h"

namespace engine {

// Undoes the line its prefix names. 0 for a line of no known kind, and for a path that is
// longer than 259 characters or not full (no log line holds one; a cut path names another
// file, and a relative one whatever file lies near the folder the uninstaller runs in).
int ReplayLogLine(const char* line);

// Deletes the file unless it carries a shared-use count (of any value, 0 included, or a value
// of another type under SharedDLLs) or is the script being replayed; a missing file or a
// failed deletion is passed over.
int UndoCopyFile(const char* path);
// Removes the folder if it exists and is empty.
int UndoCreateFolder(const char* path);
// Deletes the link file if it exists, its name ends in ".lnk" and SharedDLLs holds nothing for it;
// any other file named on a shortcut line stays.
int UndoCreateShortcut(const char* path);
// Unregisters the conduit whose Creator the text gives as a signed decimal number, once Palm
// Desktop is closed. 0 when the user cancels the prompt to close it, or the text is no number.
int UndoInstallConduit(const char* text);
// Takes back an addition to a shared-use count: "path|amount", amount a signed decimal
// number. 0 without a bar, for an empty path or one longer than 259 characters or an amount that is
// no number.
int UndoModifyShared(const char* text);
// Removes the Uninstall entry of that name and makes the name the success message's caption.
// 0 when the Uninstall key cannot be opened, the entry cannot be deleted, or the name is empty
// (deleting an empty subkey name would delete the Uninstall key itself).
int UndoApplication(const char* name);  // an entry that is gone already counts as undone

}  // namespace engine
