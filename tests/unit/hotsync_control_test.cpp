#include "engine/palm/hotsync_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;
using sim::kNever;

class HotSyncControlTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  // Every process handle and key the operations opened is closed again, on every path.
  void TearDown() override { ExpectNothingOpen(); }

  static void ExpectNothingOpen() {
    sim::World& world = sim::TheWorld();
    EXPECT_EQ(world.OpenHandleCount(), 0u)
        << (world.OpenHandlePaths().empty() ? "" : world.OpenHandlePaths()[0]);
    EXPECT_EQ(world.registry.OpenKeyCount(), 0u);
  }

  static sim::Programs& Programs() { return sim::TheWorld().programs; }

  // The one message sent: to a window of the class, with lParam 0 and the bounded wait.
  static void ExpectOneMessage(const char* windowClass, uint32_t message, uintptr_t wParam) {
    ASSERT_EQ(Programs().sent.size(), 1u);
    const sim::SentMessage& sent = Programs().sent[0];
    EXPECT_EQ(sent.windowClass, windowClass);
    EXPECT_EQ(sent.message, message);
    EXPECT_EQ(sent.wParam, wParam);
    EXPECT_EQ(sent.lParam, 0);
    EXPECT_EQ(sent.timeoutMs, kProgramReplyTimeoutMs);
  }
};

// ---- IsPalmDesktopRunning -------------------------------------------------------------------

struct DesktopCase {
  const char* what;
  bool running;
  sim::Reply reply;
  bool expected;
  uint64_t heldMs;  // how long the question held the engine
};

TEST_F(HotSyncControlTest, PalmDesktopRunsWhenItsWindowAnswersOrDoesNotAnswerInTime) {
  const DesktopCase cases[] = {
      {"no window", false, {}, false, 0},
      {"answers its message", true, {.value = kPalmDesktopMessage}, true, 0},
      {"answers 0", true, {.value = 0}, false, 0},
      {"answers HotSync Manager's message", true, {.value = kHotSyncManagerMessage}, false, 0},
      {"answers its message just in time",
       true,
       {.value = kPalmDesktopMessage, .afterMs = kProgramReplyTimeoutMs},
       true,
       kProgramReplyTimeoutMs},
      {"answers something else late but in time", true, {.value = 1, .afterMs = 2000}, false, 2000},
      // A hung Palm Desktop holds the engine only for the bounded wait, and counts as running
      // (the user is asked to close it and may cancel).
      {"answers too late",
       true,
       {.value = kPalmDesktopMessage, .afterMs = kProgramReplyTimeoutMs + 1},
       true,
       kProgramReplyTimeoutMs},
      {"never answers", true, {.value = 0, .afterMs = kNever}, true, kProgramReplyTimeoutMs},
  };
  for (const DesktopCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    if (c.running) RunPalmDesktop(c.reply);
    EXPECT_EQ(IsPalmDesktopRunning(), c.expected);
    EXPECT_EQ(Programs().nowMs, c.heldMs);
    if (c.running) {
      ExpectOneMessage(kPalmDesktopWindowClass, kPalmDesktopMessage, kPalmDesktopMessageWParam);
    } else {
      EXPECT_TRUE(Programs().sent.empty());
    }
    ExpectNothingOpen();
  }
}

// ---- RestartHotSyncManager ------------------------------------------------------------------

TEST_F(HotSyncControlTest, RestartStopsHotSyncManagerAndStartsANewInstance) {
  InstallPalmDesktop();
  uint32_t before = RunHotSyncManager();
  platform::Window oldWindow = platform::FindTopLevelWindow(kHotSyncManagerWindowClass);

  EXPECT_EQ(RestartHotSyncManager(), kPalmOk);

  ExpectOneMessage(kHotSyncManagerWindowClass, kHotSyncManagerMessage,
                   kHotSyncManagerMessageWParam);
  EXPECT_EQ(Programs().nowMs, 100u);  // the engine waited exactly until the old one ended

  const auto& started = sim::TheWorld().startedPrograms;
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].commandLine, std::string("\"") + kHotSyncProgram + "\"");
  EXPECT_EQ(started[0].showMode, platform::kSwShowNormal);
  EXPECT_EQ(Programs().StartCount(kHotSyncProgram), 1);

  // The old instance is gone; a new one runs, with a window of its own.
  EXPECT_FALSE(Programs().IsRunning(before));
  std::vector<uint32_t> now = Programs().RunningInstances(kHotSyncProgram);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now[0], before);
  platform::Window newWindow = platform::FindTopLevelWindow(kHotSyncManagerWindowClass);
  ASSERT_NE(newWindow, nullptr);
  EXPECT_NE(newWindow, oldWindow);
  EXPECT_EQ(platform::WindowProcessId(newWindow), now[0]);
}

