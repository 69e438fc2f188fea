// The description of a Palm Desktop installation that the Wine set-up tool lays out
// (tests/win32/palm_setup.cpp) and the host programs lay out alike on the simulated Windows.
// Plain C++, so both targets read one and the same format:
//
//   directory=C:\Palm                  the Palm Desktop directory (required)
//   hotsync=C:\Palm\HotSync.exe        where HotSync Manager lies (required)
//   hotsync-program=Z:\...\hotsync_standin.exe
//                                      copied to the hotsync path (optional)
//   user=1001,Ann Smith,SmithA         identifier (decimal or 0x hexadecimal), name, folder;
//                                      one line per user, in the order of users.dat
//
// Blank lines and lines starting with '#' are skipped.
#pragma once
#include <string>
#include <vector>

#include "tests/shared/users_dat.h"

namespace testing_support {

struct PalmDescription {
  std::string text;  // the file as read
  std::string directory;
  std::string hotSyncPath;
  std::string hotSyncProgram;
  std::vector<PalmUserRecord> users;
};

// Reads and checks a description; on failure *error says why (the line it refuses, or what
// is missing).
bool ReadPalmDescription(const char* path, PalmDescription* description, std::string* error);

}  // namespace testing_support
