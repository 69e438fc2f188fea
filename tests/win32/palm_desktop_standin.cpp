// Stand-in for Palm Desktop: owns a top-level window of Palm Desktop's class that answers
// Palm Desktop's message the way the engine expects while it runs, and ends when that window
// is closed. Options on the command line make it misbehave:
//
//   --reply N        answer the message with N instead of the message itself
//   --hang MS        sleep MS milliseconds in the handler before each answer, as a busy or
//                    hung program would
//   --close-after MS close its own window MS milliseconds after the start
//
// Numbers are decimal or 0x hexadecimal. An unknown option ends it at once with exit code 2.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "engine/palm/palm_desktop.h"
#include "tests/win32/program_window.h"

namespace {

struct Options {
  LRESULT reply = engine::kPalmDesktopMessage;
  DWORD hangMs = 0;
  DWORD closeAfterMs = 0;
};

Options options;
constexpr UINT_PTR kCloseTimer = 1;

bool ParseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    unsigned long value = std::strtoul(argv[i + 1], nullptr, 0);
    if (std::strcmp(argv[i], "--reply") == 0) {
      options.reply = static_cast<LRESULT>(value);
    } else if (std::strcmp(argv[i], "--hang") == 0) {
      options.hangMs = value;
    } else if (std::strcmp(argv[i], "--close-after") == 0) {
      options.closeAfterMs = value;
    } else {
      return false;
    }
  }
  return true;
}

LRESULT CALLBACK PalmDesktopWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (options.closeAfterMs != 0) SetTimer(window, kCloseTimer, options.closeAfterMs, nullptr);
      return 0;
    case WM_TIMER:
      if (wParam == kCloseTimer) PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case engine::kPalmDesktopMessage:
      Sleep(options.hangMs);
      return options.reply;
    default:
      return standin::HandleCommonMessage(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!ParseOptions(__argc, __argv)) return 2;
  return standin::RunProgramWindow(engine::kPalmDesktopWindowClass, "Palm Desktop (stand-in)",
                                   PalmDesktopWindow);
}
