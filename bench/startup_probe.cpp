// Measures how long a program takes to show a window: starts the command line, waits for a
// top-level window with the given caption, prints the milliseconds, then ends the process that
// owns the window (which may be another than the one started: the installer's launcher starts
// the engine and ends). Usage: startup_probe.exe CAPTION COMMAND-LINE
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: startup_probe.exe CAPTION COMMAND-LINE\n");
    return 2;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  LARGE_INTEGER frequency, begin, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&begin);
  if (!CreateProcessA(nullptr, argv[2], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    std::fprintf(stderr, "cannot start %s\n", argv[2]);
    return 1;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  HWND window = nullptr;
  const DWORD deadline = GetTickCount() + 30000;
  while ((window = FindWindowA(nullptr, argv[1])) == nullptr && GetTickCount() < deadline) Sleep(1);
  QueryPerformanceCounter(&now);
  if (window == nullptr) {
    std::fprintf(stderr, "no window \"%s\" within 30 s\n", argv[1]);
    return 1;
  }
  std::printf("%.1f\n",
              1000.0 * double(now.QuadPart - begin.QuadPart) / double(frequency.QuadPart));
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE owner = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
  if (owner != nullptr) {
    TerminateProcess(owner, 0);
    WaitForSingleObject(owner, 5000);
    CloseHandle(owner);
  }
  return 0;
}
