// The calls of the platform interface that reach other programs, over the simulated world:
// starting a program from a command line, finding a top-level window, sending it a message,
// and the process behind it. Process handles share the world's handle table with files.
#include <string>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace platform {

namespace {

using sim::Op;
using sim::TheWorld;
using sim::World;

// WinExec's answers besides success.
constexpr uint32_t kOutOfResources = 0;
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kStarted = 33;

// The file a candidate names: itself, or the candidate with ".exe" added when its last name
// has no extension; empty when neither is a file.
std::string ExistingFile(const std::string& candidate) {
  World& world = TheWorld();
  auto isFile = [&world](const std::string& path) {
    const sim::FileRecord* record = world.Find(path);
    return record != nullptr && !record->directory;
  };
  if (isFile(candidate)) return candidate;
  size_t name = candidate.rfind('\\');
  bool hasExtension =
      candidate.find('.', name == std::string::npos ? 0 : name) != std::string::npos;
  if (!hasExtension && isFile(candidate + ".exe")) return candidate + ".exe";
  return std::string();
}

// The program file a command line names, found as the system finds it. A quoted first word
// is the file whole. Otherwise every blank ends a candidate, the shortest first, and the first
// candidate that names a file is taken: "C:\Program Files\Palm\HotSync.exe" starts
// "C:\Program.exe" when that file exists. Only full paths are looked up (the system would also
// search the current directory and the search path; nothing here relies on that).
std::string ProgramFileOf(const std::string& commandLine) {
  if (!commandLine.empty() && commandLine[0] == '"') {
    size_t close = commandLine.find('"', 1);
    return ExistingFile(commandLine.substr(1, close == std::string::npos ? close : close - 1));
  }
  for (size_t blank = commandLine.find(' ');; blank = commandLine.find(' ', blank + 1)) {
    std::string file = ExistingFile(commandLine.substr(0, blank));
    if (!file.empty() || blank == std::string::npos) return file;
  }
}

std::string ClassOf(Window window) {
  const sim::ProgramWindow* found = TheWorld().programs.Window(window);
  return found ? found->className : std::string();
}

// The process an open process handle stands for; 0 for any other handle.
uint32_t ProcessOf(Handle process) {
  World::OpenFile* open = TheWorld().Handle(process);
  return open ? open->processId : 0;
}

std::string ProgramOf(uint32_t processId) {
  const sim::SimProcess* process = TheWorld().programs.Process(processId);
  return process ? process->programPath : std::string();
}

uint32_t Start(const std::string& commandLine) {
  World& world = TheWorld();
  if (world.Fails(Op::kStartProgram, commandLine)) return kOutOfResources;
  std::string file = ProgramFileOf(commandLine);
  if (file.empty()) return kFileNotFound;
  // A file the world knows as no program runs and ends unseen.
  if (world.programs.IsRegistered(file)) world.programs.Start(file);
  return kStarted;
}

}  // namespace

uint32_t StartProgram(const char* commandLine, int showMode) {
  World& world = TheWorld();
  uint32_t result = Start(commandLine);
  world.startedPrograms.push_back(
      sim::StartedProgram{commandLine, showMode, world.currentDirectory, result});
  return result;
}

Window FindTopLevelWindow(const char* className) {
  World& world = TheWorld();
  if (world.Fails(Op::kFindTopLevelWindow, className)) return nullptr;
  return world.programs.FindWindow(className);
}

bool SendMessageTimed(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      uint32_t timeoutMs, intptr_t* reply) {
  World& world = TheWorld();
  if (world.Fails(Op::kSendMessage, ClassOf(window))) return false;
  return world.programs.Send(window, message, wParam, lParam, timeoutMs, reply);
}

uint32_t WindowProcessId(Window window) {
  World& world = TheWorld();
  if (world.Fails(Op::kWindowProcessId, ClassOf(window))) return 0;
  const sim::ProgramWindow* found = world.programs.Window(window);
  return found ? found->processId : 0;
}

// A process that has ended cannot be opened. (The real system keeps it openable a short while,
// as ended; nothing relies on that.)
Handle OpenProcessAllAccess(uint32_t processId) {
  World& world = TheWorld();
  if (world.Fails(Op::kOpenProcess, ProgramOf(processId))) return kNoHandle;
  if (!world.programs.IsRunning(processId)) return kNoHandle;
  World::OpenFile how;
  how.processId = processId;
  return world.Open("process " + std::to_string(processId), how);
}

bool WaitForProcessEnd(Handle process, uint32_t timeoutMs) {
  World& world = TheWorld();
  uint32_t id = ProcessOf(process);
  if (world.Fails(Op::kWaitForProcessEnd, ProgramOf(id)) || id == 0) return false;
  return world.programs.WaitForEnd(id, timeoutMs);
}

// As CloseHandle: an injected fault still closes the handle, the call reports failure.
bool CloseProcess(Handle process) {
  World& world = TheWorld();
  bool fails = world.Fails(Op::kCloseProcess, ProgramOf(ProcessOf(process)));
  bool closed = world.Close(process);
  return closed && !fails;
}

}  // namespace platform
