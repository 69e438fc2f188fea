// A Palm Desktop substitute for the simulated Windows: the registry values and the users.dat
// the engine looks for, made from the names in engine/palm/palm_desktop.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/programs.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline constexpr char kPalmDirectory[] = "C:\\Palm";
inline constexpr char kHotSyncProgram[] = "C:\\Palm\\HotSync.exe";
inline constexpr char kPalmDesktopProgram[] = "C:\\Palm\\Palm.exe";

// The Core key's path below HKEY_CURRENT_USER, and its printable path for fault injection.
std::string PalmCoreKey();
std::string PalmCoreKeyPrintable();

// Makes the Palm Desktop directory and sets the Core key's Path and HotSyncPath values.
void InstallPalmDesktop(const std::string& directory = kPalmDirectory,
                        const std::string& hotSyncPath = kHotSyncProgram);
// How Palm Desktop answers its message while it runs: with that message, at once.
sim::Reply PalmDesktopReply();
// Palm Desktop running: its "Bell XS-1" window answers the Palm Desktop message as reply
// says. Its process id.
uint32_t RunPalmDesktop(const sim::Reply& reply = PalmDesktopReply());
// How HotSync Manager answers its message by default: with that message, at once, and its
// process ends 100 ms later.
sim::Reply HotSyncManagerReply();
// HotSync Manager's program at path, which StartProgram can start: its "KittyHawk" window
// answers the HotSync Manager message as reply says. Its process id once it runs.
void AddHotSyncManager(const std::string& path = kHotSyncProgram,
                       const sim::Reply& reply = HotSyncManagerReply());
uint32_t RunHotSyncManager(const std::string& path = kHotSyncProgram,
                           const sim::Reply& reply = HotSyncManagerReply());

// Writes users.dat into the directory.
void WriteUsersDat(const Bytes& bytes, const std::string& directory = kPalmDirectory);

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
