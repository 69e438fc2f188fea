#include "tools/pack/windows_1252.h"

#include <cstdint>

namespace pack {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page defines none. The other bytes
// are the Unicode characters of the same number.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> ByteOf(uint32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<char>(character);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == character) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

void AppendUtf8(std::string* out, uint32_t character) {
  if (character < 0x80) {
    *out += static_cast<char>(character);
  } else if (character < 0x800) {
    *out += static_cast<char>(0xC0 | character >> 6);
    *out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | character >> 12);
    *out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// The character at text[*at] and the number of its bytes; nothing when it is not UTF-8.
std::optional<uint32_t> NextCharacter(const std::string& text, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  *length = lead < 0x80             ? 1
            : (lead & 0xE0) == 0xC0 ? 2
            : (lead & 0xF0) == 0xE0 ? 3
            : (lead & 0xF8) == 0xF0 ? 4
                                    : 0;
  if (*length == 0 || at + *length > text.size()) return std::nullopt;
  uint32_t character = *length == 1 ? lead : lead & (0x7F >> *length);
  for (size_t i = 1; i < *length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    character = character << 6 | (byte(at + i) & 0x3F);
  }
  // The shortest form only: a longer one could hide a quote or a line break.
  constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[*length]) return std::nullopt;
  return character;
}

}  // namespace

std::optional<std::string> ToWindows1252(const std::string& utf8, std::string* missing) {
  std::string bytes;
  for (size_t at = 0, length = 0; at < utf8.size(); at += length) {
    std::optional<uint32_t> character = NextCharacter(utf8, at, &length);
    if (!character) {
      missing->clear();
      return std::nullopt;
    }
    std::optional<char> byte = ByteOf(*character);
    if (!byte) {
      *missing = utf8.substr(at, length);
      return std::nullopt;
    }
    bytes += *byte;
  }
  return bytes;
}

std::optional<std::string> FromWindows1252(const std::string& bytes) {
  std::string utf8;
  for (char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    const uint32_t character = byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
    if (character == 0) return std::nullopt;
    AppendUtf8(&utf8, character);
  }
  return utf8;
}

}  // namespace pack
