// The engine's process-wide state: where it lies, the last package file path it formed, the
// heading font, and what the wizard, the installation and the exit path pass each other.
// One instance, alive until the process ends; constant-initialised, so the engine needs no
// start-up code for it.
#pragma once
#include "platform/fixed_string.h"
#include "platform/platform.h"

namespace engine {

// The launcher extracts the package into a temporary folder and starts the engine there, so
// the engine's directory is also where its numbered package files lie.
inline constexpr size_t kEngineDirectoryCapacity = 128;
inline constexpr size_t kEngineFilePathCapacity = 512;

struct EngineState {
  PathBuffer EngineModulePath;                            // the engine's executable, as read
  FixedString<kEngineDirectoryCapacity> EngineDirectory;  // ends in one backslash
  FixedString<kEngineFilePathCapacity> engineFilePath;    // the last EngineFilePath result
  platform::Font HeadingFont = nullptr;  // bold 8-point heading of every page; never released
  bool InstallationCancelled = false;    // the user cancelled, or the wizard's work failed
  PathBuffer MainDestination;            // the root project's application folder
  PathBuffer LaunchPath;                 // the file opened when the engine ends
};

extern constinit EngineState gEngine;

// Back to the state the process starts with (for tests).
void ResetEngineState();

// What finding the engine's directory met. The entry point ends without a word on an
// unreadable name (the system could not even say where the engine lies) and shows message 4
// for the other two failures: the package's files cannot be found without the directory.
enum class DirectoryResult {
  kFound,
  kNameUnreadable,  // the platform reported 0 characters
  kNameTooLong,     // 128 characters or more: a cut path would name a wrong folder
  kNoFolder,        // no backslash at all
};

// Reads the engine's module path into EngineDirectory, copies it whole into EngineModulePath
// and cuts EngineDirectory behind its last backslash. On any failure both are left empty.
DirectoryResult FindEngineDirectory();

// EngineDirectory followed directly by name, in the state's one path buffer: the next call
// overwrites it, so use or copy it at once. A result that would not fit in 512 characters
// is refused: the buffer is left empty, so it names no file rather than a wrong one.
const char* EngineFilePath(const char* name);

}  // namespace engine
