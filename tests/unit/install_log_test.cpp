/*
 * Tests the installation log against the simulated Windows file system. Each case resets the
 * simulated world and the engine's install state, opens a log with OpenLog, writes lines with
 * AppendLog, and reads the file's bytes back to compare. The cases cover writing before any log is
 * opened, emptying on open, CRLF endings, creating the file again after it is deleted, the
 * formatter's accepted conversions, the 510-character cut, silently losing a line on each file
 * failure, and the path length limit. TearDown requires zero open simulated handles, so every
 * AppendLog path, failing ones included, must close what it opened.
 */
#include "engine/base/install_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/install_state.h"
#include "platform/sim/world.h"

namespace {

constexpr const char kLog[] = "C:\\DOWNLOADS\\INSTALL.LOG";

// Returns the file's whole content as text, or the marker "<missing>" when the simulated world has
// no record of it, so comparing against "" tells an empty file apart from an absent one.
std::string FileText(const std::string& path) {
  const sim::FileRecord* record = sim::TheWorld().Find(path);
  if (record == nullptr) return "<missing>";
  return std::string(record->data.begin(), record->data.end());
}

// One byte per character with no terminator, the form AddFile takes for a file's content.
std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// "C:\LOGS\aaa...a" of exactly length characters.
std::string PathOfLength(size_t length) {
  // The 8-character prefix is counted in length, so length must be at least 8; for example,
  // PathOfLength(260) is the prefix followed by 252 'a's.
  std::string path = "C:\\LOGS\\";
  return path + std::string(length - path.size(), 'a');
}

class InstallLogTest : public ::testing::Test {
 protected:
  // Both resets are needed: the world drops files, failure injections and call counts from the
  // previous case, and the install state empties LogPath so no log is open.
  void SetUp() override {
    sim::Reset();
    engine::ResetInstallState();
  }
  void TearDown() override {
    // Every case must leave no simulated handle open; on failure the message lists the paths still
    // held.
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u)
        << testing::PrintToString(sim::TheWorld().OpenHandlePaths());
  }
};

TEST_F(InstallLogTest, NothingIsWrittenBeforeTheLogIsOpened) {
  // An empty LogPath means no log is open, so this AppendLog must reach no open, create or write
  // call, as the four counts below confirm.
  EXPECT_TRUE(engine::LogPath.empty());
  engine::AppendLog("CopyFile: %s", "C:\\x.dll");

  const sim::World& world = sim::TheWorld();
  EXPECT_EQ(world.CallCount(sim::Op::kOpenExistingOutputFile), 0);
  EXPECT_EQ(world.CallCount(sim::Op::kCreateNewOutputFile), 0);
  EXPECT_EQ(world.CallCount(sim::Op::kCreateOutputFile), 0);
  EXPECT_EQ(world.CallCount(sim::Op::kWriteBytes), 0);
}

TEST_F(InstallLogTest, OpenLogCreatesTheFileEmptyOrEmptiesAnExistingOne) {
  engine::OpenLog(kLog);
  EXPECT_STREQ(engine::LogPath.c_str(), kLog);
  // The log exists and is empty, which FileText reports as "" and not "<missing>".
  EXPECT_EQ(FileText(kLog), "");

  // A log left by an earlier run starts over.
  const char* old = "C:\\DOWNLOADS\\OLD.LOG";
  // The seeded stale line shows that OpenLog truncates an existing file instead of appending to
  // it.
  sim::TheWorld().AddFile(old, Bytes("CopyFile: C:\\stale\r\n"));
  engine::OpenLog(old);
  EXPECT_STREQ(engine::LogPath.c_str(), old);
  EXPECT_EQ(FileText(old), "");
}

TEST_F(InstallLogTest, LinesAreAppendedInOrderEachEndingInCrLf) {
  engine::OpenLog(kLog);
  engine::AppendLog("CreateFolder: %s", "C:\\Planner");
  engine::AppendLog("CopyFile: %s", "C:\\Planner\\plan.exe");
  EXPECT_EQ(FileText(kLog), "CreateFolder: C:\\Planner\r\nCopyFile: C:\\Planner\\plan.exe\r\n");
}

