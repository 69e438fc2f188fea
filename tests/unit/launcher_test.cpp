/*
 * Runs launcher::RunLauncher once per case against the simulated platform in sim::TheWorld and
 * checks what the simulation recorded: files and directories made, message boxes, cursors shown,
 * splash copies and started programs. Each case puts an installer made by BuildInstaller at the
 * module's own path and points the locator at its package before the run. SetUp resets the world
 * and the locator, and TearDown checks that no handle, buffer or wait cursor outlived the run.
 * Tests that loop over cases call SetUp and TearDown themselves, because sim::Reset in the next
 * SetUp would wipe the state a check needs.
 */
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/world.h"
#include "tests/unit/support/package_builder.h"

namespace {

using testing_support::BuildInstaller;
using testing_support::Bytes;
using testing_support::HeaderFor;
using testing_support::Installer;
using testing_support::LiteralStream;
using testing_support::TestEntry;
using testing_support::Text;

// The first unique number the simulation hands out names the extraction directory.
constexpr const char kExtractionDir[] = "C:\\WINDOWS\\TEMP\\bks1A2B.TMP";
// The quoted path of entry 0's member, which is what the simulation must record as the engine's
// command line.
constexpr const char kEngineCommand[] = "\"C:\\WINDOWS\\TEMP\\bks1A2B.TMP\\tarnwick.exe\"";

// Joins the extraction directory and a member name with a backslash, e.g. "00000001" gives
// "C:\WINDOWS\TEMP\bks1A2B.TMP\00000001".
std::string Member(const std::string& name) { return std::string(kExtractionDir) + "\\" + name; }

// Four contents: entry 0 becomes the engine, entry 2 is empty, so its member must be a zero-length
// file, and entry 3 is 704 bytes long.
std::vector<Bytes> FourContents() {
  return {Text("MZ engine stand-in"), Text("[Install]\r\nName=Sample\r\n"), Bytes{},
          Text(std::string(700, 'p') + "tail")};
}

// Stores each content as a literal stream under HeaderFor(i, ...); index 2 alone gets attributes
// 0x21, the rest 0x20, so a member given another entry's attributes is caught. The extraction test
// rebuilds the same headers by the same rule, so the two must stay in step.
std::vector<TestEntry> EntriesFor(const std::vector<Bytes>& contents) {
  std::vector<TestEntry> entries;
  for (uint32_t i = 0; i < contents.size(); ++i) {
    entries.push_back(TestEntry{HeaderFor(i, i == 2 ? 0x21 : 0x20), LiteralStream(contents[i])});
  }
  return entries;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    // With the empty locator, a test that never calls Install leaves the launcher finding no
    // package.
    launcher::gPackageLocator = package::kEmptyLocator;
  }
  void TearDown() override {
    // Each check runs after every pass, so a path that leaks a handle or buffer fails whichever
    // test takes it.
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u) << "a handle stayed open";
    EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u) << "a buffer was not released";
    EXPECT_EQ(sim::TheWorld().currentCursor, sim::kArrowCursor) << "cursor not put back";
  }

  void Install(const Installer& installer) {
    // The installer bytes become the running module's own file, which the launcher reopens to read
    // its package.
    sim::TheWorld().AddFile(sim::TheWorld().modulePath, installer.bytes);
    // Only the offset is set; the rest of the locator keeps the empty value SetUp gave it.
    launcher::gPackageLocator.offset = installer.packageOffset;
  }

  // Requires exactly one box: its text, the "Error" caption, style 0x10 and no owner window.
  static void ExpectOneMessage(const char* text) {
    const auto& boxes = sim::TheWorld().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].style, 0x10u);  // stop icon, OK only
    EXPECT_EQ(boxes[0].owner, nullptr);
  }

  // With started false, no program may have been started at all; with true, exactly one, with the
  // command, show mode 5 and current directory checked.
  static void ExpectEngineStarted(bool started) {
    const auto& programs = sim::TheWorld().startedPrograms;
    if (!started) {
      EXPECT_TRUE(programs.empty());
      return;
    }
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].commandLine, kEngineCommand);
    EXPECT_EQ(programs[0].showMode, 5);
    // The engine starts in C:\DOWNLOADS, not in the extraction directory.
    EXPECT_EQ(programs[0].currentDirectory, "C:\\DOWNLOADS");
  }
};