TEST_F(HotSyncControlTest, AHotSyncManagerThatIsNotRunningIsNotStarted) {
  InstallPalmDesktop();
  AddHotSyncManager();  // a "HotSyncPath" that would start it
  EXPECT_EQ(RestartHotSyncManager(), kPalmOk);
  EXPECT_TRUE(sim::TheWorld().startedPrograms.empty());
  EXPECT_TRUE(Programs().sent.empty());
  EXPECT_TRUE(Programs().RunningInstances(kHotSyncProgram).empty());
}

struct RestartFailure {
  const char* what;
  std::function<void()> arrange;  // after Palm Desktop and HotSync Manager are set up
  sim::Reply reply;               // how HotSync Manager answers
  bool messageSent;
  bool keepsRunning;  // the old instance still runs when the restart returns
  bool startTried;    // a command line was handed to the system
  uint64_t heldMs;
};

// Each way the restart fails gives 11; where it fails decides whether HotSync Manager is left
// running or stopped.
TEST_F(HotSyncControlTest, EveryFailureGives11) {
  sim::World* world = nullptr;
  auto none = [] {};
  const sim::Reply normal = HotSyncManagerReply();
  const RestartFailure cases[] = {
      {"the process cannot be opened", [&] { world->FailCall(sim::Op::kOpenProcess, 1); }, normal,
       false, true, false, 0},
      {"the window's process is not known", [&] { world->FailCall(sim::Op::kWindowProcessId, 1); },
       normal, false, true, false, 0},
      {"it answers 0", none, {.value = 0}, true, true, false, 0},
      {"it answers Palm Desktop's message",
       none,
       {.value = kPalmDesktopMessage},
       true,
       true,
       false,
       0},
      {"it does not answer in time",
       none,
       {.value = kHotSyncManagerMessage, .afterMs = kProgramReplyTimeoutMs + 1},
       true,
       true,
       false,
       kProgramReplyTimeoutMs},
      {"it never answers",
       none,
       {.value = kHotSyncManagerMessage, .afterMs = kNever},
       true,
       true,
       false,
       kProgramReplyTimeoutMs},
      // It ends a moment after the engine gave up, and is not started again.
      {"it ends too slowly",
       none,
       {.value = kHotSyncManagerMessage, .endsProcessAfterMs = kHotSyncManagerExitMs + 1},
       true,
       true,
       false,
       kHotSyncManagerExitMs},
      {"it never ends",
       none,
       {.value = kHotSyncManagerMessage},
       true,
       true,
       false,
       kHotSyncManagerExitMs},
      {"the wait fails", [&] { world->FailCall(sim::Op::kWaitForProcessEnd, 1); }, normal, true,
       true, false, 0},
      // From here on it has been stopped and is not back.
      {"the start fails", [&] { world->FailCall(sim::Op::kStartProgram, 1); }, normal, true, false,
       true, 100},
      {"HotSyncPath names no file", [&] { world->Erase(kHotSyncProgram); }, normal, true, false,
       true, 100},
      {"there is no HotSyncPath",
       [&] {
         world->registry.FindKey(kPalmDesktopRoot, PalmCoreKey())->values.erase("hotsyncpath");
       },
       normal, true, false, false, 100},
  };
  for (const RestartFailure& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    world = &sim::TheWorld();
    InstallPalmDesktop();
    uint32_t process = RunHotSyncManager(kHotSyncProgram, c.reply);
    c.arrange();

    EXPECT_EQ(RestartHotSyncManager(), kPalmNoRestart);
    EXPECT_EQ(Programs().sent.size(), c.messageSent ? 1u : 0u);
    EXPECT_EQ(Programs().IsRunning(process), c.keepsRunning);
    EXPECT_EQ(world->startedPrograms.size(), c.startTried ? 1u : 0u);
    if (c.startTried) {
      EXPECT_LE(world->startedPrograms[0].result, 31u);
    }
    EXPECT_EQ(Programs().StartCount(kHotSyncProgram), 0);
    EXPECT_EQ(Programs().nowMs, c.heldMs);
    ExpectNothingOpen();
  }
}

