/*
 * Lays out a simulated Palm Desktop install in the shared sim::World for tests: its folder, the
 * Core key's values, programs whose windows answer their messages, and users.dat. Every helper
 * changes the one global world, so what they add lasts until that world is reset.
 * LayOutPalmDescription builds on InstallPalmDesktop and WriteUsersDat.
 */
#include "tests/unit/support/palm_desktop_fixture.h"

#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"

namespace testing_support {

std::string PalmCoreKey() {
  // The root is passed separately to registry calls, so this path holds only the subkeys joined by
  // a backslash.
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
  // The program is known by its path; its window class maps the one message to the reply, and Run
  // returns the new process id.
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

void LayOutPalmDescription(const PalmDescription& description) {
  sim::World& world = sim::TheWorld();
  InstallPalmDesktop(description.directory, description.hotSyncPath);
  // The key gets no values: only its presence is laid out.
  world.registry.AddKey(engine::kPalmDesktopRoot, std::string(engine::kPalmDesktopKey) + "\\" +
                                                      engine::kHotSyncManagerSubkey);
  for (const PalmUserRecord& user : description.users) {
    // Each user's folder name is relative to the Palm Desktop directory.
    world.AddDirectory(description.directory + "\\" + user.directory);
  }
  WriteUsersDat(UsersDatOf(description.users), description.directory);
}

}  // namespace testing_support
