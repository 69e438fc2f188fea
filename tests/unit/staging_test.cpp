// Handheld file staging into the users' Install folders on the simulated Windows.
#include "engine/palm/staging.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;

// Named like an extracted package entry, so staging it without a name puts a file called 00000002
// in the Install folder.
constexpr char kSource[] = "C:\\Temp\\bks1A\\00000002";
// The Palm Desktop key and its HotSync Manager subkey joined by a backslash, the key that receives
// the Install flags.
const std::string kHotSyncManagerKey = std::string(kPalmDesktopKey) + "\\" + kHotSyncManagerSubkey;

sim::World& World() { return sim::TheWorld(); }

// Every file and folder of the world's drive C, so a test can see that nothing was added.
void CollectPaths(const std::string& folder, std::vector<std::string>* paths) {
  // Each entry is listed before a folder's contents, so RefusalsLeaveNothingBehind can compare two
  // such lists element by element.
  for (const std::string& path : World().List(folder)) {
    paths->push_back(path);
    if (World().IsDirectory(path)) CollectPaths(path, paths);
  }
}
std::vector<std::string> AllPaths() {
  std::vector<std::string> paths;
  CollectPaths("C:\\", &paths);
  return paths;
}

// The names of the values in the "HotSync Manager" key.
std::vector<std::string> InstallFlags() {
  std::vector<std::string> names;
  // A missing key gives an empty list. Values are stored under folded names, so value.name is read
  // to report the name as written.
  if (sim::RegistryNode* key = World().registry.FindKey(kPalmDesktopRoot, kHotSyncManagerKey)) {
    for (const auto& [folded, value] : key->values) names.push_back(value.name);
  }
  return names;
}

class StagingTest : public ::testing::Test {
 public:
  // Rebuilds the world for every case: Palm Desktop, the HotSync Manager key and the source file.
  // User 0 stages into AnnS with flag Install42, user 1 into BoK with Install7.
  void SetUp() override {
    sim::Reset();
    InstallPalmDesktop();
    World().registry.AddKey(kPalmDesktopRoot, kHotSyncManagerKey);
    World().AddDirectory("C:\\Temp\\bks1A");
    World().AddFile(kSource, {'p', 'r', 'c'});
    users_ = {HotSyncUser{42, "Ann", "AnnS", 1}, HotSyncUser{7, "Bo", "BoK", 1}};
    // list_ points into users_, so users_ must not grow after this or the pointer goes stale.
    // Tests change users_ entries in place, and list_ sees those changes.
    list_.users = users_.data();
    list_.count = static_cast<uint16_t>(users_.size());
  }
  // Every staging, successful or refused, must close each file handle and registry key it opened;
  // the first key still open is printed to name it.
  void TearDown() override {
    EXPECT_EQ(World().OpenHandleCount(), 0u);
    EXPECT_EQ(World().registry.OpenKeyCount(), 0u)
        << (World().registry.OpenKeyPaths().empty() ? "" : World().registry.OpenKeyPaths()[0]);
  }

  // A null name stages the file under the source's own name.
  PalmStatus Stage(int32_t user, const char* source = kSource, const char* name = nullptr) {
    return StageHandheldFile(&list_, user, source, name);
  }

  std::vector<HotSyncUser> users_;
  UserList list_;
};

TEST_F(StagingTest, CopiesIntoTheUsersInstallFolderAndSetsTheFlag) {
  World().AddDirectory("C:\\Palm\\AnnS");  // the user's folder exists, its Install folder not
  ASSERT_EQ(Stage(0, kSource, "planner.prc"), kPalmOk);
  EXPECT_EQ(FileText("C:\\Palm\\AnnS\\Install\\planner.prc"), "prc");
  // The flag's name joins Install with user 0's identifier, 42, and it is the only value in the
  // key.
  EXPECT_EQ(InstallFlags(), std::vector<std::string>{"Install42"});
  const sim::RegistryValue* flag =
      World().registry.Value(kPalmDesktopRoot, kHotSyncManagerKey, "Install42");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->type, platform::kRegDword);
  EXPECT_EQ(flag->data, sim::Registry::DwordBytes(1));
  // Staging is never logged and leaves no other user's folder behind.
  EXPECT_FALSE(World().Exists("C:\\Palm\\BoK"));
}

TEST_F(StagingTest, MakesMissingFoldersAndReplacesAWaitingFile) {
  // User 1's folder BoK is made along with its Install folder.
  ASSERT_EQ(Stage(1), kPalmOk);  // neither BoK nor its Install folder exists
  EXPECT_EQ(FileText("C:\\Palm\\BoK\\Install\\00000002"), "prc");

  // Rewriting the source and staging again overwrites the waiting file, and the key still holds
  // the single flag Install7.
  World().AddFile(kSource, {'n', 'e', 'w'});
  ASSERT_EQ(Stage(1), kPalmOk);  // the folder is reused, the file replaced
  EXPECT_EQ(FileText("C:\\Palm\\BoK\\Install\\00000002"), "new");
  EXPECT_EQ(InstallFlags(), std::vector<std::string>{"Install7"});
}

