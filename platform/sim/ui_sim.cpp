// The screen, cursor, message box, string, font and window-placement calls of the platform
// interface over the simulated world: what the program asked for is recorded, and what the
// system would answer comes from the world's settings (message boxes from the test's answers).
#include <cstring>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace platform {

namespace {

using sim::Op;
using sim::TheWorld;
using sim::World;

}  // namespace

ScreenSize QueryScreenSize() { return TheWorld().screen; }

bool CopyBitmapToScreen(int bitmapId, int width, int height, int x, int y) {
  World& world = TheWorld();
  if (world.Fails(Op::kCopyBitmapToScreen)) return false;
  world.splashCopies.push_back(sim::SplashCopy{bitmapId, 0, 0, width, height, x, y});
  return true;
}

Cursor ShowWaitCursor() {
  World& world = TheWorld();
  Cursor previous = world.currentCursor;
  world.currentCursor = sim::kWaitCursor;
  world.cursorsShown.push_back(sim::kWaitCursor);
  return previous;
}

void RestoreCursor(Cursor previous) {
  World& world = TheWorld();
  world.currentCursor = previous;
  world.cursorsShown.push_back(previous);
}

int ShowMessageBox(const char* text, const char* caption, uint32_t style) {
  World& world = TheWorld();
  world.messageBoxes.push_back(sim::MessageBoxRecord{text, caption, style, nullptr});
  const auto& script = world.dialogs.script;
  bool scripted = !script.empty() && script.front().kind == sim::UserAction::Kind::kAnswer;
  if (!scripted && !world.messageBoxAnswers.empty()) {
    int answer = world.messageBoxAnswers.front();
    world.messageBoxAnswers.pop_front();
    return answer;
  }
  if (!scripted && world.dialogs.Active() == nullptr) return kIdOk;
  int answer = kIdCancel;  // what a box gives when the run has failed
  world.dialogs.AnswerMessageBox(text, &answer);
  return answer;
}

// As LoadStringA: cut to capacity - 1 characters and terminated; 0 and an empty text for a
// string the table does not have.
uint32_t LoadStringResource(uint32_t id, char* buffer, uint32_t capacity) {
  World& world = TheWorld();
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  if (world.Fails(Op::kLoadStringResource)) return 0;
  auto it = world.strings.find(id);
  if (it == world.strings.end()) return 0;
  return sim::CopyText(it->second, buffer, capacity);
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

}  // namespace platform
