#include "engine/palm/staging.h"

#include "engine/base/folders.h"
#include "engine/base/format_text.h"
#include "engine/base/paths.h"
#include "engine/base/registry_values.h"
#include "engine/palm/palm_desktop.h"
#include "platform/platform.h"

namespace engine {

namespace {

// The user's Install folder, "<Path>\<directory>\Install\", and the staged file in it. Paths
// are joined as they stand, a trailing '\' on Path or not. False when either would not fit:
// a cut path names another folder or file.
bool FormStagingPaths(const char* desktopPath, const HotSyncUser& user, const char* fileName,
                      PathBuffer* folder, PathBuffer* file) {
  return FormatText(folder, "%s\\%s\\%s\\", desktopPath, user.directory, kInstallFolderName) &&
         file->Assign(folder->c_str()) && file->Append(fileName);
}

}  // namespace

PalmStatus StageHandheldFile(const UserList* list, int32_t userIndex, const char* source,
                             const char* destinationName) {
  // A user whose folder could leave the Palm Desktop directory is refused like a bad index,
  // before anything is opened or written.
  const HotSyncUser* user = list != nullptr ? list->At(userIndex) : nullptr;
  if (user == nullptr || source == nullptr || !IsUsableUser(*user)) return kPalmBadArguments;

  OpenKey desktop;
  PathBuffer desktopPath;
  if (PalmStatus status = ReadPalmDesktopDirectory(&desktop, &desktopPath); status != kPalmOk) {
    return status;
  }
  OpenKey hotSyncManager;
  if (!hotSyncManager.Open(desktop.get(), kHotSyncManagerSubkey)) return kPalmNoHotSyncManagerKey;

  const char* fileName = destinationName != nullptr ? destinationName : FileNameOf(source);
  PathBuffer folder;
  PathBuffer target;
  if (!FormStagingPaths(desktopPath.c_str(), *user, fileName, &folder, &target) ||
      !CreateFolder(folder.c_str(), 0) || !platform::CopyFileReplacing(source, target.c_str())) {
    return kPalmNotStaged;
  }

  FixedString<32> flagName;
  FormatText(&flagName, "%s%d", kInstallFlagPrefix, static_cast<int32_t>(user->id));
  if (!platform::SetRegistryDword(hotSyncManager.get(), flagName.c_str(), 1)) {
    return kPalmInstallFlagNotSet;
  }
  return kPalmOk;
}

}  // namespace engine