TEST_F(StagingTest, TheDestinationNameIsTheGivenOneOrTheSourcesOwn) {
  struct Case {
    const char* source;
    const char* name;
    const char* staged;
  };
  World().AddFile("C:\\Temp\\a.prc", {'a'});
  World().AddFile("C:\\Temp\\b.x.pdb", {'b'});
  const Case cases[] = {
      {kSource, nullptr, "00000002"},
      {"C:\\Temp\\a.prc", nullptr, "a.prc"},
      {"C:\\Temp\\b.x.pdb", nullptr, "b.x.pdb"},
      {"C:\\Temp\\a.prc", "Planner Data.pdb", "Planner Data.pdb"},
      {kSource, "noext", "noext"},
  };
  // Without a name, the last part of the source path is kept whole, dots and all. A given name is
  // used unchanged, blanks included and no extension added. Every case stages for user 0 into the
  // same folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.staged);
    ASSERT_EQ(Stage(0, c.source, c.name), kPalmOk);
    EXPECT_TRUE(World().Exists(std::string("C:\\Palm\\AnnS\\Install\\") + c.staged));
  }
}

TEST_F(StagingTest, TheFlagNamesTheIdentifierInSignedDecimal) {
  struct Case {
    uint32_t id;
    const char* flag;
  };
  const Case cases[] = {
      {0, "Install0"},
      {42, "Install42"},
      {0x7FFFFFFF, "Install2147483647"},
      {0x80000000, "Install-2147483648"},
      {0xFFFFFFFF, "Install-1"},
  };
  // The identifier is printed as a signed 32-bit number: 0x80000000 gives -2147483648 and
  // 0xFFFFFFFF gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // Clearing the key's values first leaves only this case's flag to check.
    World().registry.FindKey(kPalmDesktopRoot, kHotSyncManagerKey)->values.clear();
    users_[0].id = c.id;
    ASSERT_EQ(Stage(0), kPalmOk);
    EXPECT_EQ(InstallFlags(), std::vector<std::string>{c.flag});
  }
}

// Each failure with the fault that causes it, and what it leaves behind.
TEST_F(StagingTest, EveryStatusWithItsCause) {
  const std::string install = "C:\\Palm\\AnnS\\Install";
  struct Case {
    const char* label;
    std::function<void(StagingTest*)> fault;
    std::function<PalmStatus(StagingTest*)> stage;
    PalmStatus want;
    bool fileStaged;
  };
  auto first = [](StagingTest* t) { return t->Stage(0); };
  // The index must be at least 0 and below the count: with two users, 2 and -1 are refused, and so
  // is any index when the count is zero.
  const Case cases[] = {
      {"no user list", [](StagingTest*) {},
       [](StagingTest*) { return StageHandheldFile(nullptr, 0, kSource, nullptr); },
       kPalmBadArguments, false},
      {"index equal to the count", [](StagingTest*) {}, [](StagingTest* t) { return t->Stage(2); },
       kPalmBadArguments, false},
      {"negative index", [](StagingTest*) {}, [](StagingTest* t) { return t->Stage(-1); },
       kPalmBadArguments, false},
      {"empty list", [](StagingTest* t) { t->list_.count = 0; }, first, kPalmBadArguments, false},
      {"no source", [](StagingTest*) {}, [](StagingTest* t) { return t->Stage(0, nullptr); },
       kPalmBadArguments, false},
      {"user without a folder", [](StagingTest* t) { t->users_[0].directory[0] = '\0'; }, first,
       kPalmBadArguments, false},
      {"user folder leaving the Palm directory",
       [](StagingTest* t) { std::snprintf(t->users_[0].directory, 8, ".."); }, first,
       kPalmBadArguments, false},
      {"no Palm Desktop key",
       [](StagingTest*) {
         // Opening the Palm Desktop key fails on every call, which stops staging before any folder
         // is made.
         World().FailOnPath(sim::Op::kOpenRegistryKey,
                            "HKEY_CURRENT_USER\\" + std::string(kPalmDesktopKey));
       },
       first, kPalmNoDesktopKey, false},
      {"Core refuses full access",
       [](StagingTest*) { World().registry.RefuseFullAccess(kPalmDesktopRoot, PalmCoreKey()); },
       first, kPalmNoDesktopPath, false},
      {"no Path value",
       [](StagingTest*) {
         World().registry.FindKey(kPalmDesktopRoot, PalmCoreKey())->values.erase("path");
       },
       first, kPalmNoDesktopPath, false},
      {"no HotSync Manager key",
       [](StagingTest*) {
         // Removes the HotSync Manager subkey, looked up by its folded name.
         World()
             .registry.FindKey(kPalmDesktopRoot, kPalmDesktopKey)
             ->subkeys.erase(sim::Registry::Fold(kHotSyncManagerSubkey));
       },
       first, kPalmNoHotSyncManagerKey, false},
      {"Install folder cannot be made",
       [install](StagingTest*) { World().FailOnPath(sim::Op::kMakeDirectory, install); }, first,
       kPalmNotStaged, false},
      {"a file in the Install folder's place",
       [install](StagingTest*) {
         // A file already holds the Install folder's path, so the folder cannot be made there.
         World().AddDirectory("C:\\Palm\\AnnS");
         World().AddFile(install, {'x'});
       },
       first, kPalmNotStaged, false},
      {"source missing", [](StagingTest*) { World().Erase(kSource); }, first, kPalmNotStaged,
       false},
      {"copy fails", [](StagingTest*) { World().FailCall(sim::Op::kCopyFile, 1); }, first,
       kPalmNotStaged, false},
      {"flag cannot be written",
       [](StagingTest*) { World().FailCall(sim::Op::kSetRegistryValue, 1); }, first,
       kPalmInstallFlagNotSet, true},
  };
  // Each case rebuilds the fixture with SetUp, applies its fault, stages, then runs TearDown to
  // check nothing stayed open. Only the last case finds the file staged, because the copy is made
  // before the flag is written; no case leaves a flag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    c.fault(this);
    EXPECT_EQ(c.stage(this), c.want);
    // Only the default name 00000002 is checked, which is the name these cases would stage under.
    EXPECT_EQ(World().Exists(install + "\\00000002"), c.fileStaged);
    EXPECT_TRUE(InstallFlags().empty());
    TearDown();
  }
}

