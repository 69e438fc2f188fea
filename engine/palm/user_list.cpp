#include "engine/palm/user_list.h"

#include <cstring>

#include "engine/base/paths.h"
#include "engine/base/registry_values.h"
#include "engine/palm/palm_desktop.h"
#include "engine/project/file_names.h"
#include "platform/little_endian.h"
#include "platform/platform.h"

namespace engine {

constinit UserList gUserList;

namespace {

// The engine-wide texts of GetHotSyncPath and GetHotSyncDirectory.
constinit PathBuffer hotSyncPath;
constinit PathBuffer hotSyncDirectory;

// The file and the file buffer are given back by their owners' destructors (keys by
// OpenKey's), so every return below releases exactly what was acquired before it.
class OpenFile {
 public:
  explicit OpenFile(platform::Handle file) : file_(file) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (file_ != platform::kNoHandle) platform::CloseFile(file_);
  }
  platform::Handle get() const { return file_; }

 private:
  platform::Handle file_;
};

class Allocation {
 public:
  explicit Allocation(void* block) : block_(block) {}
  Allocation(const Allocation&) = delete;
  Allocation& operator=(const Allocation&) = delete;
  ~Allocation() { platform::FreeMemory(block_); }
  void* get() const { return block_; }
  // Hands the block over: the destructor no longer frees it.
  void* Release() {
    void* block = block_;
    block_ = nullptr;
    return block;
  }

 private:
  void* block_;
};

// Opens the Palm Desktop key and its "Core" subkey: kPalmOk, kPalmNoDesktopKey or
// kPalmNoDesktopPath.
PalmStatus OpenCoreKey(OpenKey* desktop, OpenKey* core) {
  if (!desktop->Open(kPalmDesktopRoot, kPalmDesktopKey)) return kPalmNoDesktopKey;
  if (!core->Open(desktop->get(), kCoreSubkey)) return kPalmNoDesktopPath;
  return kPalmOk;
}

// The length bytes of users.dat are signed; a negative one has no meaning.
int32_t LengthAt(const uint8_t* data, uint32_t at) { return static_cast<int8_t>(data[at]); }

// Reads the user record at *at of the file's size bytes into *user and moves *at past its
// directory name. A record is taken whole or not at all: when its fields would run past the
// end of the file, or a length byte is negative (the record's layout is lost), *user stays
// as it was (zero) and the reading ends.
//
// The file is outside input, so nothing is trusted beyond the record's bounds:
// - a name longer than 20 characters is cut to 20 (it is only shown), the record stays usable;
// - a directory name longer than 7 characters, or one with a NUL in it, cannot be taken
//   whole, and a shorter one would name another folder: the user keeps its identifier and
//   name but gets no directory;
// - a user without a usable directory (see IsUsableUser) is not selected, so nothing is ever
//   staged outside the Palm Desktop directory; the Users page still shows its name.
bool ReadRecord(const uint8_t* data, uint32_t size, uint32_t* at, HotSyncUser* user) {
  uint64_t r = *at;
  if (r + 5 > size) return false;  // identifier and L1
  int32_t nameLength = LengthAt(data, static_cast<uint32_t>(r + 4));
  if (nameLength < 0) return false;
  uint64_t name = r + 5;
  if (name + nameLength + 1 > size) return false;  // the name and L2
  int32_t directoryLength = LengthAt(data, static_cast<uint32_t>(name + nameLength));
  if (directoryLength < 0) return false;
  uint64_t directory = name + nameLength + 1;
  uint64_t end = directory + directoryLength;
  if (end > size) return false;

  HotSyncUser read{};
  read.id = ReadLe32(data + r);
  size_t nameCopied = static_cast<size_t>(nameLength);
  if (nameCopied > sizeof read.name - 1) nameCopied = sizeof read.name - 1;
  std::memcpy(read.name, data + name, nameCopied);
  size_t directoryCopied = static_cast<size_t>(directoryLength);
  if (directoryCopied <= sizeof read.directory - 1 &&
      std::memchr(data + directory, 0, directoryCopied) == nullptr) {
    std::memcpy(read.directory, data + directory, directoryCopied);
  }
  read.selected = 1;
  if (!IsUsableUser(read)) {
    std::memset(read.directory, 0, sizeof read.directory);
    read.selected = 0;
  }
  *user = read;
  *at = static_cast<uint32_t>(end);
  return true;
}

// Moves *at just past the first marker that starts at or after it and lies wholly inside
// the file; false when there is none.
bool SkipToNextRecord(const uint8_t* data, uint32_t size, uint32_t* at) {
  for (uint64_t p = *at; p + sizeof kUserRecordMarker <= size; ++p) {
    if (std::memcmp(data + p, kUserRecordMarker, sizeof kUserRecordMarker) == 0) {
      *at = static_cast<uint32_t>(p + sizeof kUserRecordMarker);
      return true;
    }
  }
  return false;
}

// Fills the zeroed users from the file's records, at most count of them; how many it read.
uint16_t ReadRecords(const uint8_t* data, uint32_t size, HotSyncUser* users, uint16_t count) {
  uint32_t at = kUsersFirstRecordOffset;
  uint16_t read = 0;
  while (read < count && ReadRecord(data, size, &at, &users[read])) {
    ++read;
    if (read < count && !SkipToNextRecord(data, size, &at)) break;
  }
  return read;
}

}  // namespace

