// palm_scenarios PHASE DESCRIPTION: runs one phase of the Palm Desktop scenarios
// (tests/shared/palm_scenarios.h) against the real registry and files and the running
// stand-ins, on a prefix palm_setup laid out from DESCRIPTION. The harness
// (tests/e2e/run_palm_diff.sh) arranges the stand-ins before each phase and compares the
// phases' output with the simulated Windows' (tests/unit/palm_scenarios_host.cpp).
//
// HotSync Manager's starts are the lines of the stand-in's record beside the HotSync path.
// Exit codes: 0 the phase ran (its lines say how each step went), 2 usage or a bad
// description.
#include <cstdio>
#include <string>

#include "tests/shared/palm_scenarios.h"
#include "tests/win32/hotsync_standin_files.h"

int main(int argc, char** argv) {
  testing_support::PalmPhase phase;
  if (argc != 3 || !testing_support::PalmPhaseNamed(argv[1], &phase)) {
    std::fprintf(stderr, "usage: palm_scenarios idle|running|refusing|slow|dump DESCRIPTION\n");
    return 2;
  }
  testing_support::PalmDescription description;
  std::string error;
  if (!testing_support::ReadPalmDescription(argv[2], &description, &error)) {
    std::fprintf(stderr, "palm_scenarios: %s\n", error.c_str());
    return 2;
  }
  testing_support::RunPalmPhase(phase, description, standin::HotSyncStarts(description.hotSyncPath),
                                stdout);
  return 0;
}
