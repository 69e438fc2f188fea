#include "tests/unit/support/palm_desktop_fixture.h"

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

void WriteUsersDat(const Bytes& bytes, const std::string& directory) {
  sim::TheWorld().AddFile(directory + "\\" + engine::kUsersFileName, bytes);
}

}  // namespace testing_support
