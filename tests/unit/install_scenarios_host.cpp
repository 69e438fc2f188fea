// install_scenarios_host DESCRIPTION INSTALLER USER: the simulated Windows' half of the
// whole-installation comparison under Wine (tests/shared/install_scenario.h). Lays out the
// machine as the Wine prefix is (Windows in C:\windows, the Programs folder of USER, the Palm
// Desktop of DESCRIPTION with HotSync Manager running), extracts INSTALLER as the launcher
// does, runs the Completing page's calls, then the uninstall from the registered
// "UninstallString" as the system starts it, and prints what the Windows program prints.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sim/world.h"
#include "tests/shared/install_scenario.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace testing_support {

std::vector<std::string> FolderMembers(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& path : sim::TheWorld().List(folder)) {
    names.push_back(path.substr(path.find_last_of('\\') + 1));
  }
  return names;
}

}  // namespace testing_support

namespace {

using testing_support::PalmDescription;

sim::World& World() { return sim::TheWorld(); }

void EndStep(const char* step, const PalmDescription& description) {
  testing_support::PrintBoxes(step, testing_support::TakeMessageBoxes(), stdout);
  testing_support::DumpMachine(step, description,
                               World().programs.StartCount(description.hotSyncPath), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: install_scenarios_host DESCRIPTION INSTALLER USER\n");
    return 2;
  }
  PalmDescription description;
  std::string error;
  if (!testing_support::ReadPalmDescription(argv[1], &description, &error)) {
    std::fprintf(stderr, "install_scenarios_host: %s\n", error.c_str());
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  testing_support::Bytes installer{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};

  sim::Reset();
  testing_support::LayOutWindows(testing_support::WineLayout(argv[3]));
  testing_support::LayOutPalmDescription(description);
  // Started as the harness starts the stand-in, through the system, so the start counts.
  testing_support::AddHotSyncManager(description.hotSyncPath);
  platform::StartProgram(description.hotSyncPath.c_str(), platform::kSwShowNormal);
  if (!testing_support::ExtractInstaller(installer,
                                         testing_support::kScenarioExtractionDirectory)) {
    std::fprintf(stderr, "install_scenarios_host: %s cannot be extracted whole\n", argv[2]);
    return 1;
  }
  platform::InitializeCom();
  testing_support::RunCompletingPage(stdout);
  EndStep("install", description);

  if (!testing_support::StartUninstall(testing_support::UninstallCommand())) {
    std::fprintf(stderr, "install_scenarios_host: the uninstall cannot be started\n");
    return 1;
  }
  EndStep("uninstall", description);
  return 0;
}
