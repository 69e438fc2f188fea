// Application folders, program groups, folder chains and shortcuts on the simulated Windows.
#include "engine/base/folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/install_log.h"
#include "engine/base/install_state.h"
#include "platform/sim/world.h"

namespace {

using namespace engine;

// The log that OpenLog opens; LogText reads it back from the simulated file system, so log checks
// compare the exact bytes written, including the "\r\n" line ends.
constexpr const char kLog[] = "C:\\WINDOWS\\TEMP\\install.log";

// Each test starts from a reset simulated world and install state, with a root project titled
// "Dictionary", version "1.5", from "Example".
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    ResetInstallState();
    RootProject.Title.Assign("Dictionary");
    RootProject.Version.Assign("1.5");
    RootProject.Company.Assign("Example");
  }
  void TearDown() override {
    // Nothing stays open on any path.
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u);
    EXPECT_EQ(sim::TheWorld().registry.OpenKeyCount(), 0u);
    // An empty shellLinks list means every shell link object CreateShortcut made was released,
    // including on the paths where it failed.
    EXPECT_TRUE(sim::TheWorld().shellLinks.empty());
  }

  // A log file that was never created reads as "<no log>", so it cannot match the expected "" by
  // accident.
  static std::string LogText() {
    const sim::FileRecord* log = sim::TheWorld().Find(kLog);
    return log ? std::string(log->data.begin(), log->data.end()) : "<no log>";
  }
  // GetDefaultInstallDir reads this local-machine value as the base of the default install folder.
  static void SetProgramFilesDir(const std::string& value) {
    sim::TheWorld().registry.SetString(platform::kLocalMachine, kCurrentVersionKey,
                                       kProgramFilesValue, value);
  }
};

