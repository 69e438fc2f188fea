#include "engine/base/file_copy.h"

#include "engine/base/engine_ui.h"
#include "engine/base/format_text.h"
#include "engine/base/install_log.h"
#include "platform/fixed_string.h"

namespace engine {

namespace {

// A path of at most 259 characters, as every path here is; longer ones are refused.
bool FitsPath(const char* path) { return PathBuffer::Fits(path); }

// The SharedDLLs key, opened with full access and never created.
bool OpenSharedCountKey(OpenKey* key) {
  return key->Open(platform::kLocalMachine, kSharedCountKey);
}

// What a read of the path's count found: a REG_DWORD of 4 bytes, no value, or a value of
// another type or size (another program's record, which the engine leaves as it is).
int32_t ReadSharedCount(const OpenKey& key, const char* path, uint32_t* count) {
  int32_t read = ReadDwordValue(key.get(), path, count);
  return read == kRegOtherType || read == platform::kRegMoreData ? kRegOtherType : read;
}

// The count moved by amount, held within what a DWORD can say: a count never wraps from the
// largest value to 0 (a file in use would look unused) nor from 0 to the largest.
uint32_t MovedCount(uint32_t count, int32_t amount) {
  if (amount >= 0) {
    uint32_t room = 0xFFFFFFFFu - count;
    return static_cast<uint32_t>(amount) > room ? 0xFFFFFFFFu : count + amount;
  }
  uint32_t taken = 0u - static_cast<uint32_t>(amount);
  return taken > count ? 0 : count - taken;
}

}  // namespace

bool FileStamp(const char* path, platform::FileTime* stamp) {
  if (!FitsPath(path)) return false;
  platform::FoundFile found;
  if (!platform::FindFile(path, &found)) return false;
  if (found.lastWriteTime != 0) {
    *stamp = found.lastWriteTime;
  } else if (found.lastAccessTime != 0) {
    *stamp = found.lastAccessTime;
  } else {
    *stamp = found.creationTime;
  }
  return true;
}

int CopyFileChecked(const char* source, const char* target, int mode, OverwritePrompt prompt,
                    int shared, int log) {
  if (!FitsPath(source) || !FitsPath(target)) return 0;
  platform::FileTime sourceStamp = 0;
  platform::FileTime targetStamp = 0;
  bool sourceFound = FileStamp(source, &sourceStamp);
  bool targetExists = FileStamp(target, &targetStamp);
  if (shared) SeedSharedCount(target);

  if (mode == kCopyNever) return 1;
  if (mode < kCopyNever || mode > kCopyIfNewerOrAsk) return 0;  // before anything is copied
  bool copy = true;
  if ((mode == kCopyIfNewer || mode == kCopyIfNewerOrAsk) && targetExists) {
    // A source that cannot be found has no stamp to compare: it goes on to the copy, which
    // then fails, so a package missing its file fails rather than keeping the old target.
    if (sourceFound && sourceStamp <= targetStamp) {
      copy = sourceStamp < targetStamp && mode == kCopyIfNewerOrAsk && prompt != nullptr &&
             prompt(target) != 0;
    }
  }

  if (copy) {
    if (!platform::CopyFileReplacing(source, target)) return 0;
    if (log) AppendLog("CopyFile: %s", target);
  }
  // Counted once more by every installation that handles it, copied or kept.
  if (shared) ModifySharedCount(target, 1, log);
  return 1;
}

int ConfirmOverwrite(const char* target) {
  if (!FitsPath(target)) return 0;
  FixedString<512> text;
  FormatText(&text,
             "The destination file (%s) already exists and it is newer than the file being "
             "copied. Do you want to overwrite it?",
             target);
  return platform::ShowMessageBox(text.c_str(), kEngineCaption, platform::kMbYesNo) ==
                 platform::kIdYes
             ? 1
             : 0;
}

int GetSharedCount(const char* path, uint32_t* count) {
  if (!FitsPath(path)) return 0;
  OpenKey key;
  if (!OpenSharedCountKey(&key)) return 0;
  return ReadDwordValue(key.get(), path, count) == platform::kRegOk ? 1 : 0;
}

bool IsSharedFile(const char* path) {
  if (!FitsPath(path)) return false;
  OpenKey key;
  if (!OpenSharedCountKey(&key)) return false;
  uint32_t count = 0;
  int32_t read = ReadSharedCount(key, path, &count);
  return read == platform::kRegOk || read == kRegOtherType;
}

void SeedSharedCount(const char* path) {
  if (!FitsPath(path) || !FileExists(path)) return;
  OpenKey key;
  if (!OpenSharedCountKey(&key)) return;
  uint32_t count;
  if (ReadSharedCount(key, path, &count) == platform::kRegNotFound) {
    platform::SetRegistryDword(key.get(), path, 1);
  }
}

void ModifySharedCount(const char* path, int32_t amount, int log) {
  if (!FitsPath(path)) return;
  bool written;
  {
    OpenKey key;
    if (!OpenSharedCountKey(&key)) return;
    uint32_t count = 0;
    // Only a DWORD count is moved, and a missing one counts as 0. A value of another type is
    // left alone, and so is a count that is there but cannot be read now: taken as 0 it
    // would be lost.
    int32_t read = ReadSharedCount(key, path, &count);
    if (read != platform::kRegOk && read != platform::kRegNotFound) return;
    written = platform::SetRegistryDword(key.get(), path, MovedCount(count, amount));
  }  // the key is closed before the log is written
  if (written && log) AppendLog("ModifyShared: %s|%d", path, amount);
}

bool FileExists(const char* path) {
  if (!FitsPath(path)) return false;
  platform::FoundFile found;
  return platform::FindFile(path, &found);
}

bool ResolvePath(const char* path, PathBuffer* out) {
  char full[platform::kMaxPath];
  if (!FitsPath(path) || platform::FullPathName(path, full) == 0) {
    out->Clear();
    return false;
  }
  if (platform::LongPathName(full, out->buffer()) != 0) {
    out->Adopt();
  } else {
    out->Assign(full);  // a file that is not there has no short names to write long
  }
  return true;
}

int SelfRegisterLibrary(const char* path) {
  if (!FitsPath(path)) return 0;
  int32_t result = -1;
  platform::LibraryCall call = platform::CallLibraryExport(path, "DllRegisterServer", &result);
  return call == platform::LibraryCall::kCalled && result >= 0 ? 1 : 0;
}

}  // namespace engine
