// The Completing page: the installation work, started once the page is on the screen, then
// Finish. Exit and Back are hidden, but Escape still asks whether to cancel.
//
// A failure of either half ends the wizard the same way: staging for a chosen user, or the
// desktop installation (a file or folder that could not be made, or a Cancel at the prompt
// to close Palm Desktop). The desktop installation registers no Uninstall entry then, so
// "Congratulations!" would report a failure as a success; instead the user is told, and
// nothing is opened at the end.
#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/install/handheld_walks.h"
#include "engine/install/installation.h"
#include "engine/palm/user_list.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/pages.h"
#include "engine/wizard/wizard_state.h"

namespace engine {

namespace {

inline constexpr uintptr_t kProgressDone = 100;  // the end of the bar's default range

bool StageForChosenUsers() {
  for (int32_t i = 0; i < gUserList.count; ++i) {
    if (gUserList.users[i].selected != 0 && !StageHandheldFilesForUser(i)) return false;
  }
  return true;
}

void AbandonInstallation() {
  ShowEngineMessage(IDS_INSTALL_FAILED, platform::kMbOk | platform::kMbIconStop);
  gEngine.InstallationCancelled = true;
  EndCurrentPage(IDC_EXIT);
}

void Install(platform::Window page) {
  // Nothing is written before the folder is known to take the installation.
  if (!DestinationAccepted()) {
    gEngine.InstallationCancelled = true;
    EndCurrentPage(IDC_EXIT);
    return;
  }
  if (!StageForChosenUsers()) {
    AbandonInstallation();
    return;
  }
  platform::SendToWindow(platform::DialogControl(page, IDC_PROGRESS), platform::kPbmSetPos,
                         kProgressDone, 0);
  if (!InstallDesktop()) {
    AbandonInstallation();
    return;
  }
  // The handheld files also go into the application folder; a failed copy there is not
  // worth ending a finished installation for.
  CopyHandheldFilesToFolder(1);
}

}  // namespace

intptr_t CompletingPageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    platform::PostToWindow(page, WM_ENGINE_START, 0, 0);
    return 0;
  }
  if (message == WM_ENGINE_START) {
    Install(page);
    return 1;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  if (HandleExitOrBack(id)) return 1;
  if (id == IDC_NEXT) EndCurrentPage(IDC_NEXT);
  return 0;
}

}  // namespace engine