TEST_F(HotSyncControlTest, AnEndWithinTheWaitIsInTime) {
  InstallPalmDesktop();
  RunHotSyncManager(kHotSyncProgram,
                    {.value = kHotSyncManagerMessage, .endsProcessAfterMs = kHotSyncManagerExitMs});
  EXPECT_EQ(RestartHotSyncManager(), kPalmOk);
  EXPECT_EQ(Programs().StartCount(kHotSyncProgram), 1);
}

// A failure to close the handle does not undo a restart that happened.
TEST_F(HotSyncControlTest, AFailedCloseOfTheProcessHandleStillClosesIt) {
  InstallPalmDesktop();
  RunHotSyncManager();
  sim::TheWorld().FailCall(sim::Op::kCloseProcess, 1);
  EXPECT_EQ(RestartHotSyncManager(), kPalmOk);
  EXPECT_EQ(sim::TheWorld().CallCount(sim::Op::kCloseProcess), 1);
}

// ---- the command line that starts HotSync Manager -------------------------------------------

struct CommandLineCase {
  const char* what;
  std::string hotSyncPath;  // the "HotSyncPath" value
  std::string program;      // the program file laid out, empty for none
  std::string folder;       // a folder laid out, empty for none
  std::string commandLine;  // what the system is asked to start
  PalmStatus expected;
};

std::string LongProgramPath() {
  std::string folder = "C:\\Program Files\\";
  folder += std::string(259 - folder.size() - std::string("\\Sync.exe").size(), 'p');
  return folder + "\\Sync.exe";
}

TEST_F(HotSyncControlTest, HotSyncPathIsQuotedWhenItNamesAFile) {
  const std::string spaced = "C:\\Program Files\\Palm\\HotSync.exe";
  const std::string quoted = "\"" + spaced + "\"";
  const std::string longPath = LongProgramPath();
  ASSERT_EQ(longPath.size(), 259u);
  const CommandLineCase cases[] = {
      {"an existing file with blanks", spaced, spaced, "", quoted, kPalmOk},
      {"an existing file without blanks", kHotSyncProgram, kHotSyncProgram, "",
       std::string("\"") + kHotSyncProgram + "\"", kPalmOk},
      {"already quoted", quoted, spaced, "", quoted, kPalmOk},
      {"a file with an argument", std::string(kHotSyncProgram) + " -min", kHotSyncProgram, "",
       std::string(kHotSyncProgram) + " -min", kPalmOk},
      {"names nothing", "C:\\Palm\\Gone.exe", "", "", "C:\\Palm\\Gone.exe", kPalmNoRestart},
      {"names a folder", "C:\\Palm\\HotSync", "", "C:\\Palm\\HotSync", "C:\\Palm\\HotSync",
       kPalmNoRestart},
      {"a 259-character path", longPath, longPath, "", "\"" + longPath + "\"", kPalmOk},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::World& world = sim::TheWorld();
    InstallPalmDesktop(kPalmDirectory, c.hotSyncPath);
    // What an unquoted path with blanks would start instead.
    world.AddProgram("C:\\Program.exe", {"Trap", {}});
    if (!c.folder.empty()) world.AddDirectory(c.folder);
    if (!c.program.empty()) AddHotSyncManager(c.program);
    RunHotSyncManager(kPalmDirectory + std::string("\\Running.exe"));

    EXPECT_EQ(RestartHotSyncManager(), c.expected);
    ASSERT_EQ(world.startedPrograms.size(), 1u);
    EXPECT_EQ(world.startedPrograms[0].commandLine, c.commandLine);
    EXPECT_EQ(Programs().StartCount("C:\\Program.exe"), 0);
    if (!c.program.empty()) {
      EXPECT_EQ(Programs().StartCount(c.program), 1);
    }
    ExpectNothingOpen();
  }
}

}  // namespace