TEST_F(LauncherTest, WithoutAPackageReportsCorruptionAndStartsNothing) {
  // Sixty-four filler bytes and the empty locator: the launcher ends with kNoPackage.
  sim::TheWorld().AddFile(sim::TheWorld().modulePath, Bytes(64, 0xCC));
  EXPECT_EQ(launcher::RunLauncher(), launcher::kNoPackage);
  ExpectOneMessage("This installation is corrupted.");
  ExpectEngineStarted(false);
  // The splash is drawn even without a package, yet the input file is never opened and nothing is
  // made in the temporary folder.
  ASSERT_EQ(sim::TheWorld().splashCopies.size(), 1u);
  EXPECT_EQ(sim::TheWorld().CallCount(sim::Op::kOpenInputFile), 0);
  EXPECT_EQ(sim::TheWorld().List("C:\\WINDOWS\\TEMP").size(), 0u);
}

TEST_F(LauncherTest, ExtractsEveryEntryWithItsTimesAndAttributesThenStartsTheEngine) {
  std::vector<Bytes> contents = FourContents();
  Install(BuildInstaller(EntriesFor(contents)));

  EXPECT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);

  EXPECT_TRUE(sim::TheWorld().messageBoxes.empty());
  ExpectEngineStarted(true);
  const sim::FileRecord* dir = sim::TheWorld().Find(kExtractionDir);
  ASSERT_NE(dir, nullptr);
  EXPECT_TRUE(dir->directory);
  // Entry 0 takes the engine's name; the others are named by their index in eight digits.
  const char* names[] = {"tarnwick.exe", "00000001", "00000002", "00000003"};
  EXPECT_EQ(sim::TheWorld().List(kExtractionDir).size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    const sim::FileRecord* file = sim::TheWorld().Find(Member(names[i]));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->data, contents[i]);
    package::EntryHeader header = HeaderFor(i, i == 2 ? 0x21 : 0x20);
    // Attributes and all three times must match the entry's header, including 0x21 on entry 2.
    EXPECT_EQ(file->attributes, header.attributes);
    EXPECT_EQ(file->creationTime, header.creationTime);
    EXPECT_EQ(file->lastAccessTime, header.lastAccessTime);
    EXPECT_EQ(file->lastWriteTime, header.lastWriteTime);
  }
}

TEST_F(LauncherTest, ShowsTheWaitCursorAndPutsTheOldOneBack) {
  Install(BuildInstaller(EntriesFor({Text("x")})));
  launcher::RunLauncher();
  // Exactly two cursor changes: the wait cursor, then the arrow back; TearDown checks that the
  // arrow is current at the end.
  std::vector<platform::Cursor> expected = {sim::kWaitCursor, sim::kArrowCursor};
  EXPECT_EQ(sim::TheWorld().cursorsShown, expected);
}

