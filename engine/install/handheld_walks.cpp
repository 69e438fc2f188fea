#include "engine/install/handheld_walks.h"

#include "engine/install/file_copy.h"
#include "engine/install/folders.h"
#include "engine/install/installation.h"
#include "engine/palm/staging.h"
#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"
#include "engine/shell/engine_state.h"
#include "engine/shell/paths.h"

namespace engine {

int StageHandheldFilesForUser(int32_t userIndex) {
  const List<HandheldFile>& files = CurrentProject->HandheldFiles;
  for (int32_t i = 0; i < files.count; ++i) {
    const HandheldFile& file = files.items[i];
    if (StageHandheldFile(&gUserList, userIndex, SourceEntryPath(file.EntryNumber),
                          file.Name.c_str()) != kPalmOk) {
      return 0;
    }
  }
  return ForEachSelectedComponent(
      [userIndex](const Component&) { return StageHandheldFilesForUser(userIndex); });
}

int CopyHandheldFilesToFolder(int useMainFolders) {
  PathBuffer folder;
  if (useMainFolders) {
    folder = gEngine.MainDestination;
  } else {
    GetDefaultInstallDir(*CurrentProject, &folder);
  }
  const List<HandheldFile>& files = CurrentProject->HandheldFiles;
  for (int32_t i = 0; i < files.count; ++i) {
    const HandheldFile& file = files.items[i];
    PathBuffer target;
    if (!target.Assign(folder.c_str()) || !EnsureTrailingBackslash(target) ||
        !target.Append(file.Name.c_str()) ||
        !CopyFileChecked(SourceEntryPath(file.EntryNumber), target.c_str(), kCopyIfNewer,
                         ConfirmOverwrite, 0, 1)) {
      return 0;
    }
  }
  return ForEachSelectedComponent([](const Component& component) {
    return CopyHandheldFilesToFolder(component.UseMainFolders);
  });
}

}  // namespace engine
