/*
 * Carries each handheld file of the current project out of the package, either staged for one
 * HotSync user or copied into the application folder. Each walk handles the project's own list
 * first, then calls itself again through ForEachSelectedComponent.
 */
#include "engine/install/handheld_walks.h"

#include "engine/install/installation.h"
#include "engine/palm/staging.h"
#include "engine/palm/user_list.h"
#include "engine/project/component_walks.h"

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
  // The lambda ignores its component; the recursive call works on whatever CurrentProject is at
  // that moment.
  return ForEachSelectedComponent(
      [userIndex](const Component&) { return StageHandheldFilesForUser(userIndex); });
}

int CopyHandheldFilesToFolder(int useMainFolders) {
  PathBuffer folder;
  ApplicationFolder(useMainFolders, &folder);
  const List<HandheldFile>& files = CurrentProject->HandheldFiles;
  for (int32_t i = 0; i < files.count; ++i) {
    const HandheldFile& file = files.items[i];
    if (!CopyEntryInto(folder.c_str(), file.Name.c_str(), file.EntryNumber)) return 0;
  }
  return ForEachSelectedComponent([](const Component& component) {
    // Each component's own UseMainFolders picks its folder, not the caller's flag.
    return CopyHandheldFilesToFolder(component.UseMainFolders);
  });
}

}  // namespace engine
