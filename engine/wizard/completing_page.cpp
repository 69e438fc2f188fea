// The Completing page: the installation work, done over the page on the screen, then Finish.
// Exit and Back are hidden, but Escape still asks whether to cancel.
//
// The dialog manager shows a new page only once its message queue has run empty, and the
// work is started by a message posted from the page's creation: the page is put on the screen
// and painted before the work starts, so the person sees it through the work and behind any
// message the work shows. The bar moves once a step is done: each chosen user's staging, the
// desktop installation, the handheld copies into the application folder.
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

inline constexpr int kProgressEnd = 100;  // the end of the bar's default range

// The work's steps besides staging: the desktop installation and the handheld copies.
inline constexpr int kStepsAfterStaging = 2;

// How far the work has come, shown on the page's bar.
struct Progress {
  platform::Window bar;
  int steps;
  int done;
};

void StepDone(Progress* progress) {
  ++progress->done;
  platform::SendToWindow(progress->bar, platform::kPbmSetPos,
                         static_cast<uintptr_t>(kProgressEnd * progress->done / progress->steps),
                         0);
}

int ChosenUserCount() {
  int chosen = 0;
  for (int32_t i = 0; i < gUserList.count; ++i) {
    if (gUserList.users[i].selected != 0) ++chosen;
  }
  return chosen;
}

bool StageForChosenUsers(Progress* progress) {
  for (int32_t i = 0; i < gUserList.count; ++i) {
    if (gUserList.users[i].selected == 0) continue;
    if (!StageHandheldFilesForUser(i)) return false;
    StepDone(progress);
  }
  return true;
}

void AbandonInstallation() {
  ShowEngineMessage(IDS_INSTALL_FAILED, platform::kMbOk | platform::kMbIconStop);
  gEngine.InstallationCancelled = true;
  EndCurrentPage(IDC_EXIT);
}

// The installation work, from its first step to its last, over the page on the screen.
void RunInstallation(platform::Window page) {
  // Nothing is written before the folder is known to take the installation.
  if (!DestinationAccepted()) {
    gEngine.InstallationCancelled = true;
    EndCurrentPage(IDC_EXIT);
    return;
  }
  Progress progress{platform::DialogControl(page, IDC_PROGRESS),
                    ChosenUserCount() + kStepsAfterStaging, 0};
  if (!StageForChosenUsers(&progress) || !InstallDesktop()) {
    AbandonInstallation();
    return;
  }
  StepDone(&progress);
  // The handheld files also go into the application folder; a failed copy there is not
  // worth ending a finished installation for.
  CopyHandheldFilesToFolder(1);
  StepDone(&progress);
  platform::Window finish = platform::DialogControl(page, IDC_NEXT);
  platform::EnableControl(finish, true);
  platform::SetFocusTo(finish);  // disabling it took the focus away
}

}  // namespace

intptr_t CompletingPageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    platform::PostToWindow(page, WM_ENGINE_START, 0, 0);
    return 0;
  }
  if (message == WM_ENGINE_START) {
    // Finish waits for the work: a message box's own loop (the close prompt) would otherwise
    // deliver a press of it halfway.
    platform::EnableControl(platform::DialogControl(page, IDC_NEXT), false);
    platform::ShowDialogNow(page);
    RunInstallation(page);
    return 1;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  if (HandleExitOrBack(id)) return 1;
  if (id == IDC_NEXT) EndCurrentPage(IDC_NEXT);
  return 0;
}

}  // namespace engine
