// Lays a Palm Desktop installation into the current Windows (a Wine prefix in the tests) from
// a small description, or removes one laid out before. A console program:
//
//   palm_setup install DESCRIPTION   remove what the description names, then lay it out anew
//   palm_setup remove DESCRIPTION    remove what the description names
//
// The description (directory, HotSync path, HotSync program to copy, users) is read by
// tests/shared/palm_description.h, which the host programs share.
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
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/file_copy.h"
#include "engine/palm/palm_desktop.h"
#include "tests/shared/palm_description.h"
#include "tests/shared/users_dat.h"

namespace {

using testing_support::PalmUserRecord;
using Description = testing_support::PalmDescription;

// Left in every folder the tool lays out; holds the description it was made from.
constexpr char kLayoutMarkerName[] = "palm_setup.txt";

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
  std::string error;
  if (!testing_support::ReadPalmDescription(argv[2], &description, &error)) {
    Fail("description", error);
    return 2;
  }
  return (install ? Install(description) : Remove(description)) ? 0 : 1;
}
