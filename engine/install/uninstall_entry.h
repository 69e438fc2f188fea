// The system's list of installed programs: the installation writes its entry there and the
// uninstaller removes it, both by these names.
#pragma once

namespace engine {

// HKEY_LOCAL_MACHINE key whose subkeys are the entries of the list of installed programs; it
// is opened, never created: every Windows has it.
inline constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

}  // namespace engine
