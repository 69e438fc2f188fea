// The simulated Windows behaves as the real one where the programs rely on it.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sim/world.h"
#include "tests/shared/path_forms.h"

namespace {

// Resets the simulated world before each test, so a test starts without the files, handles and
// failure rules of the one before.
class SimWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};

TEST_F(SimWorldTest, NamesCompareWithoutCaseAndKeepTheirCase) {
  sim::World& world = sim::TheWorld();
  ASSERT_TRUE(world.AddFile("C:\\Data\\ReadMe.txt", {1, 2}));
  EXPECT_TRUE(world.Exists("c:\\DATA\\readme.TXT"));
  // Find returns the spelling the file was added with, not the one asked for.
  EXPECT_EQ(world.Find("C:\\data\\README.TXT")->path, "C:\\Data\\ReadMe.txt");
  // The fresh world has no drive D, so adding a file there fails.
  EXPECT_FALSE(world.AddFile("D:\\nodrive.txt", {}));
}

// Joins of a folder that ends in a backslash and a name give two backslashes, which the file
// system reads as one; a path that starts with one backslash lies on the current drive.
TEST_F(SimWorldTest, ReadsPathsAsTheFileSystemDoes) {
  sim::World& world = sim::TheWorld();
  ASSERT_TRUE(platform::MakeDirectory("C:\\T"));
  // Two backslashes between folder and name: the file still lands in C:\T as install.log, and List
  // shows exactly one entry.
  platform::Handle log = platform::CreateOutputFile("C:\\T\\\\install.log");
  ASSERT_NE(log, platform::kNoHandle);
  platform::CloseFile(log);
  EXPECT_TRUE(world.Exists("C:\\T\\install.log"));
  EXPECT_EQ(world.List("C:\\T").size(), 1u);
  EXPECT_TRUE(platform::CopyFileReplacing("C:\\T\\install.log", "C:\\T\\\\\\copy.log"));
  EXPECT_TRUE(world.Exists("C:\\T\\copy.log"));

  // With the current directory on drive C, a path beginning with one backslash resolves to the
  // root of C, so \X means C:\X.
  world.currentDirectory = "C:\\DOWNLOADS";
  ASSERT_TRUE(platform::MakeDirectory("\\X"));
  EXPECT_TRUE(world.IsDirectory("C:\\X"));
  EXPECT_NE(platform::QueryAttributes("\\X"), platform::kInvalidAttributes);
  EXPECT_TRUE(platform::RemoveFolder("C:\\X\\"));
  EXPECT_FALSE(world.Exists("\\X"));
}

// Every spelling of the shared table reaches the file it names, FullPathName writes that file's
// path, and LongPathName gives that path back.
TEST_F(SimWorldTest, CompletesPathsAsWindowsDoes) {
  const std::string folder = std::string("C:\\") + path_forms::kFolderName;
  // Each form runs in a fresh world with the folder as current directory. Spellings marked
  // belowFolder are appended to the folder, the others used as they stand, and either way the one
  // created file must be the one names spells, alone in sub.
  for (const path_forms::PathForm& form : path_forms::kPathForms) {
    SCOPED_TRACE(form.label);
    sim::Reset();
    sim::TheWorld().AddDirectory(folder + "\\sub");
    sim::TheWorld().currentDirectory = folder;
    std::string spelling = form.belowFolder ? folder + form.spelling : form.spelling;
    std::string names = folder + "\\" + form.names;
    platform::Handle file = platform::CreateOutputFile(spelling.c_str());
    ASSERT_NE(file, platform::kNoHandle);
    platform::CloseFile(file);
    EXPECT_TRUE(sim::TheWorld().Exists(names));
    EXPECT_EQ(sim::TheWorld().List(folder + "\\sub").size(), 1u);
    char full[platform::kMaxPath];
    ASSERT_NE(platform::FullPathName(spelling.c_str(), full), 0u);
    EXPECT_EQ(std::string(full), names);
    char longName[platform::kMaxPath];
    ASSERT_NE(platform::LongPathName(full, longName), 0u);
    EXPECT_EQ(std::string(longName), names);
  }
  char full[platform::kMaxPath];
  EXPECT_EQ(platform::LongPathName("C:\\nothing\\here.txt", full), 0u);  // only what exists
  EXPECT_EQ(platform::FullPathName("", full), 0u);
  EXPECT_EQ(platform::FullPathName(("C:\\" + std::string(258, 'x')).c_str(), full), 0u);
  // The first .. climbs from WINDOWS to C:\, and the second has nowhere to go and is dropped.
  ASSERT_NE(platform::FullPathName("C:\\WINDOWS\\..\\..", full), 0u);
  EXPECT_STREQ(full, "C:\\");  // never above the root
  // The first .. cancels a, and the other two cannot climb past \\server\share.
  ASSERT_NE(platform::FullPathName("\\\\server\\share\\a\\..\\..\\..\\b", full), 0u);
  EXPECT_STREQ(full, "\\\\server\\share\\b");  // nor above a network share
}

