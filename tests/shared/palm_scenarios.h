// The Palm Desktop integration run as scenarios on a Palm Desktop laid out from a description
// (tests/shared/palm_description.h), the same source on both targets: under Wine against the
// real registry, files and the running stand-ins (tests/win32/palm_scenarios_main.cpp), and on
// the simulated Windows (tests/unit/palm_scenarios_host.cpp). Every step prints one line and
// the last phase prints, sorted, everything the steps left, all through platform calls, so
// the two outputs can be compared with diff.
#pragma once
#include <cstdio>

#include "tests/shared/palm_description.h"

namespace testing_support {

// The phases, in the order they run. Before each one the harness brings Palm Desktop and
// HotSync Manager into the state the phase needs (under Wine by starting and stopping the
// stand-ins and rewriting HotSync Manager's settings; on the host by scripting the simulated
// programs alike):
//   idle      neither program runs
//   running   Palm Desktop answers yes; HotSync Manager answers and ends at once, and the
//             instance the restart brings up will answer 0
//   refusing  Palm Desktop answers 7; HotSync Manager answers 0
//   slow      Palm Desktop is closed; HotSync Manager answers yes, then takes 1500 ms to end
//   dump      neither program runs; prints the state the phases left
enum class PalmPhase { kIdle, kRunning, kRefusing, kSlow, kDump };
inline constexpr PalmPhase kPalmPhases[] = {PalmPhase::kIdle, PalmPhase::kRunning,
                                            PalmPhase::kRefusing, PalmPhase::kSlow,
                                            PalmPhase::kDump};

const char* PalmPhaseName(PalmPhase phase);
// The phase of this name; false for none.
bool PalmPhaseNamed(const char* name, PalmPhase* phase);

// Where the scenarios keep their source files and the installation log. The harness removes
// it before a run.
inline constexpr char kPalmScenarioFolder[] = "C:\\PalmDiff";

// Runs one phase and prints its lines. hotSyncStarts is how often HotSync Manager has been
// started so far (by anyone), as the target counts it. A step whose result is not the one the
// design gives says so on its line ("UNEXPECTED").
void RunPalmPhase(PalmPhase phase, const PalmDescription& description, int hotSyncStarts,
                  std::FILE* out);

}  // namespace testing_support
