#include "engine/install/destination.h"

#include "engine/base/file_copy.h"
#include "engine/base/folders.h"
#include "engine/base/paths.h"
#include "engine/install/earlier_scripts.h"
#include "engine/install/uninstall_registration.h"
#include "engine/project/project.h"
#include "platform/platform.h"

namespace engine {

namespace {

// Windows reads the folder as it is written: completing it changes nothing but case.
bool IsWrittenAsWindowsReadsIt(PathBuffer folder) {
  char full[platform::kMaxPath];
  if (!IsFullPath(folder.c_str()) || platform::FullPathName(folder.c_str(), full) == 0) {
    return false;
  }
  PathBuffer completed;
  completed.Assign(full);
  if (folder.size() > 3) StripTrailingBackslash(folder);
  if (completed.size() > 3) StripTrailingBackslash(completed);
  return EqualIgnoringCase(folder.c_str(), completed.c_str());
}

// Whether a new file can be made in the folder: one is made there and removed again, so a
// folder the user may not write to (read-only media, another user's folder) fails here rather
// than after the handheld files were staged.
bool AcceptsNewFiles(const char* folder) {
  char probe[platform::kMaxPath];
  if (platform::UniqueTempName(folder, "tnw", probe) == 0) return false;
  platform::RemoveFile(probe);
  return true;
}

// The folder or its nearest existing parent is a folder, not a file, and takes new files;
// the drive's root exists.
bool CanBeMade(PathBuffer folder) {
  if (folder.size() > 3) StripTrailingBackslash(folder);
  for (;;) {
    uint32_t attributes = platform::QueryAttributes(folder.c_str());
    if (attributes != platform::kInvalidAttributes) {
      return (attributes & platform::kAttributeDirectory) != 0 && AcceptsNewFiles(folder.c_str());
    }
    const char* name = FileNameOf(folder.c_str());
    if (*name == '\0' || name == folder.c_str()) return false;  // the root itself is missing
    folder.buffer()[name - folder.c_str()] = '\0';
    folder.Adopt();
    if (folder.size() > 3) StripTrailingBackslash(folder);
  }
}

}  // namespace

DestinationCheck CheckDestination() {
  PathBuffer folder;
  if (!GetDefaultInstallDir(RootProject, &folder) || !IsWrittenAsWindowsReadsIt(folder) ||
      !CanBeMade(folder)) {
    return DestinationCheck::kUnusable;
  }
  PathBuffer script;
  PathBuffer name;
  FormUninstallName(RootProject, &name);
  if (!JoinPath(&script, folder.c_str(), kLogName)) return DestinationCheck::kUnusable;
  return OwnerOfScript(script.c_str(), name.c_str()) == ScriptOwner::kAnother
             ? DestinationCheck::kAnotherProduct
             : DestinationCheck::kUsable;
}

}  // namespace engine
