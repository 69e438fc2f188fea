// Making an installation removable: the uninstaller copy of the engine in the Windows
// directory, the script's own line in the log, and the system's Uninstall entry that runs
// the copy on the script.
#pragma once

#include "engine/project/project.h"
#include "platform/fixed_string.h"

namespace engine {

// HKEY_LOCAL_MACHINE key of the system's list of installed programs; it must exist.
inline constexpr const char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char kDisplayNameValue[] = "DisplayName";
inline constexpr const char kUninstallStringValue[] = "UninstallString";
// The uninstaller, in the Windows directory: one copy serves every installation.
inline constexpr const char kUninstallerName[] = "tnwu.exe";
// The log's name, in the engine's directory while installing and in the application folder
// as the uninstall script.
inline constexpr const char kLogName[] = "install.log";

// "<Title> <Version> for PalmOS" of the project: the log's "Application: " operand, the
// Uninstall subkey and its display name.
void FormUninstallName(const Project& project, PathBuffer* out);

// The uninstall script: "<MainDestination>\install.log" (two backslashes after a drive root,
// which the file system reads as one). False when it would pass 259 characters.
bool FormScriptPath(PathBuffer* out);

// Copies the engine to the uninstaller (when it is missing or older; not logged), logs
// "CopyFile: " with the script's path "<MainDestination>\install.log", and writes the
// Uninstall subkey of the root project's name with "DisplayName" and "UninstallString"
// ("<uninstaller> -u<script>"). Nothing is reported: a missing Uninstall key leaves no entry.
// A path that would pass 259 characters is refused rather than cut: an uninstaller path that
// does not fit gives neither copy nor entry, a script path that does not fit neither line nor
// entry (either would name another file).
void RegisterUninstall();

}  // namespace engine