PalmStatus ReadPalmDesktopDirectory(OpenKey* desktop, PathBuffer* path) {
  OpenKey core;
  if (PalmStatus status = OpenCoreKey(desktop, &core); status != kPalmOk) return status;
  if (!ReadPathValue(core.get(), kPathValue, path)) return kPalmNoDesktopPath;
  return IsFullPath(path->c_str()) ? kPalmOk : kPalmNoDesktopKey;
}

PalmStatus ReadUserList(UserList* list) {
  OpenKey desktop;
  PathBuffer path;
  if (PalmStatus status = ReadPalmDesktopDirectory(&desktop, &path); status != kPalmOk) {
    return status;
  }
  // The value as it stands, a trailing '\' or not. A path that would be cut names another
  // file, so it is not opened at all.
  if (!path.AppendChar('\\') || !path.Append(kUsersFileName)) return kPalmUsersNotOpened;

  // No sharing: while Palm Desktop has the file open it may be half written.
  OpenFile file(platform::OpenInputFileExclusive(path.c_str()));
  if (file.get() == platform::kNoHandle) return kPalmUsersNotOpened;
  uint32_t size = 0;
  if (!platform::QueryFileSize(file.get(), &size)) return kPalmUsersNotRead;
  // A file without the two bytes of the user count is not a user list.
  if (size < kUsersCountOffset + 2) return kPalmUsersNotRead;
  Allocation contents(platform::AllocateMemory(size));
  if (contents.get() == nullptr) return kPalmNoMemory;
  uint32_t got = 0;
  if (!platform::ReadBytes(file.get(), contents.get(), size, &got) || got != size) {
    return kPalmUsersNotRead;
  }
  const uint8_t* data = static_cast<const uint8_t*>(contents.get());

  // However large the count, the array stays within 65535 records. A count the file cannot
  // hold lists only the records it does hold: a blank user is no one to stage files for.
  uint16_t count =
      static_cast<uint16_t>(data[kUsersCountOffset] | data[kUsersCountOffset + 1] << 8);
  size_t bytes = sizeof(HotSyncUser) * count;
  Allocation users(count != 0 ? platform::AllocateMemory(bytes) : nullptr);
  if (count != 0) {
    if (users.get() == nullptr) return kPalmNoMemory;
    std::memset(users.get(), 0, bytes);
  }
  uint16_t read = ReadRecords(data, size, static_cast<HotSyncUser*>(users.get()), count);

  list->users = read != 0 ? static_cast<HotSyncUser*>(users.Release()) : nullptr;
  list->count = read;
  return kPalmOk;
}

void ReleaseUserList(UserList* list) {
  platform::FreeMemory(list->users);
  list->users = nullptr;
  list->count = 0;
}

bool IsUsableUser(const HotSyncUser& user) {
  // Unterminated, the field holds a cut name; terminated, it must name one folder right in
  // the Palm Desktop directory: no separator, drive, "..", device or trailing dot or blank.
  return std::memchr(user.directory, '\0', sizeof user.directory) != nullptr &&
         IsPlainName(user.directory);
}

bool HasUsableUser(const UserList& list) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (IsUsableUser(list.users[i])) return true;
  }
  return false;
}

const char* GetHotSyncPath() {
  OpenKey desktop;
  OpenKey core;
  if (OpenCoreKey(&desktop, &core) != kPalmOk) {
    hotSyncPath.Clear();
    return nullptr;
  }
  return ReadPathValue(core.get(), kHotSyncPathValue, &hotSyncPath) ? hotSyncPath.c_str() : nullptr;
}

const char* GetHotSyncDirectory() {
  const char* path = GetHotSyncPath();
  if (path == nullptr) {
    hotSyncDirectory.Clear();
    return nullptr;
  }
  DriveAndDirectoryOf(path, &hotSyncDirectory);
  return hotSyncDirectory.c_str();
}

void DriveAndDirectoryOf(const char* path, PathBuffer* out) {
  out->Clear();
  size_t start = 0;
  if (path[0] != '\0' && path[1] == ':') {
    out->AppendChar(path[0]);
    out->AppendChar(':');
    start = 2;
  }
  size_t end = start;  // one past the last separator
  for (size_t i = start; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/') end = i + 1;
  }
  for (size_t i = start; i < end; ++i) out->AppendChar(path[i]);
}

}  // namespace engine
