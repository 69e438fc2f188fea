#include "engine/app/engine_main.h"

#include "engine/app/main_window.h"
#include "engine/app/start_up.h"
#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/project/project.h"
#include "engine/uninstall/uninstaller.h"

namespace engine {

namespace {

// Releases the project and COM, then opens the file the installation named for the user,
// unless the wizard was cancelled or its work failed; what the shell answers is not looked at.
int LeaveEngine(int exitCode) {
  ReleaseProject(CurrentProject);
  platform::UninitializeCom();
  if (!gEngine.InstallationCancelled && !gEngine.LaunchPath.empty()) {
    platform::OpenWithShell(nullptr, gEngine.LaunchPath.c_str());
  }
  return exitCode;
}

int RunInstallation() {
  if (!EngineStartUp() || !OpenMainWindow()) return kExitStartUpFailed;
  return platform::RunMessageLoop();
}

}  // namespace

int EngineMain(const char* commandLine) {
  // The uninstaller comes first: it needs neither COM nor the engine's directory.
  if (RunUninstall(commandLine) != 0) return kExitDone;
  if (!platform::InitializeCom()) {
    ShowEngineMessage(IDS_NO_COMPATIBLE_DESKTOP, platform::kMbOk);
    return kExitDone;
  }
  switch (FindEngineDirectory()) {
    case DirectoryResult::kFound:
      return LeaveEngine(RunInstallation());
    case DirectoryResult::kNameUnreadable:
      return kExitNameUnreadable;  // COM goes with the process
    case DirectoryResult::kNameTooLong:
    case DirectoryResult::kNoFolder:
      break;
  }
  ShowEngineMessage(IDS_DATA_MISSING, platform::kMbOk);
  return LeaveEngine(kExitStartUpFailed);
}

}  // namespace engine
