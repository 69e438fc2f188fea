// A Palm Desktop substitute for the simulated Windows: the registry values and the users.dat
// the engine looks for, made from the names in engine/palm/palm_desktop.h. The users.dat
// builder itself is shared with the Wine set-up tool (tests/shared/users_dat.h).
#pragma once
#include <string>

#include "tests/shared/users_dat.h"

namespace testing_support {

inline constexpr char kPalmDirectory[] = "C:\\Palm";
inline constexpr char kHotSyncProgram[] = "C:\\Palm\\HotSync.exe";

// The Core key's path below HKEY_CURRENT_USER, and its printable path for fault injection.
std::string PalmCoreKey();
std::string PalmCoreKeyPrintable();

// Makes the Palm Desktop directory and sets the Core key's Path and HotSyncPath values.
void InstallPalmDesktop(const std::string& directory = kPalmDirectory,
                        const std::string& hotSyncPath = kHotSyncProgram);
// Writes users.dat into the directory.
void WriteUsersDat(const Bytes& bytes, const std::string& directory = kPalmDirectory);

}  // namespace testing_support
