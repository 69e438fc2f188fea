/*
 * Tells from a PE image's headers whether it is a 32-bit x86 library, and whether its export name
 * table lists a given name. Every read goes through Bytes, which returns nothing for any offset
 * outside the image, so cut-short headers end a check rather than reading past the buffer.
 * ReadHeaders locates the COFF and optional headers, and InspectImage classifies the image from
 * them. ExportsFunction maps export-table addresses to file offsets through the section table.
 */
#include "tools/pack/pe_image.h"

#include <algorithm>
#include <optional>

namespace pack {

namespace {

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kCharacteristicDll = 0x2000;
constexpr uint16_t kMagicPe32 = 0x010B;
constexpr uint32_t kSectionHeaderSize = 40;
// The most sections the Windows loader takes; also keeps a forged table from costing time.
constexpr uint32_t kMostSections = 96;

// Little-endian reads that answer nothing outside the bytes.
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::optional<uint32_t> Read(uint64_t offset, int width) const {
    // Compares the remaining length rather than offset + width, so a huge offset cannot wrap
    // around.
    if (offset > bytes_.size() || bytes_.size() - offset < static_cast<uint64_t>(width)) {
      return std::nullopt;
    }
    uint32_t value = 0;
    // Builds the value from its highest byte down, so the bytes 4C 01 read as 0x014C.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes_[offset + i];
    return value;
  }
  std::optional<uint32_t> U16(uint64_t offset) const { return Read(offset, 2); }
  std::optional<uint32_t> U32(uint64_t offset) const { return Read(offset, 4); }

  // Whether a zero-terminated name lies at offset.
  bool NameAt(uint64_t offset, const std::string& name) const {
    // Needs room for the name and its terminating zero, hence <= rather than <.
    if (offset > bytes_.size() || bytes_.size() - offset <= name.size()) return false;
    return std::equal(name.begin(), name.end(), bytes_.begin() + static_cast<int64_t>(offset)) &&
           bytes_[offset + name.size()] == 0;
  }

 private:
  std::span<const uint8_t> bytes_;
};

struct Headers {
  uint64_t coff = 0;      // the file header, after "PE\0\0"
  uint64_t optional = 0;  // the optional header
  uint32_t machine = 0;
  uint32_t characteristics = 0;
  uint32_t magic = 0;
};

std::optional<Headers> ReadHeaders(const Bytes& bytes, std::string* why) {
  // An unreadable word compares unequal to any value, so a file under two bytes also fails here.
  if (bytes.U16(0) != 0x5A4D) {
    *why = "it does not start with MZ";
    return std::nullopt;
  }
  std::optional<uint32_t> peOffset = bytes.U32(0x3C);
  if (!peOffset || bytes.U32(*peOffset) != 0x00004550) {
    *why = "it has no PE header";
    return std::nullopt;
  }
  Headers h;
  // The COFF header follows the four-byte "PE\0\0" signature and is 20 bytes long, so the optional
  // header begins 24 bytes past the signature.
  h.coff = uint64_t{*peOffset} + 4;
  h.optional = h.coff + 20;
  std::optional<uint32_t> machine = bytes.U16(h.coff);
  std::optional<uint32_t> characteristics = bytes.U16(h.coff + 18);
  std::optional<uint32_t> magic = bytes.U16(h.optional);
  if (!machine || !characteristics || !magic) {
    *why = "its headers are cut short";
    return std::nullopt;
  }
  h.machine = *machine;
  h.characteristics = *characteristics;
  h.magic = *magic;
  return h;
}

// The file offset of a relative virtual address, through the section table.
std::optional<uint64_t> FileOffset(const Bytes& bytes, const Headers& h, uint32_t rva) {
  std::optional<uint32_t> sections = bytes.U16(h.coff + 2);
  std::optional<uint32_t> optionalSize = bytes.U16(h.coff + 16);
  if (!sections || !optionalSize) return std::nullopt;
  const uint64_t table = h.optional + *optionalSize;
  for (uint32_t i = 0; i < std::min(*sections, kMostSections); ++i) {
    const uint64_t header = table + uint64_t{i} * kSectionHeaderSize;
    std::optional<uint32_t> address = bytes.U32(header + 12);
    std::optional<uint32_t> rawSize = bytes.U32(header + 16);
    std::optional<uint32_t> rawOffset = bytes.U32(header + 20);
    if (!address || !rawSize || !rawOffset) return std::nullopt;
    // An address maps only inside a section's raw data. An RVA in a section's virtual tail, with
    // no bytes in the file, gives nothing.
    if (rva >= *address && rva - *address < *rawSize)
      return uint64_t{*rawOffset} + (rva - *address);
  }
  return std::nullopt;
}

}  // namespace

ImageFacts InspectImage(std::span<const uint8_t> image) {
  Bytes bytes(image);
  ImageFacts facts;
  std::optional<Headers> h = ReadHeaders(bytes, &facts.notLibrary);
  if (!h) return facts;
  // x64 is tested first to get its own message; any other machine, or a non-PE32 magic, falls to
  // the next test.
  if (h->machine == kMachineAmd64) {
    facts.notLibrary = "it is a 64-bit (x64) image";
  } else if (h->machine != kMachineI386 || h->magic != kMagicPe32) {
    facts.notLibrary = "it is not a 32-bit x86 image";
  } else if ((h->characteristics & kCharacteristicDll) == 0) {
    facts.notLibrary = "it is a program, not a library";
  } else {
    facts.library32 = true;
  }
  return facts;
}

bool ExportsFunction(std::span<const uint8_t> image, const std::string& name) {
  if (!InspectImage(image).library32) return false;
  Bytes bytes(image);
  std::string ignored;
  // InspectImage has just read these headers successfully, so h holds a value.
  std::optional<Headers> h = ReadHeaders(bytes, &ignored);
  // PE32: the data directories' count at 92, the export directory first at 96.
  std::optional<uint32_t> directories = bytes.U32(h->optional + 92);
  std::optional<uint32_t> exportRva = bytes.U32(h->optional + 96);
  if (!directories || *directories == 0 || !exportRva || *exportRva == 0) return false;
  std::optional<uint64_t> table = FileOffset(bytes, *h, *exportRva);
  if (!table) return false;
  // In the export directory, the count of names is at 24 and the RVA of the name pointer table is
  // at 32.
  std::optional<uint32_t> count = bytes.U32(*table + 24);
  std::optional<uint32_t> namesRva = bytes.U32(*table + 32);
  if (!count || !namesRva) return false;
  std::optional<uint64_t> names = FileOffset(bytes, *h, *namesRva);
  // When the names table cannot be mapped, the loop does not run and the answer is false.
  for (uint32_t i = 0; names && i < *count; ++i) {
    std::optional<uint32_t> nameRva = bytes.U32(*names + uint64_t{i} * 4);
    if (!nameRva) return false;  // the table runs past the file
    std::optional<uint64_t> at = FileOffset(bytes, *h, *nameRva);
    // A name pointer that maps nowhere is skipped rather than ending the search. A match needs the
    // exact, case-sensitive name.
    if (at && bytes.NameAt(*at, name)) return true;
  }
  return false;
}

}  // namespace pack
