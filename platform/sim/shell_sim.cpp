// The COM, shell link, library and shell user-interface calls of the platform interface over
// the simulated world: link objects the program sets up and saves as files a test can read
// back, libraries whose registration export answers as the test scripted, the shell's "open"
// requests (recorded) and the folder browser (answered by the dialog script).
#include <cstring>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace platform {

namespace {

using sim::Op;
using sim::TheWorld;
using sim::World;

sim::ShellLinkFields* LinkOf(ShellLink link) {
  auto& links = TheWorld().shellLinks;
  auto it = links.find(reinterpret_cast<uintptr_t>(link));
  return it == links.end() ? nullptr : &it->second;
}

// What ShellExecuteA answers for a file that is not there (SE_ERR_FNF), and for a start.
constexpr uintptr_t kShellFileNotFound = 2;
constexpr uintptr_t kShellStarted = 33;

// The last part of a path: what the browser shows as the item's display name.
std::string DisplayNameOf(const std::string& folder) {
  std::string normal = World::Normal(folder);
  size_t slash = normal.rfind('\\');
  return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

}  // namespace

bool InitializeCom() {
  World& world = TheWorld();
  if (world.Fails(Op::kInitializeCom)) return false;
  ++world.comInitializations;
  return true;
}

void UninitializeCom() {
  World& world = TheWorld();
  if (world.comInitializations > 0) --world.comInitializations;
}

// As CoCreateInstance, it fails on a thread that has not initialised COM.
ShellLink CreateShellLink() {
  World& world = TheWorld();
  if (world.Fails(Op::kCreateShellLink) || world.comInitializations == 0) return nullptr;
  uintptr_t id = world.nextShellLink++;
  world.shellLinks[id] = sim::ShellLinkFields{};
  return reinterpret_cast<ShellLink>(id);
}

bool SetShellLinkTarget(ShellLink link, const char* target) {
  sim::ShellLinkFields* object = LinkOf(link);
  if (TheWorld().Fails(Op::kSetShellLinkTarget) || object == nullptr) return false;
  object->target = target;
  return true;
}

bool SetShellLinkIcon(ShellLink link, const char* path, int index) {
  sim::ShellLinkFields* object = LinkOf(link);
  if (TheWorld().Fails(Op::kSetShellLinkIcon) || object == nullptr) return false;
  object->iconPath = path;
  object->iconIndex = index;
  return true;
}

// Writes the link file as a file create would: the folder must exist, and a read-only file
// or a folder of that name is not replaced.
bool SaveShellLink(ShellLink link, const char* path) {
  World& world = TheWorld();
  sim::ShellLinkFields* object = LinkOf(link);
  if (world.Fails(Op::kSaveShellLink, path) || object == nullptr) return false;
  if (!world.IsDirectory(World::Parent(path)) || world.IsOpen(World::Key(path))) return false;
  if (const sim::FileRecord* existing = world.Find(path);
      existing != nullptr && (existing->directory || (existing->attributes & sim::kAttrReadOnly))) {
    return false;
  }
  return world.AddFile(path, World::ShellLinkFileBytes(*object), sim::kAttrArchive);
}

void ReleaseShellLink(ShellLink link) {
  TheWorld().shellLinks.erase(reinterpret_cast<uintptr_t>(link));
}

LibraryCall CallLibraryExport(const char* path, const char* exportName, int32_t* result) {
  World& world = TheWorld();
  auto it = world.libraries.find(World::Key(path));
  if (it == world.libraries.end() || !world.Exists(path)) return LibraryCall::kNotLoaded;
  sim::ScriptedLibrary& library = it->second;
  if (!library.hasRegisterExport || std::strcmp(exportName, "DllRegisterServer") != 0) {
    return LibraryCall::kNoExport;
  }
  ++library.calls;
  *result = library.registerResult;
  return LibraryCall::kCalled;
}

// A file that is not there cannot be opened; anything else starts its program.
uintptr_t OpenWithShell(Window owner, const char* file) {
  World& world = TheWorld();
  uintptr_t result = world.Fails(Op::kOpenWithShell, file) || world.Find(file) == nullptr
                         ? kShellFileNotFound
                         : kShellStarted;
  world.dialogs.shellOpens.push_back(sim::ShellOpen{owner, file, result});
  return result;
}

// The chosen item's list is a counted allocation holding the folder's path (empty for an
// item without one), so a list never freed shows as a leak.
ItemList BrowseForFolder(Window owner, char* displayName, const char* title,
                         BrowseCallback callback, intptr_t data) {
  World& world = TheWorld();
  if (world.Fails(Op::kBrowseForFolder)) return nullptr;
  sim::UserAction choice;
  if (!world.dialogs.ChooseFolder(sim::BrowseRequest{owner, title, {}, false}, callback, data,
                                  &choice)) {
    return nullptr;
  }
  bool hasPath = choice.kind == sim::UserAction::Kind::kBrowse;
  std::string path = hasPath ? choice.text : std::string();
  sim::CopyText(hasPath ? DisplayNameOf(path) : choice.text, displayName, kMaxPath);
  void* list = world.Allocate(path.size() + 1);
  if (list != nullptr) std::memcpy(list, path.c_str(), path.size() + 1);
  return list;
}

bool PathFromItemList(ItemList list, char* path) {
  World& world = TheWorld();
  path[0] = '\0';
  if (world.Fails(Op::kPathFromItemList) || list == nullptr) return false;
  const char* folder = static_cast<const char*>(list);
  if (folder[0] == '\0' || std::strlen(folder) >= kMaxPath) return false;
  std::strcpy(path, folder);
  return true;
}

bool FreeItemList(ItemList list) {
  World& world = TheWorld();
  if (world.Fails(Op::kFreeItemList)) return false;  // the shell's allocator could not be had
  return world.Release(list);
}

}  // namespace platform
