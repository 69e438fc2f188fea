// users.dat, Palm Desktop's list of HotSync users, built byte by byte. Plain C++ on the names
// of engine/palm/palm_desktop.h, so the host tests' fixture and the Wine set-up tool
// (tests/win32/palm_setup.cpp) write one and the same layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// users.dat built field by field, so a test places every byte: the 16-bit count, filler up
// to the first record, then whatever the test appends.
class UsersDat {
 public:
  explicit UsersDat(uint16_t count);
  UsersDat& Id(uint32_t id);  // little-endian
  UsersDat& Byte(uint8_t byte);
  UsersDat& Text(const std::string& text);  // the characters, no terminator
  UsersDat& Raw(const Bytes& bytes);
  UsersDat& Marker();
  // The identifier, then each name with its length byte in front.
  UsersDat& Record(uint32_t id, const std::string& name, const std::string& directory);
  // Bytes a real file has between a record's directory name and the next marker; they hold
  // a near miss of the marker (00 00 01 00).
  UsersDat& Filler();
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

struct PalmUserRecord {
  uint32_t id;
  std::string name;
  std::string directory;
};

// A well-formed file of these users: filler and a marker between records.
Bytes UsersDatOf(const std::vector<PalmUserRecord>& users);

}  // namespace testing_support
