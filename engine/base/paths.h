// The helpers every join of a folder and a name, and every split of a path, goes through.
#pragma once
#include "platform/fixed_string.h"

namespace engine {

// Removes one trailing backslash, if there is one; an empty path stays empty.
template <size_t Capacity>
void StripTrailingBackslash(FixedString<Capacity>& path) {
  size_t length = path.size();
  if (length == 0 || path.c_str()[length - 1] != '\\') return;
  path.buffer()[length - 1] = '\0';
  path.Adopt();
}

// Makes the path end in exactly one backslash (an empty one becomes "\"). False when the
// buffer is full and the backslash did not fit: the path is then left without one, so a
// name joined to it next reads as part of the last folder's name and the caller must stop.
template <size_t Capacity>
bool EnsureTrailingBackslash(FixedString<Capacity>& path) {
  StripTrailingBackslash(path);
  return path.AppendChar('\\');
}

// "<folder>\<name>" with exactly one backslash between them. False when it does not fit:
// the caller must not use a cut path, which would name another file.
template <size_t Capacity>
bool JoinPath(FixedString<Capacity>* out, const char* folder, const char* name) {
  return out->Assign(folder) && EnsureTrailingBackslash(*out) && out->Append(name);
}

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Whether the path is full: a drive letter, a colon and a separator, or a network share
// ("\\server\share"); Windows takes '/' for '\'. Any other path lies below whatever folder
// is current when it is used, and an uninstall started from elsewhere would find nothing it
// names.
inline bool IsFullPath(const char* path) {
  char drive = static_cast<char>(path[0] | 0x20);
  if (drive >= 'a' && drive <= 'z' && path[1] == ':') return IsPathSeparator(path[2]);
  if (!IsPathSeparator(path[0]) || !IsPathSeparator(path[1])) return false;
  const char* share = path + 2;
  if (*share == '\0' || IsPathSeparator(*share)) return false;
  while (*share != '\0' && !IsPathSeparator(*share)) ++share;
  return *share != '\0' && share[1] != '\0' && !IsPathSeparator(share[1]);
}

inline char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text begins with prefix, without regard to case (ASCII letters, as names compare).
inline bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (FoldCase(*text) != FoldCase(*prefix)) return false;
  }
  return true;
}

// Whether two texts are equal without regard to case.
inline bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (FoldCase(*a) != FoldCase(*b)) return false;
  }
  return *a == *b;
}

// The file's name and extension: what follows the path's last '\', '/' or drive colon.
inline const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  return name;
}

}  // namespace engine
