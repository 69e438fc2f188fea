// The Welcome page: the product's name in the heading, and the Info button that opens the
// read-me the start-up placed in the engine's directory.
#include "engine/base/engine_state.h"
#include "engine/base/messages.h"
#include "engine/base/paths.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/pages.h"

namespace engine {

namespace {

inline constexpr size_t kHeadingCapacity = 128;
inline constexpr size_t kDocumentPathCapacity = 388;

void SetHeading(platform::Window page) {
  FixedString<kHeadingCapacity> heading;
  AppendStringResource(&heading, IDS_WELCOME_PREFIX);
  heading.Append(CurrentProject->Title.c_str());
  AppendStringResource(&heading, IDS_WELCOME_SUFFIX);
  platform::SetControlText(page, IDC_HEADING, heading.c_str());
}

void ShowInfo(platform::Window page, bool show) {
  const int mode = show ? platform::kSwShow : platform::kSwHide;
  platform::ShowControl(platform::DialogControl(page, IDC_INFO), mode);
  platform::ShowControl(platform::DialogControl(page, IDC_INFO_TEXT), mode);
}

// The read-me's copy in the engine's directory: its folder within its section, then its
// name. A path that does not fit, or a reference to a file or folder the project does not
// have, opens nothing: a cut path would name another file.
void OpenReadme(platform::Window page) {
  const Project& project = *CurrentProject;
  const DesktopFile* readme = ReferencedFile(project, project.Readme);
  if (readme == nullptr) return;
  const FolderEntry* folder = FolderAt(project, project.Readme.Section, readme->FolderIndex);
  if (folder == nullptr) return;
  FixedString<kDocumentPathCapacity> path;
  if (!path.Assign(gEngine.EngineDirectory.c_str()) || !path.Append(folder->Name.c_str()) ||
      !EnsureTrailingBackslash(path) || !path.Append(readme->Name.c_str())) {
    return;
  }
  platform::OpenWithShell(page, path.c_str());
}

}  // namespace

intptr_t WelcomePageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    InitPage(page);
    SetHeading(page);
    ShowInfo(page, CurrentProject->Readme.Index >= 0);
    return 0;
  }
  if (message != platform::kWmCommand) return 0;
  const int id = CommandId(wParam);
  if (HandleExitOrBack(id)) return 1;
  if (id == IDC_NEXT) EndCurrentPage(IDC_NEXT);
  if (id == IDC_INFO) OpenReadme(page);
  return 0;
}

}  // namespace engine
