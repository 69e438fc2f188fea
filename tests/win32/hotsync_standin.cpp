// Stand-in for HotSync Manager: owns a top-level window of HotSync Manager's class. Asked to
// quit by HotSync Manager's message (with its wParam), it answers with the message itself and
// ends its process; any other wParam is answered with 0 and changes nothing.
//
// The engine starts HotSync Manager again with the bare program path as the whole command
// line, so the stand-in takes its behaviour from a settings file beside its own executable,
// which every start reads alike:
//
//   hotsync_standin.ini
//     [HotSync]
//     Reply=N         the answer to the quit request (default: the message itself); with any
//                     other answer the stand-in keeps running
//     ExitDelayMs=MS  how long after answering the process ends (default 0); above the
//                     engine's 500 ms it stands for a HotSync Manager too slow to end
//
// Numbers are decimal or 0x hexadecimal; a missing file or key gives the default. The
// command line is not interpreted.
//
// Every start appends its command line as one line to hotsync_standin.log beside the
// executable, so a test counts the starts and sees how each was started.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "engine/palm/palm_desktop.h"
#include "tests/win32/hotsync_standin_files.h"
#include "tests/win32/program_window.h"

namespace {

constexpr char kSettingsSection[] = "HotSync";
constexpr UINT_PTR kExitTimer = 1;

struct Settings {
  LRESULT reply;
  UINT exitDelayMs;
};

Settings settings;

// The path of a file beside this executable.
bool BesideExecutable(const char* name, char* path, size_t capacity) {
  char module[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  char* slash = std::strrchr(module, '\\');
  if (slash != nullptr) slash[1] = '\0';
  int written = std::snprintf(path, capacity, "%s%s", module, name);
  return written > 0 && static_cast<size_t>(written) < capacity;
}

Settings ReadSettings(const char* path) {
  Settings read;
  read.reply = static_cast<LRESULT>(static_cast<int>(GetPrivateProfileIntA(
      kSettingsSection, "Reply", static_cast<int>(engine::kHotSyncManagerMessage), path)));
  read.exitDelayMs = GetPrivateProfileIntA(kSettingsSection, "ExitDelayMs", 0, path);
  return read;
}

// Appended with one write of the whole line, so starts close together do not interleave.
bool RecordStart(const char* path) {
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char line[32768];
  int length = std::snprintf(line, sizeof line, "%s\r\n", GetCommandLineA());
  DWORD written = 0;
  bool ok = length > 0 && static_cast<size_t>(length) < sizeof line &&
            WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr) &&
            written == static_cast<DWORD>(length);
  CloseHandle(file);
  return ok;
}

// The answer goes back to the sender when the handler returns; the end follows it, at once or
// after the delay, so the sender sees the process end only after its answer.
LRESULT AnswerQuitRequest(HWND window) {
  if (settings.reply == static_cast<LRESULT>(engine::kHotSyncManagerMessage))
    SetTimer(window, kExitTimer, settings.exitDelayMs, nullptr);
  return settings.reply;
}

LRESULT CALLBACK HotSyncWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case engine::kHotSyncManagerMessage:
      return wParam == engine::kHotSyncManagerMessageWParam ? AnswerQuitRequest(window) : 0;
    case WM_TIMER:
      if (wParam == kExitTimer) DestroyWindow(window);
      return 0;
    default:
      return standin::HandleCommonMessage(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char settingsPath[MAX_PATH];
  char startsPath[MAX_PATH];
  if (!BesideExecutable(standin::kHotSyncSettingsFileName, settingsPath, sizeof settingsPath) ||
      !BesideExecutable(standin::kHotSyncStartsFileName, startsPath, sizeof startsPath) ||
      !RecordStart(startsPath))
    return 1;
  settings = ReadSettings(settingsPath);
  return standin::RunProgramWindow(engine::kHotSyncManagerWindowClass, "HotSync Manager (stand-in)",
                                   HotSyncWindow);
}
