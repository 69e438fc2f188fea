// A whole installation of the planner suite example and its removal, the same source on both
// targets: under Wine the extracted engine is this scenario's program and the uninstall is
// started from the registered "UninstallString" (tests/win32/install_scenarios_main.cpp), on
// the simulated Windows the host twin runs the same calls (tests/unit/install_scenarios_host.cpp).
// Every call prints one line and each step ends with a sorted dump of what the machine holds,
// all through platform calls, so the two printouts can be compared with diff.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tests/shared/palm_description.h"

namespace testing_support {

// The extraction directory both targets extract the installer into, as the launcher names
// one under Wine's temporary folder.
inline constexpr char kScenarioExtractionDirectory[] = "C:\\windows\\temp\\bks1a2b.tmp";
// The suite's Uninstall entry, and its System file (the one shared count it adds).
inline constexpr char kScenarioUninstallName[] = "Sample Planner Suite 2.0 for PalmOS";
inline constexpr char kScenarioSharedLibrary[] = "plcore.dll";

// What the engine's start-up and the Completing page do with both components selected and
// the description's first two users chosen: the start-up load and StartUpPass, staging per
// chosen user, InstallDesktop, CopyHandheldFilesToFolder(1). The engine's directory must be
// set (FindEngineDirectory) and COM initialised. One line per call.
void RunCompletingPage(std::FILE* out);

// A message box as the person in front of the screen saw it.
struct ShownBox {
  std::string caption;
  std::string text;
};
void PrintBoxes(const char* step, const std::vector<ShownBox>& boxes, std::FILE* out);

// The registered "UninstallString" of the suite; empty when there is none.
std::string UninstallCommand();

// What the machine holds where the installation reaches: the extraction directory, the
// application folders, program groups, the files placed outside them and the users' folders
// (sizes, and times where the platforms agree); the working log and the script; the
// Uninstall entry, the shared count, the Palm Desktop key, the folders read from the
// registry; how often HotSync Manager was started. Sorted, each line begins with step.
void DumpMachine(const char* step, const PalmDescription& description, int hotSyncStarts,
                 std::FILE* out);

// The names in a folder (not "." and ".."), in any order; empty when it cannot be listed.
// The platform has no folder listing, so each target gives its own.
std::vector<std::string> FolderMembers(const std::string& folder);

}  // namespace testing_support
