#include "engine/base/install_state.h"

namespace engine {

PathBuffer LogPath;
PathBuffer InstallDirOverride;
PathBuffer MainProgramGroup;

void ResetInstallState() {
  LogPath.Clear();
  InstallDirOverride.Clear();
  MainProgramGroup.Clear();
}

}  // namespace engine
