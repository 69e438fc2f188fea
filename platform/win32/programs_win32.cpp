// The real Windows behind the platform's calls to other programs: their top-level windows,
// messages to them and their processes. A unit of its own, so programs that never talk to
// another program import none of it (StartProgram stays with the launcher's calls).
#include <windows.h>

#include "platform/platform.h"

namespace platform {

// The access the engine asks for: PROCESS_ALL_ACCESS as the older systems define it; the
// wider mask of newer headers is refused by those systems.
constexpr DWORD kProcessAllAccess = 0x1F0FFF;

Window FindTopLevelWindow(const char* className) { return FindWindowA(className, nullptr); }

bool SendMessageTimed(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      uint32_t timeoutMs, intptr_t* reply) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutA(static_cast<HWND>(window), message, wParam, lParam, SMTO_NORMAL,
                          timeoutMs, &result) == 0) {
    return false;
  }
  *reply = static_cast<intptr_t>(result);
  return true;
}

uint32_t WindowProcessId(Window window) {
  DWORD processId = 0;
  if (GetWindowThreadProcessId(static_cast<HWND>(window), &processId) == 0) return 0;
  return processId;
}

Handle OpenProcessAllAccess(uint32_t processId) {
  return OpenProcess(kProcessAllAccess, FALSE, processId);
}

bool WaitForProcessEnd(Handle process, uint32_t timeoutMs) {
  return WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
}

bool CloseProcess(Handle process) { return CloseHandle(process) != 0; }

}  // namespace platform
