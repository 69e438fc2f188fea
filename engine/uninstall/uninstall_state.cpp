/*
 * Defines one uninstall run's shared state and the reset that returns it to its starting values.
 */
#include "engine/uninstall/uninstall_state.h"

namespace engine {

constinit bool ConduitRemoved = false;
constinit PathBuffer UninstallCaption;
constinit PathBuffer UninstallScriptPath;

// RunUninstall calls this first, so a second run never inherits the previous caption or conduit
// flag.
void ResetUninstallState() {
  ConduitRemoved = false;
  UninstallCaption.Clear();
  UninstallScriptPath.Clear();
}

}  // namespace engine
