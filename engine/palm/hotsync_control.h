// Signals to the running Palm Desktop and HotSync Manager programs, through their top-level
// windows and the private messages they answer.
#pragma once
#include <cstdint>

#include "engine/palm/user_list.h"

namespace engine {

// How long the engine waits for either program to answer a message. A program that does not
// answer in time is treated as busy: Palm Desktop as still running, HotSync Manager as not
// restarted. Without a bound a hung program would hold the installer for ever.
inline constexpr uint32_t kProgramReplyTimeoutMs = 3000;

// Whether Palm Desktop runs: its window answers kPalmDesktopMessage with that same message,
// or does not answer in time.
bool IsPalmDesktopRunning();

// Asks with prompt (caption "Tarnwick", OK and Cancel) while Palm Desktop runs; false when
// the user cancels. Palm Desktop rewrites its conduit keys while it runs: conduits are
// registered and removed only once it is closed.
bool WaitForPalmDesktopToClose(const char* prompt);

// Makes a running HotSync Manager quit and starts it again from "HotSyncPath". kPalmOk when it
// was not running, or was stopped and started again; kPalmNoRestart on any failure.
PalmStatus RestartHotSyncManager();

}  // namespace engine
