// Where a window lies on the screen, for the end-to-end harness to find it in a screenshot and
// tell whether the screen shows it. Header-only, for the Windows-only test programs.
#pragma once
#include <windows.h>

#include <cstdio>

namespace screen_place {

// Prints place=WxH+X+Y (the window's rectangle on the screen, in ImageMagick's geometry) and
// face=RRGGBB (the colour dialogs and message boxes are filled with).
inline void PrintPlace(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  std::printf("place=%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left,
              rect.top);
  COLORREF face = GetSysColor(COLOR_3DFACE);
  std::printf("face=%02X%02X%02X\n", GetRValue(face), GetGValue(face), GetBValue(face));
}

}  // namespace screen_place