TEST_F(InstallLogTest, ALogRemovedAfterOpeningIsCreatedAgainByTheNextLine) {
  engine::OpenLog(kLog);
  engine::AppendLog("CopyFile: %s", "C:\\a");
  // The first line goes with the erased file; the next AppendLog creates the file anew, so it
  // holds only the second line.
  ASSERT_TRUE(sim::TheWorld().Erase(kLog));
  engine::AppendLog("CopyFile: %s", "C:\\b");
  EXPECT_EQ(FileText(kLog), "CopyFile: C:\\b\r\n");
}

TEST_F(InstallLogTest, OperandsAreFormattedAndNeverReadAsFormat) {
  struct Case {
    const char* name;
    std::function<void()> append;
    const char* line;
  };
  // A PathBuffer is passed to %s directly, and its "50%" must be copied as text, not read as a
  // conversion.
  const PathBuffer folder = [] {
    PathBuffer path;
    path.Assign("C:\\Tools 50%\\");
    return path;
  }();
  // Under %d a uint32_t operand is read as signed 32 bits, so 4294967295 prints as -1, while %u
  // prints it unsigned; INT32_MIN checks the one value whose negation does not fit.
  const Case cases[] = {
      {"percent in a text operand", [] { engine::AppendLog("CopyFile: %s", "C:\\100%\\x"); },
       "CopyFile: C:\\100%\\x"},
      {"conversions in a text operand",
       [] { engine::AppendLog("CopyFile: %s", "C:\\%s%d%u%%\\y"); }, "CopyFile: C:\\%s%d%u%%\\y"},
      {"path buffer operand", [&folder] { engine::AppendLog("CreateFolder: %s", folder); },
       "CreateFolder: C:\\Tools 50%\\"},
      {"signed -1", [] { engine::AppendLog("InstallConduit: %d", int32_t(-1)); },
       "InstallConduit: -1"},
      {"4294967295 under %d", [] { engine::AppendLog("N: %d", uint32_t(4294967295u)); }, "N: -1"},
      {"4294967295 under %u", [] { engine::AppendLog("N: %u", uint32_t(4294967295u)); },
       "N: 4294967295"},
      {"most negative", [] { engine::AppendLog("N: %d", int32_t(INT32_MIN)); }, "N: -2147483648"},
      {"zero", [] { engine::AppendLog("N: %d", int32_t(0)); }, "N: 0"},
      {"literal percent", [] { engine::AppendLog("Done: 100%%"); }, "Done: 100%"},
      {"text then number",
       [] { engine::AppendLog("ModifyShared: %s|%d", "C:\\WINDOWS\\SYSTEM\\a.dll", int32_t(1)); },
       "ModifyShared: C:\\WINDOWS\\SYSTEM\\a.dll|1"},
  };
  // Each case reopens the log, which empties it, so the file holds exactly that case's single line
  // plus CRLF.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::OpenLog(kLog);
    c.append();
    EXPECT_EQ(FileText(kLog), std::string(c.line) + "\r\n");
  }
}

// "%08d" and other conversions the formatter does not know would turn into text silently: the
// format is refused and no line is written, while the lines around it are.
TEST_F(InstallLogTest, AFormatWithAnUnknownConversionWritesNoLine) {
  // Each format has a conversion other than %s, %d, %u and %%: a flag with a width, hex, a lone
  // trailing percent, and a length modifier.
  const char* formats[] = {"CopyFile: %08d", "CopyFile: %x", "CopyFile: %", "CopyFile: %ld"};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    engine::OpenLog(kLog);
    engine::AppendLog("CopyFile: %s", "C:\\a");
    engine::AppendLog(format, int32_t(2));
    engine::AppendLog("CopyFile: %s", "C:\\b");
    // The refused line leaves no trace, not even its CRLF, and does not stop the line after it
    // from being written.
    EXPECT_EQ(FileText(kLog), "CopyFile: C:\\a\r\nCopyFile: C:\\b\r\n");
  }
}

TEST_F(InstallLogTest, ALineIsCutAt510Characters) {
  // The lengths sit around the limit: 509 and 510 stay whole, while 511 and 1000 lose everything
  // past character 510; CRLF is added after the cut, so a line takes at most 512 bytes.
  const size_t lengths[] = {509, 510, 511, 1000};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    engine::OpenLog(kLog);
    // Three fewer because "K: " is three characters, so the whole line is exactly length
    // characters; for 511, the E is character 511 and is cut off.
    std::string operand(length - 3, 'x');
    operand.back() = 'E';  // shows whether the last character survived
    engine::AppendLog("K: %s", operand.c_str());
    std::string whole = "K: " + operand;
    EXPECT_EQ(FileText(kLog), whole.substr(0, 510) + "\r\n");
  }
}

