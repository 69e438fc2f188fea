#include "engine/base/install_log.h"

#include "platform/platform.h"

namespace engine {

void OpenLog(const char* path) {
  if (!PathBuffer::Fits(path)) return;
  LogPath.Assign(path);
  platform::Handle file = platform::CreateOutputFile(LogPath.c_str());
  if (file != platform::kNoHandle) platform::CloseFile(file);
}

void AppendLogList(const char* format, const FormatArg* args, size_t count) {
  if (LogPath.empty()) return;
  FixedString<kMaxLogLineCharacters + 3> line;  // the text, CR LF and the NUL
  FormatTextList(line.buffer(), kMaxLogLineCharacters + 1, format, args, count);
  line.Adopt();
  if (line.empty()) return;  // a refused format: every line has at least its kind word
  line.Append("\r\n");

  platform::Handle file = platform::OpenExistingOutputFile(LogPath.c_str());
  if (file == platform::kNoHandle) file = platform::CreateNewOutputFile(LogPath.c_str());
  if (file == platform::kNoHandle) return;
  // Without the end of the file the line would overwrite the first ones: drop it instead.
  if (platform::SeekToEnd(file)) {
    uint32_t written = 0;
    platform::WriteBytes(file, line.c_str(), static_cast<uint32_t>(line.size()), &written);
  }
  platform::CloseFile(file);
}

}  // namespace engine
