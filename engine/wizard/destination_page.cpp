// The Destination page: the application folder on the PC, typed or chosen in the folder
// browser, stored whenever the page is left forwards or back.
#include "engine/base/engine_ui.h"
#include "engine/base/folders.h"
#include "engine/base/messages.h"
#include "engine/install/destination.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/pages.h"
#include "engine/wizard/wizard_state.h"

namespace engine {

namespace {

inline constexpr char kBrowseTitle[] = "Please select a destination folder";

void ReadDestination(platform::Window page, PathBuffer* text) {
  platform::ReadWindowText(platform::DialogControl(page, IDC_DESTINATION), text->buffer(),
                           static_cast<uint32_t>(text->capacity()));
  text->Adopt();
}

// The browser starts at the folder in the edit field. A chosen folder replaces the text with
// its path; an item without one (a printer, the network) leaves the display name the browser
// wrote into the same buffer. A cancel changes nothing.
void Browse(platform::Window page) {
  PathBuffer folder;
  ReadDestination(page, &folder);
  platform::ItemList chosen =
      platform::BrowseForFolder(page, folder.buffer(), kBrowseTitle, BrowseCallbackProc,
                                reinterpret_cast<intptr_t>(folder.c_str()));
  if (chosen == nullptr) return;
  PathBuffer path;
  if (platform::PathFromItemList(chosen, path.buffer())) {
    path.Adopt();
    folder = path;
  } else {
    folder.Adopt();
  }
  platform::FreeItemList(chosen);
  platform::SetControlText(page, IDC_DESTINATION, folder.c_str());
}

}  // namespace

bool DestinationAccepted() {
  DestinationCheck check = CheckDestination();
  if (check == DestinationCheck::kUsable) return true;
  ShowEngineMessage(
      check == DestinationCheck::kAnotherProduct ? IDS_DESTINATION_TAKEN : IDS_DESTINATION_UNUSABLE,
      platform::kMbOk | platform::kMbIconStop);
  return false;
}

int BrowseCallbackProc(platform::Window browser, uint32_t message, intptr_t, intptr_t data) {
  if (message == platform::kBffmInitialized) {
    platform::SendToWindow(browser, platform::kBffmSetSelectionA, 1, data);
  }
  return 0;
}

intptr_t DestinationPageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    PathBuffer folder;
    GetDefaultInstallDir(*CurrentProject, &folder);
    platform::SetControlText(page, IDC_DESTINATION, folder.c_str());
    return 0;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  if (id == IDC_NEXT || id == IDC_BACK) {
    // Stored as typed: an empty field makes the installation fall back to the default folder.
    // Forward, the page stays until the folder can take the installation.
    PathBuffer folder;
    ReadDestination(page, &folder);
    SetInstallDirOverride(folder.c_str());
    if (id == IDC_BACK || DestinationAccepted()) EndCurrentPage(id);
    return 1;
  }
  if (id == IDC_BROWSE) {
    Browse(page);
    return 0;
  }
  return HandleExitOrBack(id) ? 1 : 0;
}

}  // namespace engine
