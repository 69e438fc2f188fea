/*
 * Builds the application folder and program group paths from the Destination override or registry
 * values, emptying any that would not fit. It also makes folders and shell links, logging each one
 * made through the shared log; nothing is logged until OpenLog has set LogPath.
 */
#include "engine/base/folders.h"

#include "engine/base/install_log.h"
#include "engine/base/install_state.h"
#include "engine/base/paths.h"
#include "engine/base/registry_values.h"
#include "platform/platform.h"

namespace engine {

namespace {

// The shell's link object takes no longer paths.
constexpr size_t kMaxShortcutPath = 255;

// A missing path gives the invalid-attributes value, which must not be read as a set directory
// bit; a file in the way gives false too.
bool IsFolder(const char* path) {
  uint32_t attributes = platform::QueryAttributes(path);
  return attributes != platform::kInvalidAttributes &&
         (attributes & platform::kAttributeDirectory) != 0;
}

}  // namespace

bool GetDefaultInstallDir(const Project& project, PathBuffer* out) {
  // The address comparison means only RootProject itself takes the override, not another project
  // with equal fields.
  if (!InstallDirOverride.empty() && &project == &RootProject) {
    out->Assign(InstallDirOverride.c_str());
    return true;
  }
  ReadPathValueAt(platform::kLocalMachine, kCurrentVersionKey, kProgramFilesValue, out);
  // ReadPathValueAt leaves out empty on any failure, so an unreadable value takes the fallback.
  if (out->empty()) out->Assign(kProgramFilesFallback);
  bool fits = EnsureTrailingBackslash(*out) && out->Append(project.Company.c_str()) &&
              EnsureTrailingBackslash(*out) && out->Append(project.Title.c_str());
  if (!fits) out->Clear();
  return fits;
}

void SetInstallDirOverride(const char* text) { InstallDirOverride.Assign(text); }

bool GetProgramsGroupPath(const Project& project, PathBuffer* out) {
  // When Programs cannot be read, out is empty and becomes a lone backslash, giving e.g. \Title
  // 1.0 for PalmOS.
  ReadPathValueAt(platform::kCurrentUser, kShellFoldersKey, kProgramsValue, out);
  bool fits = EnsureTrailingBackslash(*out) && out->Append(project.Title.c_str()) &&
              out->AppendChar(' ') && out->Append(project.Version.c_str()) &&
              out->Append(" for PalmOS");
  if (!fits) out->Clear();
  return fits;
}

int CreateFolder(const char* path, int log, int* existed) {
  if (existed != nullptr) *existed = 0;
  PathBuffer folder;
  if (!IsFullPath(path) || !folder.Assign(path)) return 0;
  StripTrailingBackslash(folder);
  if (IsFolder(folder.c_str())) {
    if (existed != nullptr) *existed = 1;
    return 1;
  }
  // Walk up: cut at the last backslash until a folder can be made or an existing one is
  // reached. Each cut leaves a NUL where the backslash was; the walk down puts them back.
  char* text = folder.buffer();
  size_t length = folder.size();
  size_t cuts = 0;
  bool created = false;
  // Example: for C:\a\b\c with only C:\a present, the first make fails and the cut leaves C:\a\b,
  // which is made and logged; the walk down then restores C:\a\b\c and makes it.
  while (!(created = platform::MakeDirectory(text))) {
    while (length > 0 && text[length] != '\\') --length;
    // No backslash is left, as for a drive that does not exist: fail.
    if (length == 0) return 0;
    text[length] = '\0';
    ++cuts;
    // An existing ancestor stops the walk with created still false, so it gets no log line.
    if (IsFolder(text)) break;
  }
  if (created && log) AppendLog("CreateFolder: %s", text);
  for (; cuts > 0; --cuts) {
    while (text[length] != '\0') ++length;
    text[length] = '\\';
    if (!platform::MakeDirectory(text)) return 0;
    if (log) AppendLog("CreateFolder: %s", text);
  }
  return 1;
}

void CreateShortcut(const char* target, const char* linkName, const char* folder) {
  PathBuffer linkPath;
  bool fits = JoinPath(&linkPath, folder, linkName) && linkPath.size() <= kMaxShortcutPath;
  PathBuffer targetPath;
  if (!fits || !targetPath.Assign(target) || targetPath.size() > kMaxShortcutPath) return;

  platform::ShellLink link = platform::CreateShellLink();
  if (link == nullptr) return;
  // Saved once with the target, then again with the icon, as links have always been made.
  if (platform::SetShellLinkTarget(link, target) &&
      platform::SaveShellLink(link, linkPath.c_str()) &&
      platform::SetShellLinkIcon(link, target, 1) &&
      platform::SaveShellLink(link, linkPath.c_str())) {
    AppendLog("CreateShortcut: %s", linkPath.c_str());
  }
  platform::ReleaseShellLink(link);
}

}  // namespace engine
