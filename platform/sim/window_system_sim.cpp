// The calls of the program's own top-level window over the simulated world: classes, windows,
// the message loop and painting (platform/sim/window_system.h).
#include "platform/platform.h"
#include "platform/sim/world.h"

namespace platform {

namespace {

using sim::Op;
using sim::TheWorld;
using sim::World;

// Every call goes to the current world's single MainWindows, so Reset, which makes a new world,
// also drops classes, windows, the queue and the paint lines.
sim::MainWindows& Windows() { return TheWorld().mainWindows; }

}  // namespace

bool RegisterWindowClass(const char* className, uint32_t classStyle, uint32_t iconId,
                         WindowProc procedure) {
  // The scripted failure is checked before the class table, so a failed registration adds nothing;
  // a duplicate name fails inside Register.
  if (TheWorld().Fails(Op::kRegisterWindowClass, className)) return false;
  return Windows().Register(sim::RegisteredClass{className, classStyle, iconId, procedure});
}

Window CreateMainWindow(const char* className, const char* title, uint32_t style) {
  // A scripted failure here means no window is created and no creation message is sent.
  if (TheWorld().Fails(Op::kCreateMainWindow, className)) return nullptr;
  return Windows().Create(className, title, style);
}

// Show modes for unknown windows are dropped, and nothing is dispatched to the procedure.
void ShowMainWindow(Window window, int showMode) {
  sim::MainWindow* target = Windows().Find(window);
  if (target != nullptr) target->showModes.push_back(showMode);
}

void UpdateMainWindow(Window window) { Windows().Update(window); }

// The window is then painted by RunLoop once nothing is posted, or at once by UpdateMainWindow;
// the erase flag is only recorded.
void InvalidateMainWindow(Window window, bool erase) {
  sim::MainWindow* target = Windows().Find(window);
  if (target == nullptr) return;
  target->invalidations.push_back(erase);
  target->invalid = true;
}

bool PostToMainWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return Windows().Post(window, message, wParam, lParam);
}

int RunMessageLoop() { return Windows().RunLoop(); }

void PostQuit(int exitCode) { Windows().Quit(exitCode); }

// Answers 0 to every message, so a procedure that passes its creation message here lets the window
// be made.
intptr_t DefaultWindowProc(Window, uint32_t, uintptr_t, intptr_t) { return 0; }

// The context is null when the window is unknown or another paint is still open.
DeviceContext BeginPainting(Window window, Painting* painting) {
  painting->context = Windows().BeginPaint(window);
  return painting->context;
}

void EndPainting(Window window, Painting*) { Windows().EndPaint(window); }

// The window's rectangle is moved to the origin: a window at 10,20,110,220 gives 0,0,100,200. Both
// the window entry and the world's rectangle must exist, and the call is recorded even outside a
// paint.
bool ClientRect(Window window, Rect* rect) {
  auto it = TheWorld().windows.find(window);
  if (Windows().Find(window) == nullptr || it == TheWorld().windows.end()) return false;
  *rect = Rect{0, 0, it->second.right - it->second.left, it->second.bottom - it->second.top};
  Windows().Record("GetClientRect " + sim::MainWindows::RectText(*rect));
  return true;
}

GdiObject CreateSolidColourBrush(uint32_t colour) {
  // A failed creation uses no brush number, so later brushes keep their numbers.
  if (TheWorld().Fails(Op::kCreateBrush)) return nullptr;
  return Windows().CreateBrush(colour);
}

GdiObject SelectIntoContext(DeviceContext context, GdiObject object) {
  return Windows().Select(context, object);
}

void DeleteGdiObject(GdiObject object) { Windows().Delete(object); }

void DrawRectangle(DeviceContext context, const Rect& rect) { Windows().Rectangle(context, rect); }

// Recorded whatever context is given, even outside BeginPaint and EndPaint.
void SetTransparentBackground(DeviceContext) { Windows().Record("SetBkMode transparent"); }

void SetTextColour(DeviceContext context, uint32_t colour) {
  Windows().SetTextColour(context, colour);
}

void DrawTextInto(DeviceContext context, const char* text, const Rect& rect, uint32_t format) {
  Windows().DrawText(context, text, rect, format);
}

}  // namespace platform
