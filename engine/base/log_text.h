// An installation log read back as text: read whole into memory, walked line by line in
// either direction. The uninstaller replays a script so; the installation reads an earlier
// script so, to learn whose it is and to carry its lines into the new one.
#pragma once
#include <cstdint>

#include "engine/base/install_log.h"
#include "platform/fixed_string.h"
#include "platform/platform.h"

namespace engine {

// The prefixes of the log's lines, as the installation writes them.
inline constexpr const char kCopyFileLine[] = "CopyFile: ";
inline constexpr const char kCreateFolderLine[] = "CreateFolder: ";
inline constexpr const char kCreateShortcutLine[] = "CreateShortcut: ";
inline constexpr const char kInstallConduitLine[] = "InstallConduit: ";
inline constexpr const char kModifySharedLine[] = "ModifyShared: ";
inline constexpr const char kApplicationLine[] = "Application: ";

// What follows prefix at the start of line (compared case-sensitively), or nullptr.
const char* OperandOf(const char* line, const char* prefix);

// The script's bytes followed by one zero byte, so that its end is terminated.
struct ScriptText {
  char* bytes = nullptr;
  uint32_t size = 0;  // without the zero byte
};

enum class ScriptRead {
  kRead,
  kMissing,     // cannot be opened: missing, or open elsewhere
  kEmpty,       // nothing in it, nothing to undo
  kUnreadable,  // its size or bytes could not be read, or no memory
};

// Opens the log without sharing and reads it whole. Only kRead leaves memory to release.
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

// Writes the bytes whole; false on any failure or short write.
bool WriteAll(platform::Handle file, const char* bytes, size_t count);
// Writes the line and the CR LF that ends it.
bool WriteLine(platform::Handle file, const char* line, size_t length);

}  // namespace engine
