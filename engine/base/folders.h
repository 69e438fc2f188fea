// Where a project's desktop files and Start-menu shortcuts go, folders made with all their
// missing parents, and shell shortcuts.
#pragma once

#include "engine/project/project.h"
#include "platform/fixed_string.h"

namespace engine {

// Where the default application folder starts and the program group lies.
inline constexpr const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const char kProgramFilesValue[] = "ProgramFilesDir";
inline constexpr const char kProgramFilesFallback[] = "C:\\Program Files";
inline constexpr const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char kProgramsValue[] = "Programs";

// The project's application folder: the folder chosen on the Destination page for the
// RootProject, exactly as typed; otherwise ProgramFilesDir (or C:\Program Files when it
// cannot be read or is empty) \ Company \ Title, without a trailing backslash. False, with
// out empty, when the path would need more than 259 characters.
bool GetDefaultInstallDir(const Project& project, PathBuffer* out);

// Remembers the folder chosen on the Destination page (its first 259 characters); an empty
// text clears the choice.
void SetInstallDirOverride(const char* text);

// The project's program group: Programs (empty when it cannot be read) \ "Title Version for
// PalmOS". False, with out empty, when the path would need more than 259 characters.
bool GetProgramsGroupPath(const Project& project, PathBuffer* out);

// Creates the folder and every missing parent; with log, one "CreateFolder: " line per folder
// created, outermost first. *existed (when given) tells whether the folder was there before.
// 0 on failure (a path that is not full, a path of more than 259 characters, a file in the
// way, a missing drive);
// folders created up to then stay, with their lines.
int CreateFolder(const char* path, int log, int* existed = nullptr);

// Creates the shell link folder\linkName to target, its icon the target's icon 1, and logs
// "CreateShortcut: " with its path once it is saved. Nothing is reported: a failure leaves no
// line (and, after the first save, a link file nobody will remove). Targets and link paths
// of more than 255 characters are refused.
void CreateShortcut(const char* target, const char* linkName, const char* folder);

}  // namespace engine
