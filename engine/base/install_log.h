// The installation log: one line of text per change the installation makes, which the
// uninstaller later reads back and undoes from the last line to the first. Each line is
// "Kind: operand" followed by CR LF, at most 510 characters before the CR LF.
#pragma once

#include "engine/base/format_text.h"
#include "engine/base/install_state.h"

namespace engine {

// The most characters a line holds before its CR LF; a longer one is cut.
inline constexpr size_t kMaxLogLineCharacters = 510;

// Lines are written to LogPath (install_state.h); while it is empty nothing is logged.

// Makes path the log and creates it empty (an existing file is emptied). A path longer than
// 259 characters is refused: nothing changes.
void OpenLog(const char* path);

// Appends one line formatted from format and the operands (see FormatText), cut to 510
// characters. The file is opened for the line and closed again; a log that can be neither
// opened nor created loses the line without a word.
void AppendLogList(const char* format, const FormatArg* args, size_t count);

template <typename... Args>
void AppendLog(const char* format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  AppendLogList(format, list, sizeof...(Args));
}

}  // namespace engine
