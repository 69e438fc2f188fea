// Lays a Palm Desktop installation into the current Windows (a Wine prefix in the tests) from
// a small description, or removes one laid out before. A console program:
//
//   palm_setup install DESCRIPTION   remove what the description names, then lay it out anew
//   palm_setup remove DESCRIPTION    remove what the description names
//
// The description is a text file of NAME=VALUE lines; blank lines and lines starting with
// '#' are skipped:
//
//   directory=C:\Palm                  the Palm Desktop directory (required)
//   hotsync=C:\Palm\HotSync.exe        where HotSync Manager lies (required)
//   hotsync-program=Z:\...\hotsync_standin.exe
//                                      copied to the hotsync path (optional)
//   user=1001,Ann Smith,SmithA         identifier (decimal or 0x hexadecimal), name, folder;
//                                      one line per user, in the order of users.dat
//
// Laid out: HKEY_CURRENT_USER "Software\U.S. Robotics\Pilot Desktop" with "Core" ("Path" and
// "HotSyncPath", REG_SZ) and an empty "HotSync Manager"; the directory with one folder per
// user and users.dat; the HotSync program when one is given; and HKEY_LOCAL_MACHINE's
// SharedDLLs key, which a new Wine prefix lacks and every Windows has.
//
// Removed: the whole Pilot Desktop key (conduits and Install flags included) and every folder
// the tool laid out (the directory, and the HotSync program's folder when it copied one),
// recognised by the copy of the description it leaves in each. A non-empty folder without
// that copy makes the tool refuse before it removes anything. SharedDLLs stays.
//
// Exit codes: 0 done, 1 failed (the reason on standard error), 2 usage or a bad description.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/install/file_copy.h"
#include "engine/palm/palm_desktop.h"
#include "tests/shared/users_dat.h"

namespace {

using testing_support::PalmUserRecord;

// Left in every folder the tool lays out; holds the description it was made from.
constexpr char kLayoutMarkerName[] = "palm_setup.txt";
// The length byte in front of a name is read as a signed 8-bit number.
constexpr size_t kLongestName = 127;

struct Description {
  std::string text;
  std::string directory;
  std::string hotSyncPath;
  std::string hotSyncProgram;
  std::vector<PalmUserRecord> users;
};

HKEY PalmDesktopRoot() { return reinterpret_cast<HKEY>(engine::kPalmDesktopRoot); }

std::string Join(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// The folder part of a path: everything before its last backslash.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "palm_setup: %s: %s\n", what, detail.c_str());
  return false;
}

// ---- the description ------------------------------------------------------------------------

bool ReadText(const char* path, std::string* text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, count);
  bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// "ID,NAME,FOLDER": the name runs from the first comma to the last, so it may hold commas.
bool ParseUser(const std::string& value, PalmUserRecord* user) {
  size_t first = value.find(',');
  size_t last = value.rfind(',');
  if (first == std::string::npos || first == last) return false;
  std::string id = value.substr(0, first);
  char* end = nullptr;
  user->id = static_cast<uint32_t>(std::strtoul(id.c_str(), &end, 0));
  user->name = value.substr(first + 1, last - first - 1);
  user->directory = value.substr(last + 1);
  return !id.empty() && *end == '\0' && !user->directory.empty() &&
         user->name.size() <= kLongestName && user->directory.size() <= kLongestName;
}

bool ParseLine(const std::string& line, Description* description) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  std::string name = line.substr(0, equals);
  std::string value = line.substr(equals + 1);
  if (name == "directory") {
    description->directory = value;
  } else if (name == "hotsync") {
    description->hotSyncPath = value;
  } else if (name == "hotsync-program") {
    description->hotSyncProgram = value;
  } else if (name == "user") {
    PalmUserRecord user;
    if (!ParseUser(value, &user)) return false;
    description->users.push_back(user);
  } else {
    return false;
  }
  return true;
}

bool ReadDescription(const char* path, Description* description) {
  if (!ReadText(path, &description->text)) return Fail("cannot read", path);
  size_t start = 0;
  while (start < description->text.size()) {
    size_t end = description->text.find('\n', start);
    if (end == std::string::npos) end = description->text.size();
    std::string line = description->text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (!ParseLine(line, description)) return Fail("bad description line", line);
  }
  if (description->directory.empty() || description->hotSyncPath.empty())
    return Fail("the description needs", "directory= and hotsync=");
  return true;
}

// ---- folders --------------------------------------------------------------------------------

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DeleteTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(Join(folder, "*").c_str(), &entry);
  bool ok = true;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = Join(folder, name);
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ok = ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                ? DeleteTree(path)
                : DeleteFileA(path.c_str()) != 0) &&
           ok;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  return RemoveDirectoryA(folder.c_str()) != 0 && ok;
}

