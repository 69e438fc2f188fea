// The real Windows behind the platform's user-interface calls: strings, fonts, windows.
// A unit of its own, so programs that show no windows of their own import none of it.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

uint32_t LoadStringResource(uint32_t id, char* buffer, uint32_t capacity) {
  return static_cast<uint32_t>(
      LoadStringA(GetModuleHandleA(nullptr), id, buffer, static_cast<int>(capacity)));
}

Font CreateFontFrom(const FontRequest& request) {
  return CreateFontA(request.height, request.width, request.escapement, request.orientation,
                     request.weight, request.italic, request.underline, request.strikeOut,
                     request.charSet, request.outputPrecision, request.clipPrecision,
                     request.quality, request.pitchAndFamily, request.face);
}

int ScreenPixelsPerInchY() {
  HDC screen = GetDC(nullptr);
  int pixels = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixels;
}

static void FromWin(const RECT& r, Rect* rect) {
  rect->left = r.left;
  rect->top = r.top;
  rect->right = r.right;
  rect->bottom = r.bottom;
}

bool DesktopRect(Rect* rect) { return WindowRect(GetDesktopWindow(), rect); }

bool WindowRect(Window window, Rect* rect) {
  RECT r;
  if (!GetWindowRect(static_cast<HWND>(window), &r)) return false;
  FromWin(r, rect);
  return true;
}

bool MoveWindowTo(Window window, int x, int y) {
  return SetWindowPos(static_cast<HWND>(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) !=
         0;
}

}  // namespace platform
