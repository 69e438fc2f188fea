/*
 * Builds the start-up page list by appending each page behind the last one through InsertPage,
 * each guarded by a condition on the project, licence or HotSync users.
 */
#include "engine/wizard/page_composition.h"

#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/page_table.h"
#include "engine/wizard/pages.h"
#include "engine/wizard/wizard_state.h"

namespace engine {

namespace {

void AppendPage(uint32_t dialogId, platform::DialogProc procedure) {
  // Position PageCount - 1 puts the page behind the current last one; on an empty table that is
  // -1, the first slot.
  InsertPage(dialogId, procedure, gWizard.PageCount - 1);
}

}  // namespace

void ComposePageTable() {
  AppendPage(IDD_WELCOME, WelcomePageProc);
  if (LoadLicenceText(0) > 0) AppendPage(IDD_LICENCE, LicencePageProc);
  if (RootProject.Multicomp != 0) {
    AppendPage(IDD_COMPONENTS, ComponentsPageProc);
  } else if (HasApplicationFiles(*CurrentProject)) {
    AppendPage(IDD_DESTINATION, DestinationPageProc);
  }
  if (gUserList.count > 1 && CountHandheldFiles(*CurrentProject) > 0) {
    AppendPage(IDD_USERS, UsersPageProc);
  }
  AppendPage(IDD_COMPLETING, CompletingPageProc);
}

}  // namespace engine