bool HasLayoutMarker(const std::string& folder) {
  return GetFileAttributesA(Join(folder, kLayoutMarkerName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsEmptyFolder(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(Join(folder, "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    std::string name = entry.cFileName;
    empty = name == "." || name == "..";
  } while (empty && FindNextFileA(search, &entry));
  FindClose(search);
  return empty;
}

// A folder this tool laid out goes whole; any other folder only when it is empty, so a
// description that names a folder of something else cannot wipe it.
bool MayRemoveFolder(const std::string& folder) {
  if (!IsDirectory(folder) || HasLayoutMarker(folder) || IsEmptyFolder(folder)) return true;
  return Fail("not laid out by palm_setup, left alone", folder);
}

bool RemoveFolder(const std::string& folder) {
  if (!IsDirectory(folder) || DeleteTree(folder)) return true;
  return Fail("cannot remove", folder);
}

// Makes the folder and every missing one above it.
bool MakeFolders(const std::string& folder) {
  if (folder.empty() || IsDirectory(folder)) return true;
  return MakeFolders(FolderOf(folder)) && CreateDirectoryA(folder.c_str(), nullptr) != 0;
}

bool WriteFileBytes(const std::string& path, const void* bytes, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

bool MakeLaidOutFolder(const std::string& folder, const Description& description) {
  if (!MakeFolders(folder)) return Fail("cannot create", folder);
  std::string marker = Join(folder, kLayoutMarkerName);
  if (!WriteFileBytes(marker, description.text.data(), description.text.size()))
    return Fail("cannot write", marker);
  return true;
}

// ---- registry -------------------------------------------------------------------------------

bool MakeKey(HKEY root, const std::string& path, HKEY* key) {
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key, nullptr) ==
      ERROR_SUCCESS)
    return true;
  return Fail("cannot create key", path);
}

bool SetString(HKEY key, const char* name, const std::string& text) {
  if (RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS)
    return true;
  return Fail("cannot set value", name);
}

bool MakeEmptyKey(HKEY root, const std::string& path) {
  HKEY key;
  if (!MakeKey(root, path, &key)) return false;
  RegCloseKey(key);
  return true;
}

bool WritePalmDesktopKey(const Description& description) {
  HKEY core;
  if (!MakeKey(PalmDesktopRoot(), Join(engine::kPalmDesktopKey, engine::kCoreSubkey), &core))
    return false;
  bool ok = SetString(core, engine::kPathValue, description.directory) &&
            SetString(core, engine::kHotSyncPathValue, description.hotSyncPath);
  RegCloseKey(core);
  return ok &&
         MakeEmptyKey(PalmDesktopRoot(),
                      Join(engine::kPalmDesktopKey, engine::kHotSyncManagerSubkey)) &&
         MakeEmptyKey(HKEY_LOCAL_MACHINE, engine::kSharedCountKey);
}

// ---- the two commands -----------------------------------------------------------------------

bool CopiesHotSyncProgram(const Description& description) {
  return !description.hotSyncProgram.empty();
}

// The folders a layout of this description occupies.
std::vector<std::string> LaidOutFolders(const Description& description) {
  std::vector<std::string> folders = {description.directory};
  if (CopiesHotSyncProgram(description)) folders.push_back(FolderOf(description.hotSyncPath));
  return folders;
}

// Nothing is removed unless every folder may go.
bool Remove(const Description& description) {
  std::vector<std::string> folders = LaidOutFolders(description);
  for (const std::string& folder : folders)
    if (!MayRemoveFolder(folder)) return false;
  LONG deleted = RegDeleteTreeA(PalmDesktopRoot(), engine::kPalmDesktopKey);
  if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND)
    return Fail("cannot delete key", engine::kPalmDesktopKey);
  for (const std::string& folder : folders)
    if (!RemoveFolder(folder)) return false;
  return true;
}

bool LayOutUsers(const Description& description) {
  for (const PalmUserRecord& user : description.users) {
    std::string folder = Join(description.directory, user.directory);
    if (!MakeFolders(folder)) return Fail("cannot create", folder);
  }
  testing_support::Bytes usersDat = testing_support::UsersDatOf(description.users);
  std::string path = Join(description.directory, engine::kUsersFileName);
  if (!WriteFileBytes(path, usersDat.data(), usersDat.size())) return Fail("cannot write", path);
  return true;
}

bool LayOutHotSyncProgram(const Description& description) {
  if (!CopiesHotSyncProgram(description)) return true;
  if (!MakeLaidOutFolder(FolderOf(description.hotSyncPath), description)) return false;
  if (CopyFileA(description.hotSyncProgram.c_str(), description.hotSyncPath.c_str(), FALSE))
    return true;
  return Fail("cannot copy the HotSync program to", description.hotSyncPath);
}

bool Install(const Description& description) {
  return Remove(description) && MakeLaidOutFolder(description.directory, description) &&
         LayOutUsers(description) && LayOutHotSyncProgram(description) &&
         WritePalmDesktopKey(description);
}

int Usage() {
  std::fprintf(stderr, "usage: palm_setup install|remove DESCRIPTION\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  bool install = std::strcmp(argv[1], "install") == 0;
  if (!install && std::strcmp(argv[1], "remove") != 0) return Usage();
  Description description;
  if (!ReadDescription(argv[2], &description)) return 2;
  return (install ? Install(description) : Remove(description)) ? 0 : 1;
}
