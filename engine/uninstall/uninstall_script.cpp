#include "engine/uninstall/uninstall_script.h"

#include "engine/base/file_copy.h"
#include "engine/uninstall/undo_operations.h"
#include "platform/platform.h"

namespace engine {

namespace {

// The lines not yet undone, then the replayed "CreateFolder: " lines of folders that stand.
bool WriteLinesToUndo(platform::Handle file, const ScriptText& script, uint32_t lineEnd) {
  if (!WriteLine(file, script.bytes, lineEnd)) return false;
  LineSpan span;
  for (uint32_t from = lineEnd; NextLine(script, from, &span); from = span.end) {
    LogLineText line;
    if (!LineText(script, span, &line)) continue;
    const char* folder = OperandOf(line.c_str(), kCreateFolderLine);
    if (folder == nullptr || !FileExists(folder)) continue;
    if (!WriteLine(file, line.c_str(), line.size())) return false;
  }
  return true;
}

}  // namespace

void KeepLinesToUndo(const char* path, const ScriptText& script, uint32_t lineEnd) {
  platform::Handle file = platform::CreateOutputFile(path);
  if (file == platform::kNoHandle) {
    DiscardScript(path);
    return;
  }
  bool written = WriteLinesToUndo(file, script, lineEnd);
  platform::CloseFile(file);
  // A script cut anywhere could end in half a line that names another file: none is better.
  if (!written) DiscardScript(path);
}

void DiscardScript(const char* path) {
  // Emptied only when it is still there: a script that is gone stays gone.
  if (platform::RemoveFile(path) || !FileExists(path)) return;
  platform::Handle file = platform::CreateOutputFile(path);
  if (file != platform::kNoHandle) platform::CloseFile(file);
}

}  // namespace engine
