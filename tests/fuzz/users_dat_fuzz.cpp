// After the two bytes that choose a fault, the input is users.dat of a Palm Desktop
// installation. Whatever it holds, the reading succeeds (a file without its two count bytes
// aside, or a failed call), lists at most the file's count, leaves every text terminated within its
// field, selects only users with a usable directory, and gives back every key, handle and
// allocation it took; a failed reading leaves the list empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "platform/sim/world.h"
#include "tests/fuzz/fault_choice.h"

namespace {

constexpr char kPalmDirectory[] = "C:\\Palm";

void Require(bool condition) {
  if (!condition) std::abort();
}

// A user the reading produced: a usable directory exactly when selected, nothing otherwise.
void CheckUser(const engine::HotSyncUser& user) {
  Require(std::memchr(user.name, 0, sizeof user.name) != nullptr);
  Require(std::memchr(user.directory, 0, sizeof user.directory) != nullptr);
  Require(user.selected == 0 || user.selected == 1);
  Require(engine::IsUsableUser(user) == (user.selected == 1));
  Require((user.directory[0] != '\0') == (user.selected == 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  sim::Reset();
  const auto [data, size, faulted] = fuzz::InjectFault(bytes, length);
  sim::World& world = sim::TheWorld();
  std::string core = std::string(engine::kPalmDesktopKey) + "\\" + engine::kCoreSubkey;
  world.registry.SetString(engine::kPalmDesktopRoot, core, engine::kPathValue, kPalmDirectory);
  world.AddFile(std::string(kPalmDirectory) + "\\" + engine::kUsersFileName,
                std::vector<uint8_t>(data, data + size));

  engine::UserList list;
  engine::PalmStatus status = engine::ReadUserList(&list);
  if (size < 2 || (faulted && status != engine::kPalmOk)) {
    Require(status >= engine::kPalmNoDesktopKey && status <= engine::kPalmUsersNotRead);
    Require(list.users == nullptr && list.count == 0);
  } else {
    Require(status == engine::kPalmOk);
    Require(list.count <= (data[0] | data[1] << 8));
    Require((list.users == nullptr) == (list.count == 0));
    for (int32_t i = 0; i < list.count; ++i) CheckUser(list.users[i]);
  }
  Require(world.registry.OpenKeyCount() == 0 && world.OpenHandleCount() == 0);
  engine::ReleaseUserList(&list);
  Require(world.LiveAllocationCount() == 0);
  return 0;
}
