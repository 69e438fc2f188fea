// The Components page: which components of a container project are installed. The choice
// lives in the components' Selected flags; Next also decides whether the Destination page
// follows, as only components with application files need a folder on the PC.
#include "engine/project/component_walks.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/page_table.h"
#include "engine/wizard/pages.h"
#include "engine/wizard/wizard_state.h"

namespace engine {

namespace {

platform::Window ComponentList() {
  return platform::DialogControl(gWizard.CurrentPageWindow, IDC_COMPONENT_LIST);
}

bool IsItemSelected(platform::Window list, int32_t item) {
  return platform::SendToWindow(list, platform::kLbGetSel, static_cast<uintptr_t>(item), 0) > 0;
}

void EnableNext(int32_t selected) {
  platform::EnableControl(platform::DialogControl(gWizard.CurrentPageWindow, IDC_NEXT),
                          selected > 0);
}

void FillList() {
  platform::Window list = ComponentList();
  const List<Component>& components = CurrentProject->Components;
  int32_t selected = 0;
  for (int32_t i = 0; i < components.count; ++i) {
    const Component& component = components.items[i];
    platform::SendToWindow(list, platform::kLbAddString, 0,
                           reinterpret_cast<intptr_t>(component.SubProject->Title.c_str()));
    if (component.Selected != 0) {
      platform::SendToWindow(list, platform::kLbSetSel, 1, i);
      ++selected;
    }
  }
  EnableNext(selected);
}

void CountSelection() {
  platform::Window list = ComponentList();
  int32_t selected = 0;
  for (int32_t i = 0; i < CurrentProject->Components.count; ++i) {
    if (IsItemSelected(list, i)) ++selected;
  }
  EnableNext(selected);
}

void StoreSelection() {
  platform::Window list = ComponentList();
  List<Component>& components = CurrentProject->Components;
  for (int32_t i = 0; i < components.count; ++i) {
    components.items[i].Selected = IsItemSelected(list, i) ? 1 : 0;
  }
}

// The Destination page directly behind this one exactly when a selected component has
// application files.
void PlaceDestinationPage() {
  const int32_t current = gWizard.CurrentPage;
  if (gWizard.PageTable[current + 1].dialogId == IDD_DESTINATION) RemovePage(current + 1);
  if (HasApplicationFiles(*CurrentProject)) {
    InsertPage(IDD_DESTINATION, DestinationPageProc, current);
  }
}

}  // namespace

intptr_t ComponentsPageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    FillList();
    return 0;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  if (id == IDC_NEXT || id == IDC_BACK) {
    StoreSelection();
    if (id == IDC_NEXT) PlaceDestinationPage();
    EndCurrentPage(id);
    return 1;
  }
  if (id == IDC_COMPONENT_LIST) {
    CountSelection();
    return 0;
  }
  return HandleExitOrBack(id) ? 1 : 0;
}

}  // namespace engine
