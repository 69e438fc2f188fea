// A program the conformance check starts and watches: it owns one hidden top-level window of
// class "Tarnwick conformance <its file name without extension>", so the check sees which
// file the system started; the window answers message 0xBEC5 with wParam 1 by replying 0xBEC5
// and ending the program, and every other message as windows do by default. It ends by
// itself after 20 seconds, so a failed check leaves nothing running.
#include <windows.h>

#include <cstring>

namespace {

constexpr UINT kEndMessage = 0xBEC5;
constexpr UINT_PTR kLifetimeTimer = 1;
constexpr UINT kLifetimeMs = 20000;

LRESULT CALLBACK ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEndMessage && wParam == 1) {
    PostQuitMessage(0);
    return kEndMessage;
  }
  if (message == WM_TIMER) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

// "Tarnwick conformance " and the program's file name without its extension.
void FormClassName(char* className, size_t capacity) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const char* name = module;
  for (const char* c = module; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  lstrcpynA(className, "Tarnwick conformance ", static_cast<int>(capacity));
  size_t used = std::strlen(className);
  lstrcpynA(className + used, name, static_cast<int>(capacity - used));
  if (char* dot = std::strrchr(className + used, '.')) *dot = '\0';
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  char className[MAX_PATH + 32];
  FormClassName(className, sizeof className);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ChildWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className;
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowA(className, className, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  DestroyWindow(window);
  return 0;
}
