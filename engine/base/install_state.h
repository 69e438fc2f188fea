// The process-wide state of the installation services, in one place so tests can reset it.
#pragma once

#include "platform/fixed_string.h"

namespace engine {

// The file AppendLog writes to; empty until OpenLog, and while it is empty nothing is logged.
extern constinit PathBuffer LogPath;
// The application folder chosen on the Destination page; empty: none chosen.
extern constinit PathBuffer InstallDirOverride;
// The root project's program group, where the shortcuts of the main folders go; set by
// InstallDesktop.
extern constinit PathBuffer MainProgramGroup;

// All empty again, as at engine start.
void ResetInstallState();

}  // namespace engine
