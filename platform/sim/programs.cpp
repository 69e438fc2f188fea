/*
 * Simulates launching programs and talking to their windows on a virtual millisecond clock.
 * Register stores a script under the World::Key of a path; Run or Start then creates a process
 * and, when the script names a window class, one window carrying the script's replies. Send and
 * WaitForEnd consult those scripts, move nowMs forward and record each message in sent, and
 * IsRunning compares a process's end time with nowMs.
 */
#include "platform/sim/programs.h"

#include <algorithm>

#include "platform/sim/world.h"

namespace sim {

namespace {

// A moment delayMs after start on the clock; kNever never comes.
uint64_t After(uint64_t start, uint32_t delayMs) {
  return delayMs == kNever ? UINT64_MAX : start + delayMs;
}

}  // namespace

void Programs::Register(const std::string& path, ProgramScript script) {
  // Every lookup goes through World::Key as well, so paths that give the same key share one
  // script.
  programs_[World::Key(path)] = std::move(script);
}

bool Programs::IsRegistered(const std::string& path) const {
  return programs_.count(World::Key(path)) != 0;
}

uint32_t Programs::Run(const std::string& path) {
  std::string key = World::Key(path);
  return programs_.count(key) != 0 ? Launch(key) : 0;
}

bool Programs::Start(const std::string& path) {
  if (Run(path) == 0) return false;
  ++starts_[World::Key(path)];
  return true;
}

int Programs::StartCount(const std::string& path) const {
  auto it = starts_.find(World::Key(path));
  return it == starts_.end() ? 0 : it->second;
}

uint32_t Programs::Launch(const std::string& key) {
  uint32_t id = nextProcessId_;
  // Ids step by 4 from nextProcessId_, and Run uses 0 to mean nothing was launched.
  nextProcessId_ += 4;
  // A new process has no end until a scripted reply gives it one.
  processes_[id] = SimProcess{id, key, UINT64_MAX};
  const ProgramScript& script = programs_[key];
  if (!script.windowClass.empty()) {
    windows_.push_back(ProgramWindow{reinterpret_cast<platform::Window>(nextWindow_),
                                     script.windowClass, id, script.replies});
    nextWindow_ += 0x10;
  }
  return id;
}

SimProcess* Programs::Process(uint32_t id) {
  auto it = processes_.find(id);
  return it == processes_.end() ? nullptr : &it->second;
}

bool Programs::IsRunning(uint32_t id) const {
  auto it = processes_.find(id);
  // A process whose end equals nowMs already counts as ended.
  return it != processes_.end() && it->second.endsAtMs > nowMs;
}

std::vector<uint32_t> Programs::RunningInstances(const std::string& path) const {
  std::vector<uint32_t> ids;
  std::string key = World::Key(path);
  for (const auto& [id, process] : processes_) {
    if (process.programPath == key && IsRunning(id)) ids.push_back(id);
  }
  return ids;
}

platform::Window Programs::FindWindow(const std::string& className) const {
  std::string wanted = World::Key(className);  // class names compare without case
  // Searching newest first makes the latest running window of a class win.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (World::Key(it->className) == wanted && IsRunning(it->processId)) return it->handle;
  }
  return nullptr;
}

const ProgramWindow* Programs::Window(platform::Window handle) const {
  for (const ProgramWindow& window : windows_) {
    if (window.handle == handle) return IsRunning(window.processId) ? &window : nullptr;
  }
  return nullptr;
}

bool Programs::Send(platform::Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam,
                    uint32_t timeoutMs, intptr_t* reply) {
  const ProgramWindow* window = Window(handle);
  // Messages to unknown or ended windows are recorded too, with an empty class name.
  sent.push_back(SentMessage{window ? window->className : std::string(), message, wParam, lParam,
                             timeoutMs, false});
  if (window == nullptr) return false;
  auto scripted = window->replies.find(message);
  const Reply answer = scripted == window->replies.end() ? Reply{} : scripted->second;
  SimProcess& process = *Process(window->processId);
  const uint64_t arrival = nowMs;
  // The end time only ever moves earlier, and it is set before the deadline below, so a reply that
  // ends its process sooner than it answers is never delivered.
  process.endsAtMs = std::min(process.endsAtMs, After(arrival, answer.endsProcessAfterMs));

  const uint64_t answeredAt = After(arrival, answer.afterMs);
  const uint64_t givesUpAt = std::min(After(arrival, timeoutMs), process.endsAtMs);
  // With arrival 100, afterMs 50 and timeout 30, the answer at 150 misses the deadline at 130, so
  // the clock moves to 130 and Send fails.
  if (answeredAt != UINT64_MAX && answeredAt <= givesUpAt) {
    nowMs = answeredAt;
    *reply = answer.value;
    sent.back().answered = true;
    return true;
  }
  nowMs = givesUpAt;
  return false;
}

bool Programs::WaitForEnd(uint32_t processId, uint32_t timeoutMs) {
  const SimProcess* process = Process(processId);
  if (process == nullptr) return false;
  const uint64_t givesUpAt = After(nowMs, timeoutMs);
  if (process->endsAtMs != UINT64_MAX && process->endsAtMs <= givesUpAt) {
    // The max keeps the clock from going backwards when the process had already ended.
    nowMs = std::max(nowMs, process->endsAtMs);
    return true;
  }
  nowMs = givesUpAt;
  return false;
}

}  // namespace sim
