#include "engine/app/start_up.h"

#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/install/installation.h"
#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"
#include "engine/project/project.h"
#include "engine/project/project_loader.h"
#include "engine/wizard/page_composition.h"

namespace engine {

namespace {

// The HotSync users are needed only when there are files to stage for them; a project
// without handheld files installs on a machine without Palm Desktop. With handheld files, a
// Palm Desktop without one user whose folder can take them (no users at all, or only
// unusable folders) is no configuration the installation can work with: it ends here, with
// message 3, before anything is written, rather than install the desktop half and report
// the files prepared for uploading when none were.
bool ReadUsersWhenNeeded() {
  if (CountHandheldFiles(*CurrentProject) == 0) return true;
  PalmStatus status = ReadUserList(&gUserList);
  if (status == kPalmOk && HasUsableUser(gUserList)) return true;
  ShowEngineMessage(status == kPalmNoDesktopKey ? IDS_NO_PALM_DESKTOP : IDS_NO_COMPATIBLE_DESKTOP,
                    platform::kMbOk);
  return false;
}

}  // namespace

bool EngineStartUp() {
  CurrentProject = &RootProject;
  gEngine.HeadingFont =
      CreateBoldFont(HeadingFontHeight(platform::ScreenPixelsPerInchY()), /*sansSerif=*/true);
  InitProject(&RootProject);
  if (!LoadProject(&RootProject, EngineFilePath("00000001"), /*recursive=*/true)) {
    ShowEngineMessage(IDS_DATA_MISSING, platform::kMbOk);
    return false;
  }
  if (!ReadUsersWhenNeeded()) return false;
  // The Application files fail to be laid out when the package lacks an entry the project
  // names, a file names a folder its section does not have, a copy mode is unknown, or the
  // extraction folder cannot take them: data the installation needs is missing, so the user
  // is told so rather than see nothing happen.
  if (!StartUpPass()) {
    ShowEngineMessage(IDS_DATA_MISSING, platform::kMbOk);
    return false;
  }
  ComposePageTable();
  return true;
}

}  // namespace engine
