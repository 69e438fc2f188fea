#include "tests/unit/support/palm_desktop_fixture.h"

#include <iterator>

#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"

namespace testing_support {

std::string PalmCoreKey() {
  return std::string(engine::kPalmDesktopKey) + "\\" + engine::kCoreSubkey;
}

std::string PalmCoreKeyPrintable() { return "HKEY_CURRENT_USER\\" + PalmCoreKey(); }

void InstallPalmDesktop(const std::string& directory, const std::string& hotSyncPath) {
  sim::World& world = sim::TheWorld();
  world.AddDirectory(directory);
  world.registry.SetString(engine::kPalmDesktopRoot, PalmCoreKey(), engine::kPathValue, directory);
  world.registry.SetString(engine::kPalmDesktopRoot, PalmCoreKey(), engine::kHotSyncPathValue,
                           hotSyncPath);
}

uint32_t RunPalmDesktop(const sim::Reply& reply) {
  sim::World& world = sim::TheWorld();
  world.AddProgram(kPalmDesktopProgram,
                   {engine::kPalmDesktopWindowClass, {{engine::kPalmDesktopMessage, reply}}});
  return world.programs.Run(kPalmDesktopProgram);
}

sim::Reply PalmDesktopReply() { return {.value = engine::kPalmDesktopMessage}; }

sim::Reply HotSyncManagerReply() {
  return {.value = engine::kHotSyncManagerMessage, .endsProcessAfterMs = 100};
}

void AddHotSyncManager(const std::string& path, const sim::Reply& reply) {
  sim::TheWorld().AddProgram(
      path, {engine::kHotSyncManagerWindowClass, {{engine::kHotSyncManagerMessage, reply}}});
}

uint32_t RunHotSyncManager(const std::string& path, const sim::Reply& reply) {
  AddHotSyncManager(path, reply);
  return sim::TheWorld().programs.Run(path);
}

void WriteUsersDat(const Bytes& bytes, const std::string& directory) {
  sim::TheWorld().AddFile(directory + "\\" + engine::kUsersFileName, bytes);
}

UsersDat::UsersDat(uint16_t count) {
  Byte(static_cast<uint8_t>(count)).Byte(static_cast<uint8_t>(count >> 8));
  // Recognisable filler, so that a record read from the wrong offset shows.
  while (bytes_.size() < engine::kUsersFirstRecordOffset) Byte(0xEE);
}

UsersDat& UsersDat::Id(uint32_t id) {
  for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(id >> shift));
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

UsersDat& UsersDat::Record(uint32_t id, const std::string& name, const std::string& directory) {
  return Id(id)
      .Byte(static_cast<uint8_t>(name.size()))
      .Text(name)
      .Byte(static_cast<uint8_t>(directory.size()))
      .Text(directory);
}

UsersDat& UsersDat::Filler() { return Raw({0x00, 0x00, 0x01, 0x00, 0x5A, 0x00, 0x00, 0x01}); }

Bytes UsersDatOf(const std::vector<PalmUserRecord>& users) {
  UsersDat file(static_cast<uint16_t>(users.size()));
  for (size_t i = 0; i < users.size(); ++i) {
    if (i != 0) file.Filler().Marker();
    file.Record(users[i].id, users[i].name, users[i].directory);
  }
  return file.bytes();
}

}  // namespace testing_support