// The 134 by 51 splash goes at ((width-134)/2, (height-51)/2) with integer division, which
// truncates toward zero: 100 by 40 gives -34/2=-17 and -11/2=-5 (not -6); 0 by 0 gives -67 and
// -51/2=-25; 133 by 50 gives -1/2=0 in both.
TEST_F(LauncherTest, CentresTheSplashTruncatingTowardZero) {
  struct Case {
    int width, height, x, y;
  } cases[] = {
      {1024, 768, 445, 358}, {640, 480, 253, 214}, {136, 53, 1, 1},
      {133, 50, 0, 0},       {100, 40, -17, -5},   {0, 0, -67, -25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    sim::Reset();
    // sim::Reset alone suffices here, since no case calls Install and the locator stays empty.
    sim::TheWorld().screen = {c.width, c.height};
    // Eight zero bytes and no package: each run ends at kNoPackage after drawing the splash, which
    // is all this case measures.
    sim::TheWorld().AddFile(sim::TheWorld().modulePath, Bytes(8, 0));
    launcher::RunLauncher();
    ASSERT_EQ(sim::TheWorld().splashCopies.size(), 1u);
    const sim::SplashCopy& copy = sim::TheWorld().splashCopies[0];
    EXPECT_EQ(copy.bitmapId, 104);
    EXPECT_EQ(copy.sourceX, 0);
    EXPECT_EQ(copy.sourceY, 0);
    EXPECT_EQ(copy.width, 134);
    EXPECT_EQ(copy.height, 51);
    EXPECT_EQ(copy.x, c.x);
    EXPECT_EQ(copy.y, c.y);
  }
}

TEST_F(LauncherTest, AnOwnFileThatCannotBeOpenedEndsWithStatusTwo) {
  Install(BuildInstaller(EntriesFor({Text("x")})));
  // The module's file stays but cannot be opened, so the run ends with kCantOpenArchive before any
  // extraction.
  sim::TheWorld().Find(sim::TheWorld().modulePath)->heldOpenByOtherProgram = true;
  EXPECT_EQ(launcher::RunLauncher(), launcher::kCantOpenArchive);
  ExpectOneMessage("Can't open archive");
  ExpectEngineStarted(false);
}

TEST_F(LauncherTest, HandlesTheEdgesOfTheLayout) {
  struct Case {
    const char* name;
    std::vector<Bytes> contents;
    uint32_t spare;
  } cases[] = {
      {"a single entry yields only the engine", {Text("engine")}, 0},
      {"spare bytes behind the table are skipped", {Text("engine"), Text("project")}, 3},
      {"an entry of only a header is an empty file", {Text("engine"), Bytes{}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The third argument gives the count of spare bytes behind the table per case; 64 is passed as
    // BuildInstaller's second argument in every case.
    Install(BuildInstaller(EntriesFor(c.contents), 64, c.spare));
    EXPECT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
    ASSERT_EQ(sim::TheWorld().List(kExtractionDir).size(), c.contents.size());
    for (uint32_t i = 0; i < c.contents.size(); ++i) {
      PathBuffer member;
      package::FormatMemberPath(kExtractionDir, i, &member);
      // FormatMemberPath names members as the launcher does, so index 0 gives the engine's name.
      const sim::FileRecord* file = sim::TheWorld().Find(member.c_str());
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(file->data, c.contents[i]);
      EXPECT_EQ(file->creationTime, HeaderFor(i).creationTime);
    }
  }
}

TEST_F(LauncherTest, NamesTheTwelfthEntry00000012) {
  // Thirteen entries, so indexes reach 12.
  std::vector<Bytes> contents(13, Text("n"));
  Install(BuildInstaller(EntriesFor(contents)));
  EXPECT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
  EXPECT_TRUE(sim::TheWorld().Exists(Member("00000012")));
  // Index 12 is written in decimal, "00000012", not "0000000C"; no "00000000" exists because entry
  // 0 is named as the engine.
  EXPECT_FALSE(sim::TheWorld().Exists(Member("00000000")));
}

TEST_F(LauncherTest, BytesAppendedBehindThePackageJoinTheLastEntry) {
  Installer installer = BuildInstaller(EntriesFor({Text("engine"), Text("abc")}));
  installer.bytes.push_back('Z');  // the flag byte before "abc" still has literals to give
  Install(installer);
  EXPECT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
  // The last entry runs to the end of the file, so the appended byte is decoded as one more
  // literal: "abc" becomes "abcZ".
  EXPECT_EQ(sim::TheWorld().Find(Member("00000001"))->data, Text("abcZ"));
}

TEST_F(LauncherTest, TakesTheNextTemporaryNumberWhenOneIsInUse) {
  // A plain file already holds the first unique name, so that number cannot serve as the
  // directory.
  sim::TheWorld().AddFile("C:\\WINDOWS\\TEMP\\bks1A2B.TMP", Bytes(5, 'z'));
  Install(BuildInstaller(EntriesFor({Text("engine")})));
  EXPECT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
  // The launcher moves on to the next number, 1A2C, and extracts there.
  EXPECT_TRUE(sim::TheWorld().Exists("C:\\WINDOWS\\TEMP\\bks1A2C.TMP\\tarnwick.exe"));
  // The file that held the first name keeps its five bytes.
  EXPECT_EQ(sim::TheWorld().Find("C:\\WINDOWS\\TEMP\\bks1A2B.TMP")->data.size(), 5u);
}

TEST_F(LauncherTest, GivesAReadOnlyMemberItsTimesBeforeItsAttributes) {
  std::vector<TestEntry> entries = EntriesFor({Text("engine"), Text("data")});
  entries[1].header.attributes = 0x01;  // read-only
  Install(BuildInstaller(entries));
  EXPECT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
  const sim::FileRecord* file = sim::TheWorld().Find(Member("00000001"));
  // The member ends read-only and still carries its header's last write time.
  EXPECT_EQ(file->attributes, 0x01u);
  EXPECT_EQ(file->lastWriteTime, HeaderFor(1).lastWriteTime);
}

// Each malformed package ends in status 3 before anything larger than the file is
// allocated; whatever was extracted before the bad entry stays.
// Offsets in the format are 32-bit, so a file of 4 GiB or more holds no valid package; were
// its size cut to 32 bits, the last member would be cut short and the pass still succeed.
TEST_F(LauncherTest, AnOwnFileOf4GiBOrMoreEndsWithStatusThreeBeforeExtractingAnything) {
  const Installer installer = BuildInstaller(EntriesFor(FourContents()));
  const uint64_t size = installer.bytes.size();
  // Three sizes of 4 GiB or more: exactly 4 GiB; 4 GiB plus the real size, which cut to 32 bits
  // equals the real size and so would pass for a whole package; and a far larger one.
  for (uint64_t whole : {0x100000000ull, 0x100000000ull + size, 0x7FFFFFFFFull}) {
    SCOPED_TRACE(whole);
    SetUp();
    Install(installer);
    // sizeBeyondData makes the file report size whole while only the real bytes are stored.
    sim::TheWorld().Find(sim::TheWorld().modulePath)->sizeBeyondData = whole - size;
    EXPECT_EQ(launcher::RunLauncher(), launcher::kFileAccessError);
    ExpectOneMessage("File access error");
    // The run must end before the extraction directory gets any member.
    EXPECT_TRUE(sim::TheWorld().List(kExtractionDir).empty());
    TearDown();
  }
}

TEST_F(LauncherTest, RefusesMalformedPackages) {
  using Patch = void (*)(Installer&);
  struct Case {
    const char* name;
    Patch patch;
    size_t membersLeft;
  } cases[] = {
      {"no entries",
       [](Installer& in) { package::WriteLe32(in.packageOffset + 3, &in.bytes[in.packageOffset]); },
       0},
      {"first offset below the package",
       [](Installer& in) { package::WriteLe32(in.packageOffset - 8, &in.bytes[in.packageOffset]); },
       0},
      {"table past the end of the file",
       [](Installer& in) {
         package::WriteLe32(in.packageOffset + 4000, &in.bytes[in.packageOffset]);
       },
       0},
      {"offsets that do not increase",
       [](Installer& in) {
         // Entry 2's offset, eight bytes into the table, is set equal to entry 0's, so entry 1
         // would end before it starts; entry 0 is already extracted, hence one member left.
         uint32_t first = package::ReadLe32(&in.bytes[in.packageOffset]);
         package::WriteLe32(first, &in.bytes[in.packageOffset + 8]);
       },
       1},
      {"an entry past the end of the file",
       [](Installer& in) {
         package::WriteLe32(static_cast<uint32_t>(in.bytes.size()) + 1,
                            &in.bytes[in.packageOffset + 8]);
       },
       1},
      {"a last entry shorter than its header",
       [](Installer& in) { in.bytes.resize(in.bytes.size() - 36); }, 2},
      {"a package offset past the end of the file",
       [](Installer& in) { in.packageOffset = static_cast<uint32_t>(in.bytes.size()) + 100; }, 0},
      {"a table cut short", [](Installer& in) { in.bytes.resize(in.packageOffset + 6); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Three entries; the last stream is exactly eight bytes long plus its flag byte.
    Installer installer =
        BuildInstaller(EntriesFor({Text("engine"), Text("project"), Text("12345678")}));
    c.patch(installer);
    Install(installer);
    EXPECT_EQ(launcher::RunLauncher(), launcher::kFileAccessError);
    ExpectOneMessage("File access error");
    // No allocation may exceed the file's size, so no size taken from a bad offset is allocated.
    EXPECT_LE(sim::TheWorld().LargestAllocation(), installer.bytes.size());
    // membersLeft counts the members extracted before the bad entry was reached.
    EXPECT_EQ(sim::TheWorld().List(kExtractionDir).size(), c.membersLeft);
    ExpectEngineStarted(true);  // the launch path was formed before the table was read
    TearDown();
  }
}

TEST_F(LauncherTest, EndsBeforeFormingTheLaunchPathWithoutAUsableTemporaryName) {
  struct Case {
    const char* name;
    void (*arrange)();
  } cases[] = {
      {"no unique name", [] { sim::TheWorld().FailCall(sim::Op::kUniqueTempName, 1); }},
      {"no temporary folder", [] { sim::TheWorld().FailCall(sim::Op::kTempFolderPath, 1); }},
      {"a folder too long for the member paths",
       [] {
         // A folder 235 characters long, plus the separator added at 300, is made so the member
         // paths formed inside it would be too long.
         std::string folder = "C:\\" + std::string(232, 't');
         sim::TheWorld().AddDirectory(folder);
         sim::TheWorld().tempFolder = folder + "\\";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.arrange();
    Install(BuildInstaller(EntriesFor({Text("engine")})));
    EXPECT_EQ(launcher::RunLauncher(), launcher::kFileAccessError);
    ExpectOneMessage("File access error");
    ExpectEngineStarted(false);
    // In every case the run ends before any directory is made.
    EXPECT_EQ(sim::TheWorld().CallCount(sim::Op::kMakeDirectory), 0);
    TearDown();
  }
}

// Walks every platform call of a complete pass and makes each one fail in turn.
TEST_F(LauncherTest, EveryFailingCallLeavesTheStatusOfItsStageAndNothingOpen) {
  // A first, clean pass records how often each sim::Op is called; then for every op and every n up
  // to that count a fresh run fails the nth call.
  std::vector<Bytes> contents = FourContents();
  auto arrange = [&] {
    SetUp();
    Install(BuildInstaller(EntriesFor(contents)));
  };
  arrange();
  ASSERT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
  // One count per op, indexed by the op's value.
  int counts[static_cast<int>(sim::Op::kCount)];
  for (int op = 0; op < static_cast<int>(sim::Op::kCount); ++op) {
    counts[op] = sim::TheWorld().CallCount(static_cast<sim::Op>(op));
  }

  for (int op = 0; op < static_cast<int>(sim::Op::kCount); ++op) {
    const sim::Op which = static_cast<sim::Op>(op);
    for (int nth = 1; nth <= counts[op]; ++nth) {
      SCOPED_TRACE(std::string(sim::OpName(which)) + " call " + std::to_string(nth));
      arrange();
      sim::TheWorld().FailCall(which, nth);
      int status = launcher::RunLauncher();

      // The launcher does not look at the splash, the removal, the closes or the engine's start.
      bool splashOrRemoveOnly = which == sim::Op::kCopyBitmapToScreen ||
                                which == sim::Op::kRemoveFile || which == sim::Op::kCloseFile ||
                                which == sim::Op::kStartProgram;
      bool beforeOpen = which == sim::Op::kModulePath || which == sim::Op::kOpenInputFile;
      // Failures of the splash copy, the removal, a close or the engine's start are ignored;
      // failing the module path or the open gives kCantOpenArchive; any other failure gives
      // kFileAccessError.
      int expected = splashOrRemoveOnly ? launcher::kLaunchOk
                     : beforeOpen       ? launcher::kCantOpenArchive
                                        : launcher::kFileAccessError;
      if (which == sim::Op::kRemoveFile) {
        // The temporary file stays, so the directory cannot take its name.
        expected = launcher::kFileAccessError;
      }
      EXPECT_EQ(status, expected);
      // A message box appears exactly when the status is not zero.
      EXPECT_EQ(sim::TheWorld().messageBoxes.size(), status == 0 ? 0u : 1u);

      // Members before the failing one are complete; at most the last one is not.
      int lastPresent = -1;
      // lastPresent is the highest index whose member exists; every member below it must hold its
      // full contents.
      for (uint32_t i = 0; i < contents.size(); ++i) {
        PathBuffer member;
        package::FormatMemberPath(kExtractionDir, i, &member);
        if (sim::TheWorld().Exists(member.c_str())) lastPresent = static_cast<int>(i);
      }
      for (int i = 0; i < lastPresent; ++i) {
        PathBuffer member;
        package::FormatMemberPath(kExtractionDir, i, &member);
        EXPECT_EQ(sim::TheWorld().Find(member.c_str())->data, contents[i]) << member.c_str();
      }
      // Failures up to the temporary name, and the first seek, end the run before the launch path
      // is formed; once it is formed, the engine is started whatever the status.
      bool launchPathFormed = which != sim::Op::kModulePath && which != sim::Op::kOpenInputFile &&
                              which != sim::Op::kSeekTo && which != sim::Op::kTempFolderPath &&
                              which != sim::Op::kUniqueTempName;
      if (which == sim::Op::kSeekTo && nth > 1) launchPathFormed = true;
      if (launchPathFormed) {
        ASSERT_EQ(sim::TheWorld().startedPrograms.size(), 1u);
      } else {
        EXPECT_TRUE(sim::TheWorld().startedPrograms.empty());
      }
      TearDown();
    }
  }
}

}  // namespace
