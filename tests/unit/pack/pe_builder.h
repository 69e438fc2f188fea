// For tests: the smallest Windows image the check reads, a PE header, one section and an
// export table naming the given functions.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pack_test {

struct ImageShape {
  uint16_t machine = 0x014C;  // i386
  uint16_t magic = 0x010B;    // PE32
  bool library = true;        // the DLL flag
  std::vector<std::string> exports;
};

// Offsets of the image's parts, for tests that break them.
inline constexpr uint32_t kPeHeader = 0x40;
inline constexpr uint32_t kOptionalHeader = kPeHeader + 24;
inline constexpr uint32_t kSectionTable = kOptionalHeader + 224;
inline constexpr uint32_t kExportTable = 0x200;  // the section's raw data; its address is 0x1000

inline void Put(std::vector<uint8_t>* bytes, uint32_t offset, uint32_t value, int width) {
  if (bytes->size() < offset + width) bytes->resize(offset + width);
  for (int i = 0; i < width; ++i) (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline std::vector<uint8_t> BuildImage(const ImageShape& shape) {
  constexpr uint32_t kSectionAddress = 0x1000;
  std::vector<uint8_t> image(kExportTable);
  Put(&image, 0, 0x5A4D, 2);  // MZ
  Put(&image, 0x3C, kPeHeader, 4);
  Put(&image, kPeHeader, 0x00004550, 4);  // PE\0\0
  Put(&image, kPeHeader + 4, shape.machine, 2);
  Put(&image, kPeHeader + 6, 1, 2);     // one section
  Put(&image, kPeHeader + 20, 224, 2);  // the optional header's size
  Put(&image, kPeHeader + 22, 0x0102 | (shape.library ? 0x2000 : 0), 2);
  Put(&image, kOptionalHeader, shape.magic, 2);
  Put(&image, kOptionalHeader + 92, 16, 4);  // data directories
  Put(&image, kOptionalHeader + 96, kSectionAddress, 4);
  // The export directory, then the name pointers, then the names.
  const uint32_t pointers = kSectionAddress + 40;
  uint32_t name = pointers + 4 * static_cast<uint32_t>(shape.exports.size());
  Put(&image, kExportTable + 24, static_cast<uint32_t>(shape.exports.size()), 4);
  Put(&image, kExportTable + 32, pointers, 4);
  for (size_t i = 0; i < shape.exports.size(); ++i) {
    Put(&image, kExportTable + (pointers - kSectionAddress) + 4 * static_cast<uint32_t>(i), name,
        4);
    for (char c : shape.exports[i] + '\0') {
      Put(&image, kExportTable + (name++ - kSectionAddress), static_cast<uint8_t>(c), 1);
    }
  }
  const uint32_t rawSize = static_cast<uint32_t>(image.size()) - kExportTable;
  Put(&image, kOptionalHeader + 100, rawSize, 4);
  std::memcpy(&image[kSectionTable], ".edata", 6);
  Put(&image, kSectionTable + 8, rawSize, 4);
  Put(&image, kSectionTable + 12, kSectionAddress, 4);
  Put(&image, kSectionTable + 16, rawSize, 4);
  Put(&image, kSectionTable + 20, kExportTable, 4);
  return image;
}

}  // namespace pack_test
