/*
 * Reads an installation log whole into a zero-terminated heap copy and walks its lines by offsets
 * in either direction, skipping runs of CR and LF. The copy lives until ReleaseScript, apart from
 * the file, which is closed once read. Lines are copied out for use as text, and new lines are
 * written with CR LF.
 */
#include "engine/base/log_text.h"

#include <cstring>

namespace engine {

namespace {

constexpr char kLineEnd[] = "\r\n";

bool IsSeparator(char c) { return c == '\r' || c == '\n'; }

// Reads exactly size bytes; short reads are continued, a read that brings nothing fails.
bool ReadAll(platform::Handle file, char* bytes, uint32_t size) {
  for (uint32_t done = 0; done < size;) {
    uint32_t got = 0;
    // A zero-byte read means the file ended before size bytes, which would otherwise loop forever.
    if (!platform::ReadBytes(file, bytes + done, size - done, &got) || got == 0) return false;
    done += got;
  }
  return true;
}

ScriptRead ReadOpenScript(platform::Handle file, ScriptText* script) {
  uint32_t size = 0;
  if (!platform::QueryFileSize(file, &size)) return ScriptRead::kUnreadable;
  if (size == 0) return ScriptRead::kEmpty;
  if (size == UINT32_MAX) return ScriptRead::kUnreadable;  // no room for the zero byte
  char* bytes = static_cast<char*>(platform::AllocateMemory(size_t{size} + 1));
  if (bytes == nullptr) return ScriptRead::kUnreadable;
  // Zero-filling leaves bytes[size] as the terminator the ScriptText promises.
  for (uint32_t i = 0; i <= size; ++i) bytes[i] = '\0';
  if (!ReadAll(file, bytes, size)) {
    platform::FreeMemory(bytes);
    return ScriptRead::kUnreadable;
  }
  script->bytes = bytes;
  script->size = size;
  return ScriptRead::kRead;
}

}  // namespace

const char* OperandOf(const char* line, const char* prefix) {
  size_t length = std::strlen(prefix);
  // The operand points into line itself; an empty prefix matches every line.
  return std::strncmp(line, prefix, length) == 0 ? line + length : nullptr;
}

ScriptRead ReadScript(const char* path, ScriptText* script) {
  platform::Handle file = platform::OpenInputFileExclusive(path);
  if (file == platform::kNoHandle) return ScriptRead::kMissing;
  ScriptRead read = ReadOpenScript(file, script);
  platform::CloseFile(file);
  return read;
}

void ReleaseScript(ScriptText* script) {
  platform::FreeMemory(script->bytes);
  *script = ScriptText{};
}

bool PreviousLine(const ScriptText& script, uint32_t before, LineSpan* line) {
  // Example: for "A\r\nBC\r\n" (size 7), before 7 gives {3,5}, then before 3 gives {0,1}, then
  // before 0 gives false, so callers pass the last span's start.
  uint32_t end = before;
  while (end > 0 && IsSeparator(script.bytes[end - 1])) --end;
  if (end == 0) return false;
  uint32_t start = end;
  while (start > 0 && !IsSeparator(script.bytes[start - 1])) --start;
  *line = LineSpan{start, end};
  return true;
}

bool NextLine(const ScriptText& script, uint32_t from, LineSpan* line) {
  uint32_t start = from;
  while (start < script.size && IsSeparator(script.bytes[start])) ++start;
  // Example on the same text: from 0 gives {0,1}, from 1 gives {3,5}, and from 5 reaches size and
  // gives false.
  if (start == script.size) return false;
  uint32_t end = start;
  while (end < script.size && !IsSeparator(script.bytes[end])) ++end;
  *line = LineSpan{start, end};
  return true;
}

bool LineText(const ScriptText& script, LineSpan span, LogLineText* text) {
  text->Clear();
  // A longer span leaves text empty.
  if (span.end - span.start > kMaxLogLineCharacters) return false;
  for (uint32_t i = span.start; i < span.end && script.bytes[i] != '\0'; ++i) {
    text->AppendChar(script.bytes[i]);
  }
  return true;
}

bool WriteAll(platform::Handle file, const char* bytes, size_t count) {
  uint32_t written = 0;
  return platform::WriteBytes(file, bytes, static_cast<uint32_t>(count), &written) &&
         written == count;
}

bool WriteLine(platform::Handle file, const char* line, size_t length) {
  return WriteAll(file, line, length) && WriteAll(file, kLineEnd, 2);
}

}  // namespace engine