// Whenever the Program Files value is missing, refused, empty or too long, "C:\Program Files" is
// used instead. A trailing backslash on the value does not give a doubled separator, and an empty
// company drops that folder level.
TEST_F(FoldersTest, DefaultInstallDirIsBelowProgramFiles) {
  struct Case {
    const char* label;
    void (*setUp)();
    const char* company;
    const char* want;
  };
  const Case cases[] = {
      {"no value", [] {}, "Example", "C:\\Program Files\\Example\\Dictionary"},
      {"key refuses full access",
       [] {
         SetProgramFilesDir("D:\\Progs");
         sim::TheWorld().registry.RefuseFullAccess(platform::kLocalMachine, kCurrentVersionKey);
       },
       "Example", "C:\\Program Files\\Example\\Dictionary"},
      {"empty value", [] { SetProgramFilesDir(""); }, "Example",
       "C:\\Program Files\\Example\\Dictionary"},
      {"value read", [] { SetProgramFilesDir("D:\\Progs"); }, "Example",
       "D:\\Progs\\Example\\Dictionary"},
      {"value ending in a backslash", [] { SetProgramFilesDir("D:\\Progs\\"); }, "Example",
       "D:\\Progs\\Example\\Dictionary"},
      {"empty company", [] {}, "", "C:\\Program Files\\Dictionary"},
      {"value too large for the buffer", [] { SetProgramFilesDir(std::string(300, 'p')); },
       "Example", "C:\\Program Files\\Example\\Dictionary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The world is reset for each case so that a value or access refusal cannot carry over.
    // RootProject is not reset, so its company is assigned every time.
    sim::Reset();
    c.setUp();
    RootProject.Company.Assign(c.company);
    PathBuffer dir;
    EXPECT_TRUE(GetDefaultInstallDir(RootProject, &dir));
    EXPECT_STREQ(dir.c_str(), c.want);
    // The key is closed again even on the paths that fall back to the default.
    EXPECT_EQ(sim::TheWorld().registry.OpenKeyCount(), 0u);
  }
}

// The override is used as typed for RootProject only. Another project still gets its Program Files
// folder, and an empty override restores the default.
TEST_F(FoldersTest, ChosenFolderAppliesToTheRootProjectOnly) {
  Project component;
  component.Title.Assign("Tides");
  component.Company.Assign("Example");
  SetInstallDirOverride("D:\\Apps");
  PathBuffer dir;
  ASSERT_TRUE(GetDefaultInstallDir(RootProject, &dir));
  EXPECT_STREQ(dir.c_str(), "D:\\Apps");  // as typed, nothing appended
  ASSERT_TRUE(GetDefaultInstallDir(component, &dir));
  EXPECT_STREQ(dir.c_str(), "C:\\Program Files\\Example\\Tides");

  SetInstallDirOverride("");
  ASSERT_TRUE(GetDefaultInstallDir(RootProject, &dir));
  EXPECT_STREQ(dir.c_str(), "C:\\Program Files\\Example\\Dictionary");

  SetInstallDirOverride(std::string(300, 'c').c_str());
  ASSERT_TRUE(GetDefaultInstallDir(RootProject, &dir));
  // An override of 300 characters is cut to its first 259. A computed path that is too long is
  // refused instead, as the next test shows.
  EXPECT_EQ(std::string(dir.c_str()), std::string(259, 'c'));
}

TEST_F(FoldersTest, PathsThatWouldBeCutAreRefusedEmpty) {
  SetProgramFilesDir("D:\\" + std::string(200, 'p'));
  RootProject.Company.Assign(std::string(40, 'c').c_str());
  // Counting "D:\" as 3, the path is 3 + 200 + 1 + 40 + 1 + 40 = 285 characters, over the 259
  // kept. The call returns false and clears dir rather than leaving "stale" or a cut path.
  RootProject.Title.Assign(std::string(40, 't').c_str());  // 285 characters in all
  PathBuffer dir;
  dir.Assign("stale");
  EXPECT_FALSE(GetDefaultInstallDir(RootProject, &dir));
  EXPECT_STREQ(dir.c_str(), "");

  // 250 characters plus "\Dictionary 1.5 for PalmOS" (26) gives 276, which is also refused.
  sim::TheWorld().registry.SetString(platform::kCurrentUser, kShellFoldersKey, kProgramsValue,
                                     std::string(250, 'g'));
  EXPECT_FALSE(GetProgramsGroupPath(RootProject, &dir));
  EXPECT_STREQ(dir.c_str(), "");
}

// The group is "<title> <version> for PalmOS" after a backslash. Without a Programs value the
// prefix is empty, which leaves only the leading backslash.
TEST_F(FoldersTest, ProgramGroupIsNamedByTitleAndVersion) {
  PathBuffer group;
  ASSERT_TRUE(GetProgramsGroupPath(RootProject, &group));
  EXPECT_STREQ(group.c_str(), "\\Dictionary 1.5 for PalmOS");  // no readable Programs value

  sim::TheWorld().registry.SetString(platform::kCurrentUser, kShellFoldersKey, kProgramsValue,
                                     "C:\\WINDOWS\\Start Menu\\Programs");
  ASSERT_TRUE(GetProgramsGroupPath(RootProject, &group));
  EXPECT_STREQ(group.c_str(), "C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS");
}

TEST_F(FoldersTest, CreateFolderMakesMissingLevelsOutermostFirst) {
  sim::World& world = sim::TheWorld();
  world.AddDirectory("C:\\A");
  OpenLog(kLog);
  int existed = -1;
  // Only C:\A exists, so C:\A\B and C:\A\B\C are made and logged outermost first. existed is 0
  // because the full path was not there before.
  EXPECT_EQ(CreateFolder("C:\\A\\B\\C", 1, &existed), 1);
  EXPECT_EQ(existed, 0);
  EXPECT_TRUE(world.IsDirectory("C:\\A\\B\\C"));
  EXPECT_EQ(LogText(), "CreateFolder: C:\\A\\B\r\nCreateFolder: C:\\A\\B\\C\r\n");

  // Without logging the folders are made and nothing is written.
  EXPECT_EQ(CreateFolder("C:\\A\\X\\Y\\", 0, &existed), 1);
  EXPECT_TRUE(world.IsDirectory("C:\\A\\X\\Y"));
  // The log is unchanged by the call made with logging set to 0.
  EXPECT_EQ(LogText(), "CreateFolder: C:\\A\\B\r\nCreateFolder: C:\\A\\B\\C\r\n");
}

TEST_F(FoldersTest, CreateFolderOfAnExistingFolderLogsNothing) {
  sim::TheWorld().AddDirectory("C:\\Program Files\\Example");
  OpenLog(kLog);
  // The second path differs in case and ends in a backslash, yet still counts as existing. An
  // existing folder returns 1, sets existed to 1 and logs nothing.
  for (const char* path : {"C:\\Program Files\\Example", "C:\\program files\\EXAMPLE\\"}) {
    SCOPED_TRACE(path);
    int existed = 0;
    EXPECT_EQ(CreateFolder(path, 1, &existed), 1);
    EXPECT_EQ(existed, 1);
  }
  EXPECT_EQ(CreateFolder("C:\\Program Files\\Example", 1), 1);  // the flag is optional
  EXPECT_EQ(LogText(), "");
}

TEST_F(FoldersTest, CreateFolderFailsWithoutLogging) {
  struct Case {
    const char* label;
    std::string path;
  };
  // Every case returns 0, sets existed to 0, logs nothing and makes no folder.
  const Case cases[] = {
      {"a file in the way", "C:\\DOWNLOADS\\setup.exe"},
      {"a file as a parent", "C:\\DOWNLOADS\\setup.exe\\Sub"},
      {"a drive that does not exist", "Q:\\Apps\\Dictionary"},
      // Windows would make these below the current folder, wherever that is.
      {"no drive at all", "Apps"},
      {"below the current drive's root", "\\Apps"},
      {"drive-relative", "C:Apps"},
      {"a network server without a share", "\\\\server"},
      {"longer than 259 characters", "C:\\" + std::string(257, 'l')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sim::Reset();
    // The file is added again after each reset, so that the first two cases find a file where a
    // folder would go.
    sim::TheWorld().AddFile("C:\\DOWNLOADS\\setup.exe", {'M', 'Z'});
    OpenLog(kLog);
    int existed = -1;
    EXPECT_EQ(CreateFolder(c.path.c_str(), 1, &existed), 0);
    EXPECT_EQ(existed, 0);
    EXPECT_EQ(LogText(), "");
    EXPECT_FALSE(sim::TheWorld().IsDirectory(c.path));
  }
}

TEST_F(FoldersTest, AFailureOnTheWayDownKeepsWhatWasMade) {
  sim::World& world = sim::TheWorld();
  OpenLog(kLog);
  // Only the make-directory call for C:\P\Q\R fails. C:\P and C:\P\Q are made and logged first,
  // and they stay after the failure.
  world.FailOnPath(sim::Op::kMakeDirectory, "C:\\P\\Q\\R");
  EXPECT_EQ(CreateFolder("C:\\P\\Q\\R\\S", 1), 0);
  EXPECT_TRUE(world.IsDirectory("C:\\P\\Q"));
  EXPECT_FALSE(world.Exists("C:\\P\\Q\\R"));
  EXPECT_EQ(LogText(), "CreateFolder: C:\\P\r\nCreateFolder: C:\\P\\Q\r\n");
}

TEST_F(FoldersTest, CreateShortcutSavesTheLinkWithIconOneAndLogsIt) {
  sim::World& world = sim::TheWorld();
  ASSERT_TRUE(platform::InitializeCom());
  world.AddDirectory("C:\\Menu\\Group");
  OpenLog(kLog);
  // The link file is the folder, a backslash and the name. The target doubles as the icon path,
  // with index 1.
  CreateShortcut("C:\\Apps\\words.txt", "words.lnk", "C:\\Menu\\Group");
  sim::ShellLinkFields link;
  ASSERT_TRUE(world.ReadShellLinkFile("C:\\Menu\\Group\\words.lnk", &link));
  EXPECT_EQ(link.target, "C:\\Apps\\words.txt");
  EXPECT_EQ(link.iconPath, "C:\\Apps\\words.txt");
  EXPECT_EQ(link.iconIndex, 1);
  EXPECT_EQ(LogText(), "CreateShortcut: C:\\Menu\\Group\\words.lnk\r\n");
}

TEST_F(FoldersTest, AShortcutThatFailsIsNotLogged) {
  // 244 + 4 = 248 characters; with the 8 of "C:\Menu\" the link path is 256, one over 255.
  const std::string longName = std::string(244, 'n') + ".lnk";  // 256 with "C:\Menu\"
  struct Case {
    const char* label;
    bool comInitialized;
    sim::Op failing;  // kCount: none
    int nth;
    const char* target;
    const char* name;
    // When the failure comes after the first save, the link file stays on disk with icon index 0,
    // yet nothing is logged.
    bool fileLeft;  // by the first save, before the icon was set
  };
  const Case cases[] = {
      {"COM not initialised", false, sim::Op::kCount, 0, "C:\\a.exe", "a.lnk", false},
      {"link object refused", true, sim::Op::kCreateShellLink, 1, "C:\\a.exe", "a.lnk", false},
      {"target refused", true, sim::Op::kSetShellLinkTarget, 1, "C:\\a.exe", "a.lnk", false},
      {"first save fails", true, sim::Op::kSaveShellLink, 1, "C:\\a.exe", "a.lnk", false},
      {"icon refused", true, sim::Op::kSetShellLinkIcon, 1, "C:\\a.exe", "a.lnk", true},
      {"second save fails", true, sim::Op::kSaveShellLink, 2, "C:\\a.exe", "a.lnk", true},
      {"link path over 255", true, sim::Op::kCount, 0, "C:\\a.exe", longName.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sim::Reset();
    sim::World& world = sim::TheWorld();
    world.AddDirectory("C:\\Menu");
    if (c.comInitialized) platform::InitializeCom();
    // FailCall makes the nth call of the operation fail. For example, nth 2 on kSaveShellLink lets
    // the first save succeed and fails the second.
    if (c.failing != sim::Op::kCount) world.FailCall(c.failing, c.nth);
    OpenLog(kLog);
    CreateShortcut(c.target, c.name, "C:\\Menu\\");
    std::string linkPath = std::string("C:\\Menu\\") + c.name;
    sim::ShellLinkFields link;
    EXPECT_EQ(world.ReadShellLinkFile(linkPath, &link), c.fileLeft);
    if (c.fileLeft) {
      EXPECT_EQ(link.iconIndex, 0);
    }
    EXPECT_EQ(LogText(), "");
    // The link object is released on every failing path too.
    EXPECT_TRUE(world.shellLinks.empty());
  }
  // A target of 256 characters is refused before any object is made.
  sim::Reset();
  platform::InitializeCom();
  sim::TheWorld().AddDirectory("C:\\Menu");
  // "C:\" plus 253 characters makes a target of 256.
  CreateShortcut(("C:\\" + std::string(253, 't')).c_str(), "t.lnk", "C:\\Menu");
  EXPECT_FALSE(sim::TheWorld().Exists("C:\\Menu\\t.lnk"));
}

}  // namespace
