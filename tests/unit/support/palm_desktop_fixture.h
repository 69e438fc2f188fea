// A Palm Desktop substitute for the simulated Windows: the registry values and the users.dat
// the engine looks for, made from the names in engine/palm/palm_desktop.h. The users.dat
// builder itself is shared with the Wine set-up tool (tests/shared/users_dat.h).
#pragma once
#include <string>

#include "platform/sim/programs.h"
#include "tests/shared/palm_description.h"
#include "tests/shared/users_dat.h"

namespace testing_support {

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

// What palm_setup lays out under Wine from a description: Core with its two paths, an empty
// "HotSync Manager", the users' folders and users.dat. The HotSync Manager program is the
// caller's to add.
void LayOutPalmDescription(const PalmDescription& description);

}  // namespace testing_support
