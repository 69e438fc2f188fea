// palm_scenarios_host DESCRIPTION: the simulated Windows' half of the Palm Desktop comparison
// under Wine. Lays out the description as palm_setup does under Wine, then runs every phase of
// the scenarios (tests/shared/palm_scenarios.h), arranging the simulated Palm Desktop and
// HotSync Manager before each one exactly as tests/e2e/run_palm_diff.sh arranges the
// stand-ins, and prints what the Windows program prints over all its runs.
//
// HotSync Manager's starts are the simulation's StartCount; the harness's own starts go
// through StartProgram, as its WinExec does under Wine, so both count every start.
#include <cstdio>
#include <string>

#include "engine/base/install_state.h"
#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"
#include "tests/shared/palm_scenarios.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using testing_support::PalmDescription;
using testing_support::PalmPhase;

sim::Programs& Programs() { return sim::TheWorld().programs; }

// The HotSync Manager stand-in as its settings make it: it answers the quit request with
// reply and, when that is the request itself, ends exitDelayMs later.
void SetHotSyncSettings(const PalmDescription& description, intptr_t reply, uint32_t exitDelayMs) {
  bool quits = reply == static_cast<intptr_t>(engine::kHotSyncManagerMessage);
  testing_support::AddHotSyncManager(
      description.hotSyncPath,
      {.value = reply, .afterMs = 0, .endsProcessAfterMs = quits ? exitDelayMs : sim::kNever});
}

// A start as the harness makes one: the bare path through the system.
void StartHotSync(const PalmDescription& description) {
  platform::StartProgram(description.hotSyncPath.c_str(), platform::kSwShowNormal);
}

// Every running instance of the program ends now, as when its window is closed.
void Close(const std::string& program) {
  for (uint32_t id : Programs().RunningInstances(program)) {
    Programs().Process(id)->endsAtMs = Programs().nowMs;
  }
}

// Until every running instance of the program has ended by itself.
void WaitForEnd(const std::string& program) {
  for (uint32_t id : Programs().RunningInstances(program)) Programs().WaitForEnd(id, sim::kNever);
}

void RunPalmDesktop(intptr_t reply) {
  Close(testing_support::kPalmDesktopProgram);
  testing_support::RunPalmDesktop({.value = reply});
}

// The state each phase begins in, as the harness script arranges it under Wine.
void Arrange(PalmPhase phase, const PalmDescription& description) {
  const intptr_t kYes = engine::kPalmDesktopMessage;
  const intptr_t kQuits = engine::kHotSyncManagerMessage;
  switch (phase) {
    case PalmPhase::kIdle:
      SetHotSyncSettings(description, kQuits, 0);  // no settings file: the defaults
      return;
    case PalmPhase::kRunning:
      RunPalmDesktop(kYes);
      StartHotSync(description);
      SetHotSyncSettings(description, 0, 0);  // read by the next start: the restart's
      return;
    case PalmPhase::kRefusing:
      RunPalmDesktop(7);
      return;
    case PalmPhase::kSlow:
      Close(description.hotSyncPath);
      Close(testing_support::kPalmDesktopProgram);
      SetHotSyncSettings(description, kQuits, 1500);
      StartHotSync(description);
      return;
    case PalmPhase::kDump:
      WaitForEnd(description.hotSyncPath);
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: palm_scenarios_host DESCRIPTION\n");
    return 2;
  }
  PalmDescription description;
  std::string error;
  if (!testing_support::ReadPalmDescription(argv[1], &description, &error)) {
    std::fprintf(stderr, "palm_scenarios_host: %s\n", error.c_str());
    return 2;
  }
  sim::Reset();
  testing_support::LayOutPalmDescription(description);
  for (PalmPhase phase : testing_support::kPalmPhases) {
    Arrange(phase, description);
    engine::ResetInstallState();  // each phase is a process of its own under Wine
    testing_support::RunPalmPhase(phase, description,
                                  Programs().StartCount(description.hotSyncPath), stdout);
  }
  return 0;
}
