// The scripts that earlier installations left: whose installation a script records, which
// script the product's Uninstall entry runs, and the new script that carries the lines of
// the earlier ones of the same product, so that one uninstall removes every installation of
// it, however often and wherever it was installed.
#pragma once

#include "platform/fixed_string.h"

namespace engine {

// What the uninstall script in a folder says of its owner.
enum class ScriptOwner {
  kNone,     // no script, or an empty one: nothing recorded
  kThis,     // this product's (its first line "Application: <UninstallName>")
  kAnother,  // any other file of that name: another product's script, or no script at all
};
ScriptOwner OwnerOfScript(const char* path, const char* productName);

// The script that the Uninstall entry of productName runs: what follows "tnwu.exe -u" in its
// "UninstallString". False, with out empty, when there is no such entry or command.
bool FindRegisteredScript(const char* productName, PathBuffer* out);

// Writes the uninstall script: the working log's first line ("Application: "), then every
// line but that one of this product's earlier scripts (earlier: the one its Uninstall entry
// ran before this installation, and the one at script), then the rest of the working log.
// Replayed backwards, the new installation is undone first, then the earlier ones, and the
// Uninstall entry last. Earlier scripts of another product are never carried.
void WriteUninstallScript(const char* script, const char* earlier);

}  // namespace engine
