// The simulated Windows' other programs: what the tests of the engine rely on when they script
// a program (how a command line finds its program, how replies, time-outs and process ends
// meet on the simulated clock, and process handles in the accounting).
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace {

using sim::kNever;

constexpr char kClass[] = "Sim Test Window";
constexpr uint32_t kAsk = 0x8001;
constexpr char kProgram[] = "C:\\Tools\\Answer.exe";

class SimProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  static sim::World& World() { return sim::TheWorld(); }
  static sim::Programs& Programs() { return sim::TheWorld().programs; }
  // A running program whose window answers kAsk as reply says; its process id.
  static uint32_t RunAnswering(const sim::Reply& reply) {
    World().AddProgram(kProgram, {kClass, {{kAsk, reply}}});
    return Programs().Run(kProgram);
  }
};

struct ResolveCase {
  const char* commandLine;
  uint32_t result;
  const char* started;  // the program that runs afterwards, or nullptr
};

// As the system does: a quoted path is taken whole, an unquoted one up to the first blank that
// ends the name of a file, ".exe" added to a name without extension.
TEST_F(SimProgramsTest, StartProgramFindsTheProgramAsTheSystemDoes) {
  const char* const trap = "C:\\Program.exe";
  const char* const real = "C:\\Program Files\\Palm\\HotSync.exe";
  const ResolveCase cases[] = {
      {"C:\\Program Files\\Palm\\HotSync.exe", 33, trap},
      {"\"C:\\Program Files\\Palm\\HotSync.exe\"", 33, real},
      {"\"C:\\Program Files\\Palm\\HotSync\" -x", 33, real},
      {"C:\\Program", 33, trap},
      {"C:\\Tools\\Plain.exe -x", 33, nullptr},  // a file, but no program the world scripts
      {"C:\\Tools\\Missing.exe", 2, nullptr},
      {"C:\\Tools", 2, nullptr},  // a folder
      {"\"C:\\Program Files\\Palm\\Missing.exe\"", 2, nullptr},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    sim::Reset();
    World().AddProgram(trap, {"Trap", {}});
    World().AddProgram(real, {"Real", {}});
    World().AddFile("C:\\Tools\\Plain.exe", {'M', 'Z'});
    EXPECT_EQ(platform::StartProgram(c.commandLine, platform::kSwShowNormal), c.result);
    EXPECT_EQ(Programs().StartCount(trap), c.started == trap ? 1 : 0);
    EXPECT_EQ(Programs().StartCount(real), c.started == real ? 1 : 0);
    ASSERT_EQ(World().startedPrograms.size(), 1u);
    EXPECT_EQ(World().startedPrograms[0].result, c.result);
  }
}

struct ReplyCase {
  const char* what;
  sim::Reply reply;
  uint32_t timeoutMs;
  bool answered;
  uint64_t nowMs;  // the clock when the send returns
  bool windowAfter;
};

TEST_F(SimProgramsTest, ASendWaitsForTheReplyAtMostItsTimeOut) {
  const ReplyCase cases[] = {
      {"at once", {.value = 7}, 100, true, 0, true},
      {"late, in time", {.value = 7, .afterMs = 60}, 100, true, 60, true},
      {"exactly at the time-out", {.value = 7, .afterMs = 100}, 100, true, 100, true},
      {"after the time-out", {.value = 7, .afterMs = 101}, 100, false, 100, true},
      {"never", {.value = 7, .afterMs = kNever}, 100, false, 100, true},
      {"the process ends before it answers",
       {.value = 7, .afterMs = 80, .endsProcessAfterMs = 30},
       100,
       false,
       30,
       false},
      {"answers, then the process ends",
       {.value = 7, .endsProcessAfterMs = 0},
       100,
       true,
       0,
       false},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    RunAnswering(c.reply);
    platform::Window window = platform::FindTopLevelWindow(kClass);
    ASSERT_NE(window, nullptr);
    intptr_t reply = -1;
    EXPECT_EQ(platform::SendMessageTimed(window, kAsk, 1, 2, c.timeoutMs, &reply), c.answered);
    if (c.answered) {
      EXPECT_EQ(reply, 7);
    }
    EXPECT_EQ(Programs().nowMs, c.nowMs);
    EXPECT_EQ(platform::FindTopLevelWindow(kClass) != nullptr, c.windowAfter);
    ASSERT_EQ(Programs().sent.size(), 1u);
    EXPECT_EQ(Programs().sent[0].answered, c.answered);
  }
}

TEST_F(SimProgramsTest, AMessageNotScriptedIsAnswered0AtOnce) {
  RunAnswering({.value = 7, .afterMs = kNever});
  intptr_t reply = -1;
  EXPECT_TRUE(platform::SendMessageTimed(platform::FindTopLevelWindow("sim test WINDOW"), kAsk + 1,
                                         0, 0, 100, &reply));
  EXPECT_EQ(reply, 0);
}

// The process is waited on through a counted handle; once it ended its window is gone, and a
// send to it fails at once.
TEST_F(SimProgramsTest, AProcessEndsOnTheClockAndTakesItsWindowWithIt) {
  uint32_t id = RunAnswering({.value = 1, .endsProcessAfterMs = 250});
  platform::Window window = platform::FindTopLevelWindow(kClass);
  ASSERT_EQ(platform::WindowProcessId(window), id);
  platform::Handle process = platform::OpenProcessAllAccess(id);
  ASSERT_NE(process, platform::kNoHandle);
  EXPECT_EQ(World().OpenHandleCount(), 1u);

  EXPECT_FALSE(platform::WaitForProcessEnd(process, 100));  // not asked yet: never ends
  EXPECT_EQ(Programs().nowMs, 100u);
  intptr_t reply = 0;
  EXPECT_TRUE(platform::SendMessageTimed(window, kAsk, 0, 0, 100, &reply));
  EXPECT_FALSE(platform::WaitForProcessEnd(process, 200));
  EXPECT_EQ(Programs().nowMs, 300u);
  EXPECT_TRUE(platform::WaitForProcessEnd(process, 200));
  EXPECT_EQ(Programs().nowMs, 350u);
  EXPECT_TRUE(platform::WaitForProcessEnd(process, 0));  // ended stays ended

  EXPECT_EQ(platform::FindTopLevelWindow(kClass), nullptr);
  EXPECT_EQ(platform::WindowProcessId(window), 0u);
  EXPECT_FALSE(platform::SendMessageTimed(window, kAsk, 0, 0, 100, &reply));
  EXPECT_EQ(Programs().nowMs, 350u);
  EXPECT_EQ(platform::OpenProcessAllAccess(id), platform::kNoHandle);

  EXPECT_TRUE(platform::CloseProcess(process));
  EXPECT_EQ(World().OpenHandleCount(), 0u);
  EXPECT_FALSE(platform::CloseProcess(process));
}

TEST_F(SimProgramsTest, TheNewestWindowOfAClassIsFoundFirst) {
  uint32_t first = RunAnswering({.value = 1, .endsProcessAfterMs = 0});
  uint32_t second = Programs().Run(kProgram);
  platform::Window window = platform::FindTopLevelWindow(kClass);
  ASSERT_EQ(platform::WindowProcessId(window), second);
  intptr_t reply = 0;
  ASSERT_TRUE(platform::SendMessageTimed(window, kAsk, 0, 0, 100, &reply));
  EXPECT_EQ(platform::WindowProcessId(platform::FindTopLevelWindow(kClass)), first);
}

}  // namespace
