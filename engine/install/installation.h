// The desktop half of an installation: for the root project and, recursively, its selected
// components, the System files, the application folder with its Launch file, Application
// files and shortcuts, the Conduit files with their registrations, all logged; then the
// uninstall registration, the HotSync Manager restart and the log written into the
// application folder as the uninstall script, with the lines of this product's earlier
// installations carried into it.
#pragma once

#include "engine/project/project.h"

namespace engine {

// The installation's texts shown in its own message boxes (caption "Tarnwick").
inline constexpr const char kNoHotSyncDirectoryText[] =
    "Tarnwick could not find Palm synchonization software on this machine and will not "
    "install conduits, if present.";
inline constexpr const char kCloseDesktopForInstallText[] =
    "Please close the PalmDesktop software and\nclick OK to continue or \nCancel to abort the "
    "installation";

// Runs the whole desktop installation on RootProject. 1 when it ran to its end; 0 when a
// copy, a folder or the program group failed, a file's target could not be formed, or the
// user cancelled at the Palm Desktop prompt: nothing is rolled back, and no Uninstall entry
// names the partial installation.
int InstallDesktop();

// Installs CurrentProject and then its selected components: into MainDestination and
// MainProgramGroup when useMainFolders is non-zero, else into the project's own default
// folder and program group. CurrentProject is the same again when it returns.
int InstallComponent(int useMainFolders);

// Installs one section of CurrentProject under directory: the directory and the section's
// folders (logged when logFolders), the close prompt before a section with conduits, each
// file copied by its CopyMode (shared counts for the System section), its shortcut when
// withShortcuts, its conduit registration or self-registration. A file whose folder index
// names no folder of the section, or whose target path would pass 259 characters, fails the
// section before it is copied, like a failed copy.
int InstallSection(const char* directory, int withShortcuts, int32_t section, int useMainFolders,
                   int logFolders);

// At start-up: the root project's Application files copied under their names into the
// engine's directory (for the read-me), nothing logged.
int StartUpPass();

// CurrentProject's application folder: MainDestination when useMainFolders is non-zero, else
// the project's own default folder.
void ApplicationFolder(int useMainFolders, PathBuffer* out);

// Copies the package entry into folder under name when it is missing there or older, logged
// ("CopyFile: "). 0 when the copy fails or the target would pass 259 characters.
int CopyEntryInto(const char* folder, const char* name, int32_t entryNumber);

// The package entry a file was extracted to: the engine's directory and "%08d" of entry. The
// text lives in the engine's one file path buffer (EngineFilePath).
const char* SourceEntryPath(int32_t entryNumber);

}  // namespace engine
