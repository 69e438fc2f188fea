// The uninstall script after a run: deleted, or cut down to what is still to undo.
#pragma once
#include <cstdint>

#include "engine/base/log_text.h"
#include "platform/fixed_string.h"

namespace engine {

// After an interrupted run: the script at path holds its lines up to and including the one
// that ended the run (up to lineEnd), the lines not yet replayed, so a later run finishes the
// job without undoing any line twice; behind them follow the replayed "CreateFolder: " lines
// whose folders still stand (this script kept one of them from being removed). When that
// cannot be written, the script is discarded instead.
void KeepLinesToUndo(const char* path, const ScriptText& script, uint32_t lineEnd);

// Deletes the script; one that cannot be deleted is emptied, so a later run ends silently
// instead of undoing its lines a second time.
void DiscardScript(const char* path);

}  // namespace engine
