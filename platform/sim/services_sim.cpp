// The user-interface, COM, shell link and library calls of the platform interface over the
// simulated world: what the program asked for is recorded, and what the system would answer
// comes from the world's settings.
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

}  // namespace

// As LoadStringA: cut to capacity - 1 characters and terminated; 0 and an empty text for a
// string the table does not have.
uint32_t LoadStringResource(uint32_t id, char* buffer, uint32_t capacity) {
  World& world = TheWorld();
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  if (world.Fails(Op::kLoadStringResource)) return 0;
  auto it = world.strings.find(id);
  if (it == world.strings.end()) return 0;
  size_t n = it->second.size() < capacity - 1 ? it->second.size() : capacity - 1;
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

Font CreateFontFrom(const FontRequest& request) {
  World& world = TheWorld();
  if (world.Fails(Op::kCreateFont)) return nullptr;
  world.fonts.push_back(sim::CreatedFont{request, request.face ? request.face : ""});
  world.fonts.back().request.face = nullptr;  // the record keeps its own copy of the face
  return reinterpret_cast<Font>(0xF000 + world.fonts.size());
}

int ScreenPixelsPerInchY() { return TheWorld().pixelsPerInchY; }

bool DesktopRect(Rect* rect) {
  const ScreenSize& screen = TheWorld().screen;
  *rect = Rect{0, 0, screen.width, screen.height};
  return true;
}

bool WindowRect(Window window, Rect* rect) {
  World& world = TheWorld();
  if (world.Fails(Op::kWindowRect)) return false;
  auto it = world.windows.find(window);
  if (it == world.windows.end()) return false;
  *rect = it->second;
  return true;
}

bool MoveWindowTo(Window window, int x, int y) {
  World& world = TheWorld();
  if (world.Fails(Op::kMoveWindow)) return false;
  auto it = world.windows.find(window);
  if (it == world.windows.end()) return false;
  Rect& rect = it->second;
  rect = Rect{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  return true;
}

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

}  // namespace platform
