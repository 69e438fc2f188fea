/*
 * Builds users.dat images byte by byte. UsersDat keeps one growing byte vector: the constructor
 * writes the count and the filler up to the first record, and each appender pushes bytes and
 * returns *this so calls can be chained. Record, Filler and Marker are built from the primitive
 * appenders. UsersDatOf chains them in the order a real file uses.
 */
#include "tests/shared/users_dat.h"

#include <iterator>

#include "engine/palm/palm_desktop.h"
#include "platform/little_endian.h"

namespace testing_support {

UsersDat::UsersDat(uint16_t count) {
  // The count is written low byte first, so a count of 258 becomes 02 01.
  Byte(static_cast<uint8_t>(count)).Byte(static_cast<uint8_t>(count >> 8));
  // Recognisable filler, so that a record read from the wrong offset shows.
  while (bytes_.size() < engine::kUsersFirstRecordOffset) Byte(0xEE);
}

UsersDat& UsersDat::Id(uint32_t id) {
  uint8_t bytes[4];
  WriteLe32(id, bytes);
  bytes_.insert(bytes_.end(), std::begin(bytes), std::end(bytes));
  return *this;
}

UsersDat& UsersDat::Byte(uint8_t byte) {
  bytes_.push_back(byte);
  return *this;
}

UsersDat& UsersDat::Text(const std::string& text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

UsersDat& UsersDat::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

UsersDat& UsersDat::Marker() {
  bytes_.insert(bytes_.end(), std::begin(engine::kUserRecordMarker),
                std::end(engine::kUserRecordMarker));
  return *this;
}

// Each length byte is the size cast to eight bits, so it describes the string only for names of up
// to 255 characters.
UsersDat& UsersDat::Record(uint32_t id, const std::string& name, const std::string& directory) {
  return Id(id)
      .Byte(static_cast<uint8_t>(name.size()))
      .Text(name)
      .Byte(static_cast<uint8_t>(directory.size()))
      .Text(directory);
}

UsersDat& UsersDat::Filler() { return Raw({0x00, 0x00, 0x01, 0x00, 0x5A, 0x00, 0x00, 0x01}); }

Bytes UsersDatOf(const std::vector<PalmUserRecord>& users) {
  // The user count is cast to 16 bits to fit the header.
  UsersDat file(static_cast<uint16_t>(users.size()));
  for (size_t i = 0; i < users.size(); ++i) {
    // Filler and a marker come before every record except the first, so the first record begins
    // exactly at the first-record offset. Two users give: header, record, filler, marker, record.
    if (i != 0) file.Filler().Marker();
    file.Record(users[i].id, users[i].name, users[i].directory);
  }
  return file.bytes();
}

}  // namespace testing_support
