// The Licence page: the licence text, and Next enabled only once "I Accept" was pressed,
// which holds for the rest of the run.
#include <cstdint>

#include "engine/base/engine_state.h"
#include "engine/install/installation.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/pages.h"
#include "engine/wizard/wizard_state.h"

namespace engine {

namespace {

void ReleaseLicenceText() {
  if (gWizard.licenceText == nullptr) return;
  platform::FreeBlock(gWizard.licenceText);
  gWizard.licenceText = nullptr;
}

// The whole file into a block of its size and a terminator, then into the control. The page
// releases the block after each command, so none is held when the page is made again.
void ShowLicenceText(platform::Handle file, uint32_t size, int controlId) {
  // In the 32-bit engine the block's size would wrap to 0 for a file of 4 GiB less one byte,
  // and the read would run past it: no text is shown of a file nobody could read anyway.
  if (size == UINT32_MAX) return;
  gWizard.licenceText = platform::AllocateZeroedBlock(size_t{size} + 1);
  if (gWizard.licenceText == nullptr) return;
  uint32_t got = 0;
  if (platform::ReadBytes(file, gWizard.licenceText, size, &got) && got == size) {
    platform::SetControlText(gWizard.CurrentPageWindow, controlId,
                             static_cast<const char*>(gWizard.licenceText));
  }
}

void ShowAcceptance(platform::Window page) {
  const bool accepted = gWizard.LicenceAccepted;
  platform::Window next = platform::DialogControl(page, IDC_NEXT);
  platform::Window accept = platform::DialogControl(page, IDC_ACCEPT);
  platform::EnableControl(next, accepted);
  platform::EnableControl(accept, !accepted);
  platform::SetFocusTo(accepted ? next : accept);
}

}  // namespace

uint32_t LoadLicenceText(int controlId) {
  // Released whatever the file's state: it may have gone since the text was shown.
  if (controlId == 0) ReleaseLicenceText();
  const DesktopFile* licence = ReferencedFile(*CurrentProject, CurrentProject->Eula);
  if (licence == nullptr) return 0;
  // The extracted, still numbered file: the project may place no named copy of it.
  platform::Handle file = platform::OpenInputFile(SourceEntryPath(licence->EntryNumber));
  if (file == platform::kNoHandle) return 0;
  uint32_t size = 0;
  if (platform::QueryFileSize(file, &size) && controlId != 0) {
    ShowLicenceText(file, size, controlId);
  }
  platform::CloseFile(file);
  return size;
}

intptr_t LicencePageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    ShowAcceptance(page);
    LoadLicenceText(IDC_LICENCE_TEXT);
    return 0;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  const bool handled = HandleExitOrBack(id);
  if (id == IDC_NEXT) EndCurrentPage(IDC_NEXT);
  if (id == IDC_ACCEPT) {
    gWizard.LicenceAccepted = true;
    ShowAcceptance(page);
  }
  // The edit control keeps its own copy of the text. Released after every command, Exit and
  // Back included: a page left at once would otherwise keep the block for the whole run.
  LoadLicenceText(0);
  return handled ? 1 : 0;
}

}  // namespace engine
