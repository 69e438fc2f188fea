// The real Windows behind the program's own top-level window: its class, creation, message
// loop and painting. A unit of its own, so programs without such a window import none of it.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

static_assert(sizeof(PAINTSTRUCT) <= sizeof(Painting::system));

namespace {

RECT ToWin(const Rect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

// Windows calls a window procedure with its own calling convention. The program has one class
// of its own, so its procedure waits here (the class has no extra bytes to carry it, and the
// creation message comes before the window could be given it).
WindowProc gClassProcedure = nullptr;

LRESULT CALLBACK ClassThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return gClassProcedure(window, message, wParam, lParam);
}

}  // namespace

bool RegisterWindowClass(const char* className, uint32_t classStyle, uint32_t iconId,
                         WindowProc procedure) {
  gClassProcedure = procedure;
  WNDCLASSA windowClass{};
  windowClass.style = classStyle;
  windowClass.lpfnWndProc = ClassThunk;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(iconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  windowClass.lpszClassName = className;
  return RegisterClassA(&windowClass) != 0;
}

Window CreateMainWindow(const char* className, const char* title, uint32_t style) {
  return CreateWindowExA(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void ShowMainWindow(Window window, int showMode) {
  ShowWindow(static_cast<HWND>(window), showMode);
}

void UpdateMainWindow(Window window) { UpdateWindow(static_cast<HWND>(window)); }

void InvalidateMainWindow(Window window, bool erase) {
  InvalidateRect(static_cast<HWND>(window), nullptr, erase);
}

bool PostToMainWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostMessageA(static_cast<HWND>(window), message, wParam, lParam) != 0;
}

// GetMessageA gives -1 on an error: that ends the loop too, rather than spinning on it.
int RunMessageLoop() {
  MSG message{};
  BOOL got;
  while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : -1;
}

void PostQuit(int exitCode) { PostQuitMessage(exitCode); }

intptr_t DefaultWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcA(static_cast<HWND>(window), message, wParam, lParam);
}

DeviceContext BeginPainting(Window window, Painting* painting) {
  auto* paint = reinterpret_cast<PAINTSTRUCT*>(painting->system);
  painting->context = BeginPaint(static_cast<HWND>(window), paint);
  return painting->context;
}

void EndPainting(Window window, Painting* painting) {
  EndPaint(static_cast<HWND>(window), reinterpret_cast<PAINTSTRUCT*>(painting->system));
}

bool ClientRect(Window window, Rect* rect) {
  RECT r;
  if (!GetClientRect(static_cast<HWND>(window), &r)) return false;
  *rect = Rect{r.left, r.top, r.right, r.bottom};
  return true;
}

GdiObject CreateSolidColourBrush(uint32_t colour) { return CreateSolidBrush(colour); }

GdiObject SelectIntoContext(DeviceContext context, GdiObject object) {
  return SelectObject(static_cast<HDC>(context), static_cast<HGDIOBJ>(object));
}

void DeleteGdiObject(GdiObject object) { DeleteObject(static_cast<HGDIOBJ>(object)); }

void DrawRectangle(DeviceContext context, const Rect& rect) {
  Rectangle(static_cast<HDC>(context), rect.left, rect.top, rect.right, rect.bottom);
}

void SetTransparentBackground(DeviceContext context) {
  SetBkMode(static_cast<HDC>(context), TRANSPARENT);
}

void SetTextColour(DeviceContext context, uint32_t colour) {
  SetTextColor(static_cast<HDC>(context), colour);
}

void DrawTextInto(DeviceContext context, const char* text, const Rect& rect, uint32_t format) {
  RECT r = ToWin(rect);
  DrawTextA(static_cast<HDC>(context), text, -1, &r, format);
}

}  // namespace platform
