// The Palm Desktop installation as the engine finds it: its HotSync users, read once from
// users.dat at start-up, and where the HotSync Manager program lives.
#pragma once
#include <cstdint>

#include "engine/base/registry_values.h"
#include "platform/fixed_string.h"

namespace engine {

// The status codes of the Palm Desktop operations; 6 is not used.
enum PalmStatus : int32_t {
  kPalmOk = 0,
  kPalmNoDesktopKey = 1,         // the Palm Desktop key cannot be opened
  kPalmNoDesktopPath = 2,        // its "Core" subkey or the "Path" value cannot be read
  kPalmUsersNotOpened = 3,       // users.dat cannot be opened for reading
  kPalmNoMemory = 4,             // no memory for the file contents or the user array
  kPalmUsersNotRead = 5,         // users.dat could not be read whole
  kPalmBadArguments = 7,         // bad arguments
  kPalmNoHotSyncManagerKey = 8,  // the "HotSync Manager" subkey cannot be opened
  kPalmNotStaged = 9,            // the Install folder cannot be made or the file copied into it
  kPalmInstallFlagNotSet = 10,   // the user's Install flag cannot be written
  kPalmNoRestart = 11,           // HotSync Manager could not be stopped and started again
};

// One HotSync user, as read from users.dat.
struct HotSyncUser {
  uint32_t id;        // HotSync user identifier, as the file has it
  char name[21];      // at most 20 characters, NUL-terminated
  char directory[8];  // the user's folder in the Palm Desktop directory, or empty: unusable
  uint8_t selected;   // 1 when the user is to receive the handheld files
};

// Every user of the Palm Desktop installation. users is null exactly when count is 0.
struct UserList {
  HotSyncUser* users = nullptr;
  uint16_t count = 0;

  // The user at index, or nullptr outside the list.
  HotSyncUser* At(int32_t index) { return index >= 0 && index < count ? &users[index] : nullptr; }
  const HotSyncUser* At(int32_t index) const {
    return index >= 0 && index < count ? &users[index] : nullptr;
  }
};

// The engine's HotSync users: read once at start-up when there are handheld files to stage;
// the Users page sets their selected flags, the staging walk reads them.
extern constinit UserList gUserList;

// Opens the Palm Desktop key into *desktop and reads the Palm Desktop directory, its Core
// "Path" value, into *path: kPalmOk; kPalmNoDesktopPath when Core or Path cannot be read; or
// kPalmNoDesktopKey when the key is missing, and also when Path is empty or not absolute (no
// drive and root, no share): taken as it stands, it would be found from the installer's
// current folder, so it counts as no Palm Desktop.
PalmStatus ReadPalmDesktopDirectory(OpenKey* desktop, PathBuffer* path);

// Finds Palm Desktop through the registry and reads its users.dat. On kPalmOk *list holds
// the new list (every usable user selected); it is the caller's from then on. It holds the
// records the file holds whole, in file order, and no more: at most the file's count, fewer
// when the records end or break off before it. On any other status *list is left as it was
// and nothing stays allocated or open.
PalmStatus ReadUserList(UserList* list);
// Frees a list ReadUserList handed over and empties it.
void ReleaseUserList(UserList* list);

// Whether files may be staged for the user: the directory names one folder directly in the
// Palm Desktop directory (terminated within its field, and a plain name: not empty, no path
// separator or drive colon, no device such as NUL or COM1.txt, nothing Windows would alter
// or refuse in a folder name).
bool IsUsableUser(const HotSyncUser& user);
// Whether any user of the list is usable.
bool HasUsableUser(const UserList& list);

// The "HotSyncPath" value (the HotSync Manager program), or nullptr when it cannot be read.
// The text lives in one engine-wide buffer that every call overwrites.
const char* GetHotSyncPath();
// The drive and directory of the HotSync path, ending in its last '\' or '/' (the drive alone,
// or an empty text, when it has neither), or nullptr when GetHotSyncPath gives nullptr. The
// text lives in a second engine-wide buffer that every call overwrites.
const char* GetHotSyncDirectory();

// The drive and directory of path as the C library's path splitter gives them: the first two
// characters when the second is ':', then everything up to and including the last '\' or '/'.
void DriveAndDirectoryOf(const char* path, PathBuffer* out);

}  // namespace engine
