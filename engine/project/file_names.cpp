#include "engine/project/file_names.h"

#include <cstddef>
#include <cstring>

namespace engine {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text[0..length) spells word (upper case) in any case.
bool Spells(const char* text, size_t length, const char* word) {
  size_t i = 0;
  for (; i < length && word[i] != '\0'; ++i) {
    if (Upper(text[i]) != word[i]) return false;
  }
  return i == length && word[i] == '\0';
}

// Windows takes the part before the first dot, blanks at its end dropped, for the device.
bool IsDeviceName(const char* name, size_t length) {
  size_t base = 0;
  while (base < length && name[base] != '.') ++base;
  while (base > 0 && name[base - 1] == ' ') --base;
  static constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (Spells(name, base, device)) return true;
  }
  if (base != 4 || !(Spells(name, 3, "COM") || Spells(name, 3, "LPT"))) return false;
  unsigned char number = static_cast<unsigned char>(name[3]);
  // The superscripts 1, 2 and 3 of the Windows code page name ports too.
  return (number >= '0' && number <= '9') || number == 0xB9 || number == 0xB2 || number == 0xB3;
}

bool IsPlainName(const char* name, size_t length) {
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  char last = name[length - 1];
  return last != '.' && last != ' ' && !IsDeviceName(name, length);
}

}  // namespace

bool IsPlainName(const char* name) { return IsPlainName(name, std::strlen(name)); }

bool IsSubFolderPath(const char* path) {
  if (*path == '\0') return true;
  for (const char* part = path;;) {
    const char* end = part;
    while (*end != '\0' && *end != '\\') ++end;
    if (!IsPlainName(part, static_cast<size_t>(end - part))) return false;
    if (*end == '\0') return true;
    part = end + 1;
  }
}

}  // namespace engine
