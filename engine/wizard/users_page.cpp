// The Users page: which HotSync users receive the handheld files. The selection lives in
// the users' records; the list shows it and is rebuilt from them when the page comes back.
//
// A user whose Palm Desktop folder is unusable (the user list emptied its directory and left
// it unselected) is listed under its name, but cannot be selected: a click on it is undone
// and Select All passes it over, so the installation never tries to stage files for it.
// Select All therefore stays enabled only while a selectable user is not selected.
#include "engine/palm/user_list.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/pages.h"
#include "engine/wizard/wizard_state.h"

namespace engine {

namespace {

platform::Window UserListControl() {
  return platform::DialogControl(gWizard.CurrentPageWindow, IDC_USER_LIST);
}

void EnableButton(int id, bool enable) {
  platform::EnableControl(platform::DialogControl(gWizard.CurrentPageWindow, id), enable);
}

void SetItemSelected(platform::Window list, int32_t item, bool selected) {
  platform::SendToWindow(list, platform::kLbSetSel, selected ? 1 : 0, item);
}

// SyncUserList then takes the selection back from any user that cannot be selected.
void SelectUsers(bool selectAll) {
  for (int32_t i = 0; i < gUserList.count; ++i) gUserList.users[i].selected = selectAll ? 1 : 0;
}

}  // namespace

int32_t SyncUserList(bool fromRecords, bool addNames) {
  platform::Window list = UserListControl();
  int32_t selected = 0;
  int32_t selectable = 0;
  for (int32_t i = 0; i < gUserList.count; ++i) {
    HotSyncUser& user = gUserList.users[i];
    const bool usable = IsUsableUser(user);
    if (fromRecords) {
      if (addNames) {
        platform::SendToWindow(list, platform::kLbAddString, 0,
                               reinterpret_cast<intptr_t>(user.name));
      }
      if (!usable) user.selected = 0;  // whatever set it, no staging may be tried for it
      SetItemSelected(list, i, user.selected != 0);
    } else {
      const bool shown = platform::SendToWindow(list, platform::kLbGetSel, i, 0) > 0;
      user.selected = usable && shown ? 1 : 0;
      if (shown && !usable) SetItemSelected(list, i, false);  // the click is undone
    }
    if (usable) ++selectable;
    if (user.selected != 0) ++selected;
  }
  EnableButton(IDC_NEXT, selected != 0);
  EnableButton(IDC_SELECT_ALL, selected != selectable);
  EnableButton(IDC_CLEAR_ALL, selected > 0);
  return selected;
}

intptr_t UsersPageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    SyncUserList(true, true);
    return 0;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  if (HandleExitOrBack(id)) return 1;
  if (id == IDC_NEXT) {
    EndCurrentPage(IDC_NEXT);
  } else if (id == IDC_SELECT_ALL || id == IDC_CLEAR_ALL) {
    SelectUsers(id == IDC_SELECT_ALL);
    SyncUserList(true, false);
  } else if (id == IDC_USER_LIST && CommandCode(wParam) == platform::kLbnSelChange) {
    SyncUserList(false, false);
  }
  return 0;
}

}  // namespace engine
