#include "engine/palm/hotsync_control.h"

#include "engine/base/engine_ui.h"
#include "engine/palm/palm_desktop.h"
#include "platform/fixed_string.h"
#include "platform/platform.h"

namespace engine {

namespace {

// A process handle, closed when this goes out of scope or by Close(), whichever comes first.
class ProcessHandle {
 public:
  explicit ProcessHandle(platform::Handle process) : process_(process) {}
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle() { Close(); }
  platform::Handle get() const { return process_; }
  void Close() {
    if (process_ != platform::kNoHandle) platform::CloseProcess(process_);
    process_ = platform::kNoHandle;
  }

 private:
  platform::Handle process_;
};

// Sends the window the message (lParam 0) and says whether it answered, in time, with the
// message itself.
enum class Answer { kYes, kOther, kNone };
Answer AskWindow(platform::Window window, uint32_t message, uintptr_t wParam) {
  intptr_t reply = 0;
  if (!platform::SendMessageTimed(window, message, wParam, 0, kProgramReplyTimeoutMs, &reply)) {
    return Answer::kNone;
  }
  return reply == static_cast<intptr_t>(message) ? Answer::kYes : Answer::kOther;
}

// A command line is the program's path and its arguments; the program here takes none.
using CommandLine = FixedString<platform::kMaxPath + 2>;  // a full path and two quotes

// The command line that starts HotSync Manager: the "HotSyncPath" value in quotes when the
// whole value names an existing file, so that a path with blanks cannot start another program
// along it ("C:\Program.exe" for "C:\Program Files\..."); otherwise the value as it stands: it
// may carry its own quotes (no file name holds one) or arguments.
void FormHotSyncCommandLine(const char* hotSyncPath, CommandLine* commandLine) {
  uint32_t attributes = platform::QueryAttributes(hotSyncPath);
  if (attributes == platform::kInvalidAttributes ||
      (attributes & platform::kAttributeDirectory) != 0) {
    commandLine->Assign(hotSyncPath);
    return;
  }
  commandLine->AppendChar('"');
  commandLine->Append(hotSyncPath);
  commandLine->AppendChar('"');
}

// Starts HotSync Manager from its path, shown normally; false when there is no path or the
// system did not start it.
bool StartHotSyncManager(const char* hotSyncPath) {
  if (hotSyncPath == nullptr) return false;
  CommandLine commandLine;
  FormHotSyncCommandLine(hotSyncPath, &commandLine);
  return platform::StartProgram(commandLine.c_str(), platform::kSwShowNormal) > 31;
}

}  // namespace

// A window that does not answer in time belongs to a program that still runs, only busy or
// hung: the user is asked to close it, and may cancel.
bool IsPalmDesktopRunning() {
  platform::Window window = platform::FindTopLevelWindow(kPalmDesktopWindowClass);
  if (window == nullptr) return false;
  return AskWindow(window, kPalmDesktopMessage, kPalmDesktopMessageWParam) != Answer::kOther;
}

bool WaitForPalmDesktopToClose(const char* prompt) {
  while (IsPalmDesktopRunning()) {
    if (platform::ShowMessageBox(prompt, kEngineCaption, platform::kMbOkCancel) !=
        platform::kIdOk) {
      return false;
    }
  }
  return true;
}

PalmStatus RestartHotSyncManager() {
  const char* hotSyncPath = GetHotSyncPath();
  platform::Window window = platform::FindTopLevelWindow(kHotSyncManagerWindowClass);
  if (window == nullptr) return kPalmOk;  // not running: nothing to restart
  ProcessHandle process(platform::OpenProcessAllAccess(platform::WindowProcessId(window)));
  if (process.get() == platform::kNoHandle) return kPalmNoRestart;
  if (AskWindow(window, kHotSyncManagerMessage, kHotSyncManagerMessageWParam) != Answer::kYes) {
    return kPalmNoRestart;
  }
  bool ended = platform::WaitForProcessEnd(process.get(), kHotSyncManagerExitMs);
  process.Close();
  if (!ended) return kPalmNoRestart;
  return StartHotSyncManager(hotSyncPath) ? kPalmOk : kPalmNoRestart;
}

}  // namespace engine
