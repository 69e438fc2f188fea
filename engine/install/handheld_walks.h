// The walks that carry the handheld files out of the package: staged for a HotSync user, and
// copied into the application folders on the PC. Both follow the walk rule of
// ForEachSelectedComponent: the project's own files first, then its selected components.
#pragma once
#include <cstdint>

namespace engine {

// Stages every handheld file of CurrentProject and its selected components for the user at
// userIndex of gUserList, each under its own Name. 1 on success; 0 at the first file that
// could not be staged (what was staged before stays).
int StageHandheldFilesForUser(int32_t userIndex);

// Copies every handheld file of CurrentProject and its selected components into its
// application folder (MainDestination when useMainFolders is non-zero, else the project's
// default folder; a component goes by its own UseMainFolders), logged, when missing or
// older. 1 on success; 0 at the first failed copy or a target path that would pass 259
// characters. The folders are not made here: the installation made them.
int CopyHandheldFilesToFolder(int useMainFolders);

}  // namespace engine
