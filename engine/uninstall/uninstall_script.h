// The uninstall script as the uninstaller handles it: read whole into memory, walked line by
// line in either direction, and, after a run, deleted or cut down to what is still to undo.
#pragma once
#include <cstdint>

#include "engine/base/install_log.h"
#include "platform/fixed_string.h"

namespace engine {

// The script's bytes followed by one zero byte, so that its end is terminated.
struct ScriptText {
  char* bytes = nullptr;
  uint32_t size = 0;  // without the zero byte
};

enum class ScriptRead {
  kRead,
  kMissing,     // cannot be opened: missing, or open elsewhere
  kEmpty,       // nothing to undo
  kUnreadable,  // its size or bytes could not be read, or no memory: nothing may be undone
};

// Opens the script without sharing and reads it whole. Only kRead leaves memory to release.
ScriptRead ReadScript(const char* path, ScriptText* script);
void ReleaseScript(ScriptText* script);

// One line: the bytes from start up to end, which is where its CR or LF (or the text's end)
// lies. Any run of CR and LF characters separates two lines; empty lines do not exist.
struct LineSpan {
  uint32_t start;
  uint32_t end;
};
// The last line that ends at or before `before`; false when none is left.
bool PreviousLine(const ScriptText& script, uint32_t before, LineSpan* line);
// The first line that starts at or after `from`; false when none is left.
bool NextLine(const ScriptText& script, uint32_t from, LineSpan* line);

// A line as long as the log writes them (kMaxLogLineCharacters); no longer line is ever undone.
using LogLineText = FixedString<kMaxLogLineCharacters + 1>;
// The line as a text: its bytes up to the first NUL, as a text ends there. False for a line
// longer than the log writes.
bool LineText(const ScriptText& script, LineSpan span, LogLineText* text);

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