// Every way the file can refuse the line: it is lost and nothing else happens.
TEST_F(InstallLogTest, ALogThatCannotBeOpenedLosesTheLineSilently) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"read-only log", [] { sim::TheWorld().Find(kLog)->attributes |= sim::kAttrReadOnly; }},
      {"held open by another program",
       [] { sim::TheWorld().Find(kLog)->heldOpenByOtherProgram = true; }},
      {"open fails", [] { sim::TheWorld().FailOnPath(sim::Op::kOpenExistingOutputFile, kLog); }},
      {"seek to the end fails", [] { sim::TheWorld().FailOnPath(sim::Op::kSeekToEnd, kLog); }},
      {"write fails", [] { sim::TheWorld().FailOnPath(sim::Op::kWriteBytes, kLog); }},
      {"replaced by a folder",
       [] {
         sim::TheWorld().Erase(kLog);
         sim::TheWorld().AddDirectory(kLog);
       }},
      {"removed and cannot be created",
       [] {
         sim::TheWorld().Erase(kLog);
         sim::TheWorld().FailOnPath(sim::Op::kCreateNewOutputFile, kLog);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each spoil leaves a lasting change in the world (an attribute, a failure injection, a
    // folder), so the world is reset before each case; OpenLog then creates the log afresh.
    sim::Reset();
    engine::OpenLog(kLog);
    engine::AppendLog("CopyFile: %s", "C:\\first");
    c.spoil();
    // Read after spoiling, because some spoils remove the file; the check then requires that the
    // second line neither changes the file nor creates it where it is gone.
    std::string before = FileText(kLog);
    engine::AppendLog("CopyFile: %s", "C:\\second");
    EXPECT_EQ(FileText(kLog), before);
    // The loss is silent: no message box is shown, and the handle is closed even when the seek or
    // the write failed.
    EXPECT_TRUE(sim::TheWorld().messageBoxes.empty());
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u);
  }
}

// A log whose folder is gone cannot be created: CreateFileA fails with "path not found".
TEST_F(InstallLogTest, ALogInAMissingFolderLosesTheLine) {
  const char* log = "C:\\Gone\\INSTALL.LOG";
  // The folder exists only so that OpenLog can create the log; removing both afterwards leaves the
  // next line's create with no folder to write into.
  sim::TheWorld().AddDirectory("C:\\Gone");
  engine::OpenLog(log);
  sim::TheWorld().Erase(log);
  sim::TheWorld().Erase("C:\\Gone");
  engine::AppendLog("CopyFile: %s", "C:\\x");
  EXPECT_FALSE(sim::TheWorld().Exists(log));
  // Writing the log must not create the missing folder.
  EXPECT_FALSE(sim::TheWorld().Exists("C:\\Gone"));
}

TEST_F(InstallLogTest, APathOf260CharactersIsRefused) {
  engine::OpenLog(kLog);
  engine::AppendLog("CopyFile: %s", "C:\\kept");
  // Counted after the first log is written, so the comparison below isolates the refused OpenLog.
  int creates = sim::TheWorld().CallCount(sim::Op::kCreateOutputFile);

  std::string tooLong = PathOfLength(260);
  // The folder exists, so length alone is why the 260-character file is not created.
  sim::TheWorld().AddDirectory("C:\\LOGS");
  engine::OpenLog(tooLong.c_str());
  // A refused path neither switches LogPath nor empties the current log, whose earlier line is
  // still there.
  EXPECT_STREQ(engine::LogPath.c_str(), kLog);
  EXPECT_FALSE(sim::TheWorld().Exists(tooLong));
  EXPECT_EQ(sim::TheWorld().CallCount(sim::Op::kCreateOutputFile), creates);
  EXPECT_EQ(FileText(kLog), "CopyFile: C:\\kept\r\n");

  // 259 characters is the longest path accepted; the log is created there and written normally.
  std::string longest = PathOfLength(259);
  engine::OpenLog(longest.c_str());
  EXPECT_EQ(engine::LogPath.c_str(), longest);
  engine::AppendLog("CopyFile: %s", "C:\\x");
  EXPECT_EQ(FileText(longest), "CopyFile: C:\\x\r\n");
}

}  // namespace
