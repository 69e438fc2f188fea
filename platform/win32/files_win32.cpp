// The real Windows behind the file calls only the engine makes. A unit of its own: the
// launcher links platform_win32.cpp, and every call named there is imported whether it is
// used or not, so these would cost the launcher's image their import entries.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

static Handle FromWin(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : h; }

Handle OpenInputFileExclusive(const char* path) {
  return FromWin(
      CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

Handle OpenExistingOutputFile(const char* path) {
  return FromWin(
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

Handle CreateNewOutputFile(const char* path) {
  return FromWin(
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool SeekToEnd(Handle file) {
  LONG high = 0;
  DWORD low = SetFilePointer(file, 0, &high, FILE_END);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

static FileTime FromWin(const FILETIME& ft) {
  return (static_cast<FileTime>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

bool FindFile(const char* path, FoundFile* found) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path, &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  found->attributes = data.dwFileAttributes;
  found->creationTime = FromWin(data.ftCreationTime);
  found->lastAccessTime = FromWin(data.ftLastAccessTime);
  found->lastWriteTime = FromWin(data.ftLastWriteTime);
  return true;
}

uint32_t QueryAttributes(const char* path) { return GetFileAttributesA(path); }

bool CopyFileReplacing(const char* source, const char* target) {
  return CopyFileA(source, target, FALSE) != 0;
}

bool RemoveFolder(const char* path) { return RemoveDirectoryA(path) != 0; }

uint32_t SystemFolderPath(char* buffer, uint32_t capacity) {
  return GetSystemDirectoryA(buffer, capacity);
}

uint32_t WindowsFolderPath(char* buffer, uint32_t capacity) {
  return GetWindowsDirectoryA(buffer, capacity);
}

uint32_t FullPathName(const char* path, char* buffer) {
  DWORD length = GetFullPathNameA(path, kMaxPath, buffer, nullptr);
  return length < kMaxPath ? length : 0;
}

uint32_t LongPathName(const char* path, char* buffer) {
  DWORD length = GetLongPathNameA(path, buffer, kMaxPath);
  return length < kMaxPath ? length : 0;
}

}  // namespace platform
