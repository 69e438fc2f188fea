/*
 * Holds the working log's path and the install-folder override; ResetInstallState empties both.
 */
#include "engine/install/install_state.h"

namespace engine {

PathBuffer LogPath;
PathBuffer InstallDirOverride;

void ResetInstallState() {
  LogPath.Clear();
  InstallDirOverride.Clear();
}

}  // namespace engine
