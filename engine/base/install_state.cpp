/*
 * Defines the three process-wide path buffers, each empty at start, and ResetInstallState, which
 * empties all three.
 */
#include "engine/base/install_state.h"

namespace engine {

constinit PathBuffer LogPath;
constinit PathBuffer InstallDirOverride;
constinit PathBuffer MainProgramGroup;

void ResetInstallState() {
  LogPath.Clear();
  InstallDirOverride.Clear();
  MainProgramGroup.Clear();
}

}  // namespace engine
