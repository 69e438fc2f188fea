/*
 * Simulates a top-level window system for tests. Classes are registered by name, and each window
 * made from one gets a sequential handle and a screen-sized rectangle in the world; its messages
 * reach the class's procedure through Dispatch. RunLoop works in a fixed order: it drains posted
 * messages first, then returns a pending quit code, then sends WM_PAINT to the first invalid
 * window, and otherwise gives up with -1 and a reason in failure. Painting uses one fixed device
 * context, open for at most one window between BeginPaint and EndPaint. The selected brush, the
 * font and the text colour are kept as that context's state, and every drawing call is appended as
 * a line to paintCalls.
 */
#include "platform/sim/window_system.h"

#include <algorithm>

#include "platform/sim/world.h"

namespace sim {

namespace {

// Handles: windows from 0xC000 on, brushes from 0xB100 on; fonts are the world's
// (0xF000 + their number); a new device context holds the two default objects.
constexpr uintptr_t kFirstWindow = 0xC000;
// Brush n is kFirstBrush + n with n counted from 1, so 0xB101 is brush 1 and the base number
// itself is never a brush.
constexpr uintptr_t kFirstBrush = 0xB100;
constexpr uintptr_t kFirstFont = 0xF000;
const platform::GdiObject kDefaultBrush = reinterpret_cast<platform::GdiObject>(0xD001);
const platform::GdiObject kDefaultFont = reinterpret_cast<platform::GdiObject>(0xD002);
const platform::DeviceContext kPaintContext = reinterpret_cast<platform::DeviceContext>(0xDC00);

uintptr_t Number(platform::GdiObject object) { return reinterpret_cast<uintptr_t>(object); }

// Fonts are numbered like brushes, from 1, on the world's font list, so a handle counts as a font
// only once the world has made that many fonts.
bool IsFont(platform::GdiObject object) {
  uintptr_t number = Number(object);
  return number > kFirstFont && number <= kFirstFont + TheWorld().fonts.size();
}

}  // namespace

bool MainWindows::IsBrush(platform::GdiObject object) const {
  uintptr_t number = Number(object);
  return number > kFirstBrush && number <= kFirstBrush + brushes_.size();
}

// The defaults are checked first because their numbers lie outside both ranges; for example, the
// third brush made, 0xB103, is named "brush 3".
std::string MainWindows::Name(platform::GdiObject object) const {
  if (object == kDefaultBrush) return "default brush";
  if (object == kDefaultFont) return "default font";
  if (IsBrush(object)) return "brush " + std::to_string(Number(object) - kFirstBrush);
  if (IsFont(object)) return "font " + std::to_string(Number(object) - kFirstFont);
  return "unknown object";
}

// Red is read from the low byte, as in a Windows colour value, so 0x00FF8000 gives "0,128,255".
std::string MainWindows::ColourText(uint32_t colour) {
  return std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
         std::to_string((colour >> 16) & 0xFF);
}

std::string MainWindows::RectText(const platform::Rect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// Walks every brush and font number ever made, so an object counts as live unless it was deleted
// or is listed in kept. A Delete refused because the object is still selected does not count as a
// deletion.
size_t MainWindows::LiveObjectCount(std::vector<platform::GdiObject> kept) const {
  size_t live = 0;
  auto counts = [&](platform::GdiObject object) {
    return std::find(deletedObjects_.begin(), deletedObjects_.end(), object) ==
               deletedObjects_.end() &&
           std::find(kept.begin(), kept.end(), object) == kept.end();
  };
  for (size_t i = 1; i <= brushes_.size(); ++i) {
    live += counts(reinterpret_cast<platform::GdiObject>(kFirstBrush + i));
  }
  for (size_t i = 1; i <= TheWorld().fonts.size(); ++i) {
    live += counts(reinterpret_cast<platform::GdiObject>(kFirstFont + i));
  }
  return live;
}

// Names are compared through World::Key, so "Main" and "MAIN" are the same class and the second
// registration fails.
bool MainWindows::Register(RegisteredClass windowClass) {
  for (const RegisteredClass& known : classes) {
    if (World::Key(known.name) == World::Key(windowClass.name)) return false;
  }
  classes.push_back(std::move(windowClass));
  return true;
}

MainWindow* MainWindows::Find(platform::Window handle) {
  for (MainWindow& window : created) {
    if (window.handle == handle) return &window;
  }
  return nullptr;
}

platform::Window MainWindows::Create(const std::string& className, const std::string& title,
                                     uint32_t style) {
  auto known = std::find_if(classes.begin(), classes.end(), [&](const RegisteredClass& c) {
    return World::Key(c.name) == World::Key(className);
  });
  if (known == classes.end()) return nullptr;
  MainWindow window;
  // Handles step by 0x10 from the number of windows made: the first is 0xC000 and the second
  // 0xC010. A window refused at creation gives its handle to the next one.
  window.handle = reinterpret_cast<platform::Window>(kFirstWindow + created.size() * 0x10);
  window.className = className;
  window.title = title;
  window.style = style;
  // The window is stored before the creation message is sent, so the procedure can already Find it
  // and read its rectangle.
  created.push_back(window);
  const platform::ScreenSize& screen = TheWorld().screen;
  TheWorld().windows[window.handle] = platform::Rect{0, 0, screen.width, screen.height};
  // A procedure that answers its creation message with -1 refuses to be made.
  if (Dispatch(window.handle, platform::kWmCreate, 0, 0) == -1) {
    created.pop_back();
    TheWorld().windows.erase(window.handle);
    return nullptr;
  }
  return window.handle;
}

bool MainWindows::Post(platform::Window window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
  // A message for an unknown window is refused, not queued.
  if (Find(window) == nullptr) return false;
  posted_.push_back(Posted{window, message, wParam, lParam});
  return true;
}

void MainWindows::Quit(int exitCode) {
  // Only the first exit code is kept until the loop returns it; any later Quit before then is
  // ignored.
  if (!quit_) quit_ = exitCode;
}

int MainWindows::RunLoop() {
  while (true) {
    // Posted messages go before the quit, so anything posted ahead of Quit is still delivered.
    if (!posted_.empty()) {
      Posted message = posted_.front();
      posted_.pop_front();
      Dispatch(message.window, message.message, message.wParam, message.lParam);
    } else if (quit_) {
      // The pending quit is cleared so that a later RunLoop does not end at once.
      int code = *quit_;
      quit_.reset();
      return code;
    } else if (!DispatchPaint()) {
      return -1;
    }
  }
}

// The quit message comes behind whatever was posted before it, as in the real queue; with
// nothing posted the loop paints, and with nothing to paint it would wait for ever.
bool MainWindows::DispatchPaint() {
  // Only the first invalid window, in creation order, is painted per call; the loop comes back for
  // the others.
  for (MainWindow& window : created) {
    if (!window.invalid) continue;
    // The handle is copied and the window looked up again afterwards, because the procedure may
    // create windows, which grows created and can leave the window reference dangling.
    platform::Window handle = window.handle;
    Dispatch(handle, platform::kWmPaint, 0, 0);
    // Only BeginPaint clears invalid, so a procedure that never calls it would be sent WM_PAINT
    // without end.
    if (Find(handle)->invalid) {
      failure = "WM_PAINT left the window's area invalid: it would be painted for ever";
      return false;
    }
    return true;
  }
  failure = "the message loop waited with nothing posted, nothing to paint and no quit message";
  return false;
}

intptr_t MainWindows::Dispatch(platform::Window window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
  MainWindow* target = Find(window);
  // An unknown window, or one whose class is gone, answers 0 and is not counted.
  if (target == nullptr) return 0;
  for (const RegisteredClass& windowClass : classes) {
    if (World::Key(windowClass.name) != World::Key(target->className)) continue;
    ++messagesDispatched;
    return windowClass.procedure(window, message, wParam, lParam);
  }
  return 0;
}

void MainWindows::Update(platform::Window window) {
  MainWindow* target = Find(window);
  if (target == nullptr) return;
  ++target->updates;
  // The paint happens at once and only when the window is invalid; otherwise the call only counts.
  if (target->invalid) Dispatch(window, platform::kWmPaint, 0, 0);
}

platform::DeviceContext MainWindows::BeginPaint(platform::Window window) {
  MainWindow* target = Find(window);
  // A second BeginPaint while a paint is open fails, so paints never nest.
  if (target == nullptr || painting_ != nullptr) return nullptr;
  target->invalid = false;
  painting_ = window;
  // Each paint starts with the default objects and black (0) text, whatever the previous paint
  // selected.
  brush_ = kDefaultBrush;
  font_ = kDefaultFont;
  textColour_ = 0;
  Record("BeginPaint");
  return kPaintContext;
}

void MainWindows::EndPaint(platform::Window window) {
  // An EndPaint for a different window is ignored, and the context stays open.
  if (window != painting_) return;
  painting_ = nullptr;
  Record("EndPaint");
}

platform::GdiObject MainWindows::CreateBrush(uint32_t colour) {
  brushes_.push_back(colour);
  // The first brush is 0xB101, numbered after the push so it matches its position in brushes_.
  auto brush = reinterpret_cast<platform::GdiObject>(kFirstBrush + brushes_.size());
  Record("CreateSolidBrush " + ColourText(colour) + " -> " + Name(brush));
  return brush;
}

platform::GdiObject MainWindows::Select(platform::DeviceContext context,
                                        platform::GdiObject object) {
  if (context != kPaintContext || painting_ == nullptr || object == nullptr) return nullptr;
  // Anything that is not a brush, whether a font or an unknown handle, goes into the font slot.
  platform::GdiObject& slot = IsBrush(object) || object == kDefaultBrush ? brush_ : font_;
  platform::GdiObject previous = slot;
  slot = object;
  // The previous object is returned so the program can select it back before deleting its own.
  Record("SelectObject " + Name(object) + " (was " + Name(previous) + ")");
  return previous;
}

void MainWindows::Delete(platform::GdiObject object) {
  // The line is recorded before the check, so it appears even when the deletion is refused.
  Record("DeleteObject " + Name(object));
  // An object still selected into the open context is not deleted, as on Windows.
  if (painting_ != nullptr && (object == brush_ || object == font_)) return;
  // Deleting the same object twice just adds it again; LiveObjectCount only asks whether it is
  // present.
  deletedObjects_.push_back(object);
}

void MainWindows::Rectangle(platform::DeviceContext context, const platform::Rect& rect) {
  if (context != kPaintContext || painting_ == nullptr) return;
  // The line names the brush selected at the time, which is what fills the rectangle.
  Record("Rectangle " + RectText(rect) + " filled with " + Name(brush_));
}

void MainWindows::SetTextColour(platform::DeviceContext context, uint32_t colour) {
  if (context != kPaintContext || painting_ == nullptr) return;
  textColour_ = colour;
  Record("SetTextColor " + ColourText(colour));
}

void MainWindows::DrawText(platform::DeviceContext context, const std::string& text,
                           const platform::Rect& rect, uint32_t format) {
  if (context != kPaintContext || painting_ == nullptr) return;
  // The font and colour come from the open context's current state, set by Select and
  // SetTextColour.
  Record("DrawText \"" + text + "\" in " + RectText(rect) + " format " + std::to_string(format) +
         " with " + Name(font_) + " in " + ColourText(textColour_));
}

}  // namespace sim