TEST_F(SimWorldTest, MakesTemporaryNamesTheWayThePlatformDoes) {
  sim::World& world = sim::TheWorld();
  // The counter stands at FFFF and a file with that number exists, so the search passes it, wraps
  // to 0, skips 0 and takes 1. Only the first three letters of the prefix are used.
  world.nextTempNumber = 0xFFFF;
  world.AddFile("C:\\WINDOWS\\TEMP\\bksFFFF.TMP", {});
  char name[platform::kMaxPath];
  EXPECT_EQ(platform::UniqueTempName("C:\\WINDOWS\\TEMP\\", "bksx", name), 1u);  // 0 is skipped
  EXPECT_STREQ(name, "C:\\WINDOWS\\TEMP\\bks1.TMP");
  EXPECT_TRUE(world.Exists(name));
  EXPECT_EQ(platform::UniqueTempName("C:\\NOWHERE", "bks", name), 0u);
}

TEST_F(SimWorldTest, EnforcesSharing) {
  sim::TheWorld().AddFile("C:\\a.bin", {1, 2, 3});
  platform::Handle reader = platform::OpenInputFile("C:\\a.bin");
  ASSERT_NE(reader, platform::kNoHandle);
  platform::Handle second = platform::OpenInputFile("C:\\A.BIN");
  EXPECT_NE(second, platform::kNoHandle);  // both share reading and writing
  EXPECT_EQ(platform::CreateOutputFile("C:\\a.bin"), platform::kNoHandle);  // no sharing asked
  EXPECT_FALSE(platform::RemoveFile("C:\\a.bin"));
  platform::CloseFile(reader);
  platform::CloseFile(second);
  EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u);
}

TEST_F(SimWorldTest, RefusesToReplaceReadOnlyHiddenOrSystemFiles) {
  // 0x01, 0x02 and 0x04 are the Windows read-only, hidden and system attribute bits, and each
  // alone blocks replacing the file.
  for (uint32_t attributes : {0x01u, 0x02u, 0x04u}) {
    sim::TheWorld().AddFile("C:\\f", {}, attributes);
    EXPECT_EQ(platform::CreateOutputFile("C:\\f"), platform::kNoHandle) << attributes;
  }
}

TEST_F(SimWorldTest, ZeroTimesLeaveTheFileTimesAlone) {
  platform::Handle out = platform::CreateOutputFile("C:\\t");
  // A zero leaves that time as it was: the second call changes only the last access time, so
  // creation stays 11 and last write 33.
  ASSERT_TRUE(platform::SetFileTimes(out, 11, 22, 33));
  ASSERT_TRUE(platform::SetFileTimes(out, 0, 44, 0));
  platform::CloseFile(out);
  const sim::FileRecord* file = sim::TheWorld().Find("C:\\t");
  EXPECT_EQ(file->creationTime, 11u);
  EXPECT_EQ(file->lastAccessTime, 44u);
  EXPECT_EQ(file->lastWriteTime, 33u);
}

TEST_F(SimWorldTest, FailsTheNthCallOrEveryCallOnAPath) {
  sim::World& world = sim::TheWorld();
  // FailCall fails just the second MakeDirectory call, and FailOnPath fails every call on
  // C:\never, whatever its case.
  world.FailCall(sim::Op::kMakeDirectory, 2);
  world.FailOnPath(sim::Op::kMakeDirectory, "C:\\never");
  EXPECT_TRUE(platform::MakeDirectory("C:\\one"));
  EXPECT_FALSE(platform::MakeDirectory("C:\\two"));
  EXPECT_TRUE(platform::MakeDirectory("C:\\three"));
  EXPECT_FALSE(platform::MakeDirectory("C:\\NEVER"));
  EXPECT_FALSE(platform::MakeDirectory("C:\\one"));             // exists
  EXPECT_FALSE(platform::MakeDirectory("C:\\missing\\child"));  // no parent
  // Failed calls are counted too: six calls were made above.
  EXPECT_EQ(world.CallCount(sim::Op::kMakeDirectory), 6);
}

TEST_F(SimWorldTest, FailsTheNthCallOfAnyOperation) {
  // The count runs over all operations: MakeDirectory is call 1, the allocation call 2, and the
  // next MakeDirectory call 3, which fails; call 4 succeeds again.
  sim::TheWorld().FailCallOfAny(3);
  EXPECT_TRUE(platform::MakeDirectory("C:\\one"));
  void* block = platform::AllocateMemory(1);
  EXPECT_NE(block, nullptr);
  EXPECT_FALSE(platform::MakeDirectory("C:\\two"));
  EXPECT_TRUE(platform::MakeDirectory("C:\\three"));
  platform::FreeMemory(block);
}

TEST_F(SimWorldTest, CountsAllocations) {
  void* block = platform::AllocateMemory(10);
  EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 1u);
  platform::FreeMemory(block);
  EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
  // The allocation above was the first of its kind, so the next one is the second and returns
  // nullptr.
  sim::TheWorld().FailCall(sim::Op::kAllocateMemory, 2);
  EXPECT_EQ(platform::AllocateMemory(1), nullptr);
}

}  // namespace
