// The one routine every installed desktop file goes through, and the services the
// installation and the uninstaller share: shared-use counts under SharedDLLs, registry value
// readers, the existence test and self-registration of libraries.
#pragma once
#include <cstdint>

#include "engine/base/registry_values.h"
#include "platform/platform.h"

namespace engine {

// What a DesktopFile's CopyMode asks for when the target exists (a missing one is copied).
enum CopyMode : int32_t {
  kCopyNever = 0,         // nothing is done; the file counts as installed
  kCopyIfNewer = 1,       // copy when the source's stamp is later than the target's
  kCopyAlways = 2,        // always copy over the target
  kCopyIfNewerOrAsk = 3,  // as kCopyIfNewer, and ask before replacing a newer target
};

// HKEY_LOCAL_MACHINE key of the shared-use counts: one REG_DWORD per file, named by its path.
inline constexpr const char* kSharedCountKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Non-zero when the target may be overwritten.
using OverwritePrompt = int (*)(const char* target);

// Copies source over target as mode says (see CopyMode); prompt is asked in kCopyIfNewerOrAsk
// only (absent: the target is kept). shared: keep the target's count; log: write "CopyFile: "
// and "ModifyShared: " lines. Non-zero on success, also when the file was rightly not copied;
// 0 when the copy failed, the mode is unknown or a path is longer than 259 characters.
int CopyFileChecked(const char* source, const char* target, int mode, OverwritePrompt prompt,
                    int shared, int log);

// The file's stamp: its last-write time, or when that is zero its last-access time, or when
// that is zero too its creation time. False when a directory search does not find it.
bool FileStamp(const char* path, platform::FileTime* stamp);

// Asks (Yes/No, caption "Tarnwick", no icon) whether a newer target may be overwritten;
// 1 for Yes, else 0.
int ConfirmOverwrite(const char* target);

// 1 and the count when SharedDLLs holds a REG_DWORD of 4 bytes for path, else 0.
int GetSharedCount(const char* path, uint32_t* count);
// Whether SharedDLLs holds a value for path, a count or a value of another type: either way
// some installation declared the file shared, and no uninstall deletes it.
bool IsSharedFile(const char* path);
// Gives an existing file without a value under SharedDLLs the count 1. Nothing is logged.
void SeedSharedCount(const char* path);
// Adds amount to the path's DWORD count (a missing one counts as 0), held between 0 and
// 4294967295 rather than wrapping; written also when it reaches 0. A value of another type
// is left alone and nothing is logged. log: "ModifyShared: path|amount".
void ModifySharedCount(const char* path, int32_t amount, int log);

// Whether a directory search for path finds a file or a directory.
bool FileExists(const char* path);
// The path as Windows resolves it: completed (forward slashes, "." and "..", trailing dots and
// blanks, a relative path placed in the current directory) and, for an existing file, with
// every short (8.3) name written long. Two spellings of one file resolve to texts that are
// equal but for case. False, with out empty, when the path cannot be completed.
bool ResolvePath(const char* path, PathBuffer* out);

// Loads the library and calls its DllRegisterServer; 1 when that reported success, else 0.
int SelfRegisterLibrary(const char* path);

}  // namespace engine