// Refusals before anything is made: an unusable user, and target paths that would need more
// than 259 characters (cut, they would name another folder or file).
TEST_F(StagingTest, RefusalsLeaveNothingBehind) {
  // 243 characters: the Install folder path C:\P…P\AnnS\Install then has 256, under the 259 limit.
  const std::string longPalm = "C:\\" + std::string(240, 'P');  // the folder fits, barely
  struct Case {
    const char* label;
    std::string palmDirectory;
    const char* directory;
    std::string name;
    PalmStatus want;
  };
  // Com1.x names the COM1 device despite its extension and case. With 250 Ps the Install folder
  // path reaches 253 + 13 = 266 characters; with longPalm, a 10-character name makes the file path
  // 243 + 14 + 10 = 267.
  const Case cases[] = {
      {"unusable user", "C:\\Palm", "", "planner.prc", kPalmBadArguments},
      {"a user folder named after a device", "C:\\Palm", "Com1.x", "planner.prc",
       kPalmBadArguments},
      // Taken as they stand, these would stage below the installer's current drive or folder.
      {"an empty Palm Desktop directory", "", "AnnS", "planner.prc", kPalmNoDesktopKey},
      {"a relative Palm Desktop directory", "Palm", "AnnS", "planner.prc", kPalmNoDesktopKey},
      {"Install folder too long", "C:\\" + std::string(250, 'P'), "AnnS", "a", kPalmNotStaged},
      {"staged file too long", longPalm, "AnnS", std::string(10, 'n'), kPalmNotStaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    // Sets the Palm Desktop Path value to this case's directory, empty and relative ones included.
    World().registry.SetString(kPalmDesktopRoot, PalmCoreKey(), kPathValue, c.palmDirectory);
    // Writes the user's folder name into its fixed buffer, cut to fit.
    std::snprintf(users_[0].directory, sizeof users_[0].directory, "%s", c.directory);
    // A snapshot of all of drive C, compared after the refused staging so that any folder made on
    // the way would show.
    const std::vector<std::string> before = AllPaths();
    EXPECT_EQ(Stage(0, kSource, c.name.c_str()), c.want);
    EXPECT_EQ(AllPaths(), before);
    EXPECT_TRUE(InstallFlags().empty());
    TearDown();
  }
  // One character less than the limit is staged: the refusal is the length, nothing else.
  SetUp();
  World().registry.SetString(kPalmDesktopRoot, PalmCoreKey(), kPathValue, longPalm);
  // 259 - (243 + 14) = 2, so the name nn gives a file path of exactly 259 characters.
  std::string name(259 - (longPalm.size() + std::string("\\AnnS\\Install\\").size()), 'n');
  EXPECT_EQ(Stage(0, kSource, name.c_str()), kPalmOk);
}

}  // namespace
