// Other programs on the simulated Windows: program files the system can start, the processes
// that run them, their top-level windows and how those answer messages.
//
// Time: nothing here sleeps. The model keeps a clock of its own, nowMs: the milliseconds the
// simulated run has spent waiting for other programs. Only waits move it:
// - a message is answered afterMs after it arrives; the send then returns with the reply and
//   the clock moves by afterMs. When the answer would come later than the send's time-out (or
//   never), the send gives up and the clock moves by the time-out;
// - a process ends at a moment on this clock (scripted as "so long after a message arrives");
//   a wait for it returns at that moment, or gives up after its time-out;
// - from the moment its process ends, a window is gone: it is no longer found, and a send to
//   it fails at once. A send whose answer would come after the process ended gets none: the
//   send returns when the process ends.
// So a test states delays and time-outs in milliseconds and reads nowMs to see how long the
// program under test would have been held.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

// A delay that never elapses: a reply never given, a process that never ends.
inline constexpr uint32_t kNever = UINT32_MAX;

// How a window answers one message.
struct Reply {
  intptr_t value = 0;
  uint32_t afterMs = 0;                  // how long the window takes to answer; kNever: never
  uint32_t endsProcessAfterMs = kNever;  // the owning process ends so long after the arrival
};

// What a program does once it runs: it makes a top-level window of a class (none when the
// class is empty) whose answers are scripted per message; a message not scripted is answered
// with 0 at once.
struct ProgramScript {
  std::string windowClass;
  std::map<uint32_t, Reply> replies;
};

struct SimProcess {
  uint32_t id = 0;
  std::string programPath;  // the program file, as it was registered
  uint64_t endsAtMs = UINT64_MAX;
};

struct ProgramWindow {
  platform::Window handle = nullptr;
  std::string className;
  uint32_t processId = 0;
  std::map<uint32_t, Reply> replies;
};

// A message sent to another program's window, and how it went.
struct SentMessage {
  std::string windowClass;  // empty when the window was gone
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t timeoutMs = 0;
  bool answered = false;
};

class Programs {
 public:
  // ---- set-up and inspection by tests ----
  uint64_t nowMs = 0;
  std::vector<SentMessage> sent;

  // A program the system can start from its file (World::AddProgram also lays the file).
  void Register(const std::string& path, ProgramScript script);
  bool IsRegistered(const std::string& path) const;
  // A running instance of a registered program, as if it had been started before the test
  // began (it does not count as a start); its process id, 0 for a program not registered.
  uint32_t Run(const std::string& path);
  // How often StartProgram started the program.
  int StartCount(const std::string& path) const;
  SimProcess* Process(uint32_t id);
  bool IsRunning(uint32_t id) const;
  // The ids of the processes of the program that run now.
  std::vector<uint32_t> RunningInstances(const std::string& path) const;

  // ---- what the platform calls do ----
  // A new running instance of a registered program, counted as a start; false when the
  // program is not registered.
  bool Start(const std::string& path);
  // The first window of the class in the order Windows finds them: the newest on top.
  platform::Window FindWindow(const std::string& className) const;
  // A window whose process still runs, or nullptr.
  const ProgramWindow* Window(platform::Window handle) const;
  bool Send(platform::Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam,
            uint32_t timeoutMs, intptr_t* reply);
  // Whether the process ended within timeoutMs (the clock moves to that moment), or not (the
  // clock moves by the time-out).
  bool WaitForEnd(uint32_t processId, uint32_t timeoutMs);

 private:
  uint32_t Launch(const std::string& key);

  std::map<std::string, ProgramScript> programs_;  // by World::Key() of the program file
  std::map<std::string, int> starts_;
  std::map<uint32_t, SimProcess> processes_;
  std::vector<ProgramWindow> windows_;  // in the order they were made
  uint32_t nextProcessId_ = 0x400;      // ids as Windows gives them, multiples of 4
  uintptr_t nextWindow_ = 0x30000;
};

}  // namespace sim
