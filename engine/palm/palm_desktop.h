// Everything the engine relies on of Palm Desktop and its HotSync Manager, in one place: the
// registry names, the user file, the per-user Install folder, the two window classes and the
// messages they answer. Palm Desktop is an outside product; a build without it (the host
// tests) sets up a substitute from these same names.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace engine {

// ---- registry -------------------------------------------------------------------------

// Every Palm Desktop key lies under this root.
inline platform::RegistryKey const kPalmDesktopRoot = platform::kCurrentUser;
// The Palm Desktop key.
inline constexpr const char kPalmDesktopKey[] = "Software\\U.S. Robotics\\Pilot Desktop";
// Its subkey with the installation's paths, and the two values read from it.
inline constexpr const char kCoreSubkey[] = "Core";
inline constexpr const char kPathValue[] = "Path";                // the Palm Desktop directory
inline constexpr const char kHotSyncPathValue[] = "HotSyncPath";  // HotSync Manager's program
// Its subkey where a user's waiting files are flagged: a REG_DWORD 1 named "Install"
// followed by the user's identifier in decimal.
inline constexpr const char kHotSyncManagerSubkey[] = "HotSync Manager";
inline constexpr const char kInstallFlagPrefix[] = "Install";
// Registered conduits: subkeys of the Palm Desktop key named "Application" followed by a
// conduit name or a number, each with these two values.
inline constexpr const char kApplicationSubkeyPrefix[] = "Application";
inline constexpr const char kConduitValue[] = "Conduit";
inline constexpr const char kCreatorValue[] = "Creator";

// ---- files ----------------------------------------------------------------------------

// The user list, in the Palm Desktop directory; only ever read, never written.
inline constexpr const char kUsersFileName[] = "users.dat";
// The folder in a user's folder whose files the next HotSync carries to the organizer.
inline constexpr const char kInstallFolderName[] = "Install";

// The layout of users.dat (little-endian): a 16-bit user count at offset 0, the first user
// record at offset 13, and every later record right after the next occurrence of these four
// bytes (the 32-bit value 0x80010000).
inline constexpr uint32_t kUsersCountOffset = 0;
inline constexpr uint32_t kUsersFirstRecordOffset = 13;
inline constexpr uint8_t kUserRecordMarker[4] = {0x00, 0x00, 0x01, 0x80};

// ---- windows and messages ---------------------------------------------------------------

// Palm Desktop's top-level window answers this message (wParam 0) while it runs.
inline constexpr const char kPalmDesktopWindowClass[] = "Bell XS-1";
inline constexpr uint32_t kPalmDesktopMessage = 0xBEC4;
inline constexpr uintptr_t kPalmDesktopMessageWParam = 0;
// HotSync Manager's top-level window answers this message (wParam 1) by ending its process
// within kHotSyncManagerExitMs; the program named by HotSyncPath, started without
// arguments, brings it back.
inline constexpr const char kHotSyncManagerWindowClass[] = "KittyHawk";
inline constexpr uint32_t kHotSyncManagerMessage = 0xBEC5;
inline constexpr uintptr_t kHotSyncManagerMessageWParam = 1;
inline constexpr uint32_t kHotSyncManagerExitMs = 500;

}  // namespace engine
