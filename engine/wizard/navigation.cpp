/*
 * Runs the wizard as a loop of modal dialogs over gWizard's page table, with CurrentPage moved by
 * each page's end code. Each page procedure calls InitPage first, which records the page window
 * that HandleExitOrBack and EndCurrentPage later end.
 */
#include "engine/wizard/navigation.h"

#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/wizard_state.h"
#include "platform/fixed_string.h"

namespace engine {

namespace {

inline constexpr size_t kCaptionCapacity = 128;

void SetCaption(platform::Window page) {
  FixedString<kCaptionCapacity> caption;
  caption.Assign(CurrentProject->Title.c_str());
  AppendStringResource(&caption, IDS_CAPTION_SUFFIX);
  platform::SetWindowTitle(page, caption.c_str());
}

// The slot behind the last page holds the terminator with dialog id 0; with 3 pages, page 2 checks
// slot 3.
bool IsLastPage(int32_t page) { return gWizard.PageTable[page + 1].dialogId == 0; }

}  // namespace

int RunWizard(platform::Window owner) {
  gWizard.CurrentPage = 0;
  for (;;) {
    const PageEntry& entry = gWizard.PageTable[gWizard.CurrentPage];
    intptr_t code = platform::RunModalDialog(entry.dialogId, owner, entry.procedure);
    // A negative code means the dialog could not be shown.
    if (code < 0 || gEngine.InstallationCancelled) return 0;
    if (code == IDC_EXIT) {
      gEngine.InstallationCancelled = true;
      return 0;
    }
    if (code == IDC_NEXT) {
      if (IsLastPage(gWizard.CurrentPage)) return 1;
      ++gWizard.CurrentPage;
    } else if (code == IDC_BACK && gWizard.CurrentPage > 0) {
      --gWizard.CurrentPage;
    }
  }
}

void InitPage(platform::Window page) {
  gWizard.CurrentPageWindow = page;
  CentreWindow(page);
  SetCaption(page);
  const int32_t current = gWizard.CurrentPage;
  if (current == 0) platform::EnableControl(platform::DialogControl(page, IDC_BACK), false);
  if (IsLastPage(current)) platform::SetControlText(page, IDC_NEXT, "Finish");
  // The last page has index PageCount - 1, so it never also gets "Install".
  if (current + 2 == gWizard.PageCount) platform::SetControlText(page, IDC_NEXT, "Install");
  if (platform::Window heading = platform::DialogControl(page, IDC_HEADING)) {
    // lParam 0: the heading is not redrawn, as the page is not on the screen yet.
    platform::SendToWindow(heading, platform::kWmSetFont,
                           reinterpret_cast<uintptr_t>(gEngine.HeadingFont), 0);
  }
  if (platform::Window next = platform::DialogControl(page, IDC_NEXT)) platform::SetFocusTo(next);
}

bool HandleExitOrBack(int commandId) {
  if (commandId == IDC_EXIT) {
    if (ShowEngineMessage(IDS_CONFIRM_CANCEL, platform::kMbYesNo | platform::kMbIconQuestion) ==
        platform::kIdYes) {
      EndCurrentPage(IDC_EXIT);
    }
    // A declined Exit still counts as handled, and the page stays up.
    return true;
  }
  if (commandId == IDC_BACK) {
    EndCurrentPage(IDC_BACK);
    return true;
  }
  return false;
}

void EndCurrentPage(intptr_t code) { platform::EndModalDialog(gWizard.CurrentPageWindow, code); }

}  // namespace engine
