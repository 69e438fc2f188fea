// What one uninstall run keeps while it replays a script, in one place so tests can reset it.
#pragma once

#include "platform/fixed_string.h"

namespace engine {

// Set when an "InstallConduit: " line found its conduit still registered: HotSync Manager is
// then restarted at the end of a successful run.
extern bool ConduitRemoved;
// The operand of the "Application: " line once its Uninstall entry was removed: the caption
// of the success message.
extern PathBuffer UninstallCaption;
// The script this run replays, resolved as Windows resolves the command line's path. The
// script's own "CopyFile: " line, however it spells the path, leaves it in place, so that an
// interrupted run still has it to rewrite.
extern PathBuffer UninstallScriptPath;

// All three empty again, as at the start of a run.
void ResetUninstallState();

}  // namespace engine
