// The top-level window a stand-in for another program owns: its class registered, the window
// shown, and the message loop run until the window is destroyed. Header-only, for the
// Windows-only test programs.
#pragma once
#include <windows.h>

namespace standin {

// Runs the window of this class to its end; the window procedure handles the program's own
// messages and leaves the rest to HandleCommonMessage. Returns the process's exit code.
inline int RunProgramWindow(const char* className, const char* title, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = className;
  if (RegisterClassA(&windowClass) == 0) return 1;
  HWND window =
      CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320,
                      120, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

// What both stand-ins do with the messages that are not their own: a destroyed window (after
// WM_CLOSE from a person or a test, or the program's own decision to end) ends the program.
inline LRESULT HandleCommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace standin
