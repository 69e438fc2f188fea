// The input is an uninstall script, replayed by the uninstaller over a small installation
// (files, folders, a shared count, a conduit, Uninstall entries) beside things that belong to
// no installation. Whatever it says, the run ends with at most one message, gives back every
// handle, key and allocation, and removes nothing that none of its lines names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/file_copy.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/conduits.h"
#include "engine/palm/palm_desktop.h"
#include "engine/uninstall/uninstall_state.h"
#include "engine/uninstall/uninstaller.h"
#include "platform/sim/world.h"

namespace {

constexpr char kScript[] = "C:\\App\\install.log";
constexpr char kRequest[] = "-uC:\\App\\install.log";
constexpr char kSharedFile[] = "C:\\WINDOWS\\SYSTEM\\s.dll";
// Files and folders a script may remove only by naming them; the last ones belong to no
// installation at all.
const char* const kFiles[] = {"C:\\App\\a.txt", "C:\\App\\Sub\\b.txt", "C:\\Links\\a.lnk",
                              "C:\\Keep\\k.txt", "C:\\WINDOWS\\SYSTEM\\other.dll"};
const char* const kFolders[] = {"C:\\App",   "C:\\App\\Sub", "C:\\App\\Empty",
                                "C:\\Links", "C:\\Keep",     "C:\\Keep\\Empty"};
const char* const kEntries[] = {"App 1 for PalmOS", "Other 2 for PalmOS"};
constexpr uint32_t kCreators[] = {5, 0x80000000};

void Require(bool condition) {
  if (!condition) std::abort();
}

sim::Registry& Registry() { return sim::TheWorld().registry; }

std::string EntryKey(const char* name) { return std::string(engine::kUninstallKey) + "\\" + name; }
std::string ConduitKey(int i) {
  return std::string(engine::kPalmDesktopKey) + "\\Application" + std::to_string(i);
}

void LayOutInstallation(const uint8_t* data, size_t size) {
  sim::World& world = sim::TheWorld();
  for (const char* folder : kFolders) world.AddDirectory(folder);
  for (const char* file : kFiles) world.AddFile(file, {'x'});
  world.AddFile(kSharedFile, {'d'});
  world.AddFile(kScript, std::vector<uint8_t>(data, data + size));
  Registry().SetDword(platform::kLocalMachine, engine::kSharedCountKey, kSharedFile, 2);
  for (const char* name : kEntries) {
    Registry().SetString(platform::kLocalMachine, EntryKey(name), "DisplayName", name);
  }
  for (int i = 0; i < 2; ++i) {
    Registry().SetString(engine::kPalmDesktopRoot, ConduitKey(i), engine::kConduitValue, "c.dll");
    Registry().SetDword(engine::kPalmDesktopRoot, ConduitKey(i), engine::kCreatorValue,
                        kCreators[i]);
  }
}

// The operands of the input's lines: what follows the first ": " of each, up to a NUL.
std::vector<std::string> Operands(const uint8_t* data, size_t size) {
  std::vector<std::string> operands;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line = line.substr(0, line.find('\0'));
    size_t colon = line.find(": ");
    if (colon != std::string::npos) operands.push_back(line.substr(colon + 2));
    start = end + 1;
  }
  return operands;
}

// Whether a line names the path (as the file system reads names) or the registry name.
bool Named(const std::vector<std::string>& operands, const std::string& name, bool path) {
  for (const std::string& operand : operands) {
    if (path ? sim::World::Key(operand) == sim::World::Key(name)
             : sim::Registry::Fold(operand) == sim::Registry::Fold(name)) {
      return true;
    }
  }
  return false;
}

bool Mentions(const uint8_t* data, size_t size, const std::string& text) {
  return std::string(reinterpret_cast<const char*>(data), size).find(text) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Reset();
  engine::ResetUninstallState();
  LayOutInstallation(data, size);
  sim::World& world = sim::TheWorld();

  Require(engine::RunUninstall(kRequest) == 1);
  Require(world.messageBoxes.size() == (size == 0 ? 0u : 1u));
  Require(world.OpenHandleCount() == 0 && Registry().OpenKeyCount() == 0 &&
          world.LiveAllocationCount() == 0);

  std::vector<std::string> operands = Operands(data, size);
  for (const char* file : kFiles) Require(world.Exists(file) || Named(operands, file, true));
  for (const char* folder : kFolders) {
    Require(world.Exists(folder) || Named(operands, folder, true));
  }
  // A file with a count is never deleted, and its count moves only by a "ModifyShared: " line.
  Require(world.Exists(kSharedFile));
  uint32_t count = 0;
  Require(engine::GetSharedCount(kSharedFile, &count) == 1);
  Require(count == 2 || Mentions(data, size, "ModifyShared: "));
  for (const char* name : kEntries) {
    Require(Registry().HasKey(platform::kLocalMachine, EntryKey(name)) ||
            Named(operands, name, false));
  }
  Require(Registry().HasKey(platform::kLocalMachine, engine::kUninstallKey));
  for (uint32_t creator : kCreators) {
    Require(engine::FindConduit(creator) == engine::kConduitOk ||
            Mentions(data, size, "InstallConduit: "));
  }
  return 0;
}
