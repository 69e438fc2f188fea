// The engine keeps texts as single bytes in the Windows ANSI code page; recipes are UTF-8.
// Texts are carried across in Windows-1252, the Western European code page.
#pragma once
#include <optional>
#include <string>

namespace pack {

// The Windows-1252 bytes of UTF-8 text; nothing when it is not UTF-8 or holds a character
// the code page lacks (*missing then holds that character in UTF-8, or is empty for bytes
// that are not UTF-8).
std::optional<std::string> ToWindows1252(const std::string& utf8, std::string* missing);

// The UTF-8 text of Windows-1252 bytes; nothing for a byte the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<std::string> FromWindows1252(const std::string& bytes);

}  // namespace pack
