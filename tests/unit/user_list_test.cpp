#include "engine/palm/user_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;

// A user as the list holds it, for comparisons with readable failures.
struct User {
  uint32_t id;
  std::string name;
  std::string directory;
  int selected;
  bool operator==(const User&) const = default;
};

void PrintTo(const User& user, std::ostream* out) {
  *out << "{" << user.id << ", \"" << user.name << "\", \"" << user.directory << "\", "
       << user.selected << "}";
}

// The user, after checking that both texts end within their fields.
User Seen(const HotSyncUser& user) {
  EXPECT_NE(std::memchr(user.name, 0, sizeof user.name), nullptr) << "name not terminated";
  EXPECT_NE(std::memchr(user.directory, 0, sizeof user.directory), nullptr)
      << "directory not terminated";
  std::string name(user.name, strnlen(user.name, sizeof user.name));
  std::string directory(user.directory, strnlen(user.directory, sizeof user.directory));
  return User{user.id, name, directory, user.selected};
}

std::vector<User> Seen(const UserList& list) {
  std::vector<User> users;
  for (int32_t i = 0; i < list.count; ++i) users.push_back(Seen(list.users[i]));
  return users;
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Nothing the reading acquired is still held (the list itself aside).
void ExpectNothingOpen() {
  sim::World& world = sim::TheWorld();
  EXPECT_EQ(world.registry.OpenKeyCount(), 0u)
      << (world.registry.OpenKeyPaths().empty() ? "" : world.registry.OpenKeyPaths()[0]);
  EXPECT_EQ(world.OpenHandleCount(), 0u);
}

class UserListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    InstallPalmDesktop();
  }
  void TearDown() override {
    ExpectNothingOpen();
    ReleaseUserList(&list);
    EXPECT_EQ(list.users, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
  }
  PalmStatus Read(const Bytes& file) {
    WriteUsersDat(file);
    return ReadUserList(&list);
  }

  // A users.dat and the users it must give, every one read with status 0.
  struct FileCase {
    const char* what;
    Bytes file;
    std::vector<User> users;
  };
  void ExpectEach(const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
      SCOPED_TRACE(c.what);
      ReleaseUserList(&list);
      ASSERT_EQ(Read(c.file), kPalmOk);
      EXPECT_EQ(Seen(list), c.users);
      EXPECT_EQ(list.users == nullptr, c.users.empty()) << "an empty list has no array";
      ExpectNothingOpen();
    }
  }

  UserList list;
};

TEST_F(UserListTest, ReadsEveryUserOfTheInstallationAndSelectsThem) {
  ASSERT_EQ(Read(UsersDatOf({{0x11223344, "Ann Smith", "SmithA"},
                             {7, "Bob", "BobJ"},
                             {0xFFFFFFFF, "Carla Jones-Whitfield", "JonesC"}})),
            kPalmOk);
  EXPECT_EQ(Seen(list), (std::vector<User>{{0x11223344, "Ann Smith", "SmithA", 1},
                                           {7, "Bob", "BobJ", 1},
                                           {0xFFFFFFFF, "Carla Jones-Whitfiel", "JonesC", 1}}));
  // The file is read in one request, and the list stays the caller's until released.
  EXPECT_EQ(sim::TheWorld().CallCount(sim::Op::kReadBytes), 1);
  EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 1u);
}

TEST_F(UserListTest, AnEmptyListHasNoArray) {
  ASSERT_EQ(Read(UsersDat(0).bytes()), kPalmOk);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.users, nullptr);
  EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
}

// Every status with the failures that cause it. The list handed in keeps what it held.
TEST(UserListStatusTest, EachFailureGivesItsStatusAndLeavesNothingBehind) {
  using sim::Op;
  auto world = [] { return &sim::TheWorld(); };
  auto registry = [] { return &sim::TheWorld().registry; };
  const std::string desktopKey = kPalmDesktopKey;
  const std::string coreKey = PalmCoreKey();
  const std::string usersPath = std::string(kPalmDirectory) + "\\users.dat";
  struct Case {
    const char* what;
    std::function<void()> change;
    PalmStatus status;
  };
  const Case cases[] = {
      {"the Palm Desktop key is missing",
       [&] {
         registry()->DeleteKey(kPalmDesktopRoot, coreKey.c_str());
         registry()->DeleteKey(kPalmDesktopRoot, desktopKey.c_str());
       },
       kPalmNoDesktopKey},
      {"the Palm Desktop key refuses full access",
       [&] { registry()->RefuseFullAccess(kPalmDesktopRoot, desktopKey); }, kPalmNoDesktopKey},
      {"opening the Palm Desktop key fails", [&] { world()->FailCall(Op::kOpenRegistryKey, 1); },
       kPalmNoDesktopKey},
      {"the Core key is missing", [&] { registry()->DeleteKey(kPalmDesktopRoot, coreKey.c_str()); },
       kPalmNoDesktopPath},
      {"the Core key refuses full access",
       [&] { registry()->RefuseFullAccess(kPalmDesktopRoot, coreKey); }, kPalmNoDesktopPath},
      {"opening the Core key fails", [&] { world()->FailCall(Op::kOpenRegistryKey, 2); },
       kPalmNoDesktopPath},
      {"the Path value is missing",
       [&] { registry()->FindKey(kPalmDesktopRoot, coreKey)->values.clear(); }, kPalmNoDesktopPath},
      {"reading the Path value fails", [&] { world()->FailCall(Op::kQueryRegistryValue, 1); },
       kPalmNoDesktopPath},
      {"the Path value has 261 bytes",
       [&] { registry()->SetString(kPalmDesktopRoot, coreKey, kPathValue, Repeat('P', 260)); },
       kPalmNoDesktopPath},
      {"the Path value fills 260 bytes without a terminator",
       [&] {
         registry()->SetValue(kPalmDesktopRoot, coreKey, kPathValue, platform::kRegSz,
                              Bytes(260, 'P'));
       },
       kPalmNoDesktopPath},
      {"users.dat is missing", [&] { world()->Erase(usersPath); }, kPalmUsersNotOpened},
      {"users.dat is held open by another program",
       [&] { world()->Find(usersPath)->heldOpenByOtherProgram = true; }, kPalmUsersNotOpened},
      {"users.dat is open for shared reading", [&] { platform::OpenInputFile(usersPath.c_str()); },
       kPalmUsersNotOpened},
      {"opening users.dat fails",
       [&] { world()->FailOnPath(Op::kOpenInputFileExclusive, usersPath); }, kPalmUsersNotOpened},
      {"users.dat is a folder",
       [&] {
         world()->Erase(usersPath);
         world()->AddDirectory(usersPath);
       },
       kPalmUsersNotOpened},
      {"no memory for the file's contents", [&] { world()->FailCall(Op::kAllocateMemory, 1); },
       kPalmNoMemory},
      {"no memory for the users", [&] { world()->FailCall(Op::kAllocateMemory, 2); },
       kPalmNoMemory},
      {"the size of users.dat cannot be taken", [&] { world()->FailCall(Op::kQueryFileSize, 1); },
       kPalmUsersNotRead},
      {"reading users.dat fails", [&] { world()->FailCall(Op::kReadBytes, 1); }, kPalmUsersNotRead},
      {"a read delivers fewer bytes than the file holds",
       [&] { world()->Find(usersPath)->readLimit = 5; }, kPalmUsersNotRead},
      {"users.dat is empty", [&] { world()->Find(usersPath)->data.clear(); }, kPalmUsersNotRead},
      {"users.dat holds one byte", [&] { world()->Find(usersPath)->data = {1}; },
       kPalmUsersNotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    InstallPalmDesktop();
    WriteUsersDat(UsersDatOf({{1, "Ann", "Ann"}}));
    c.change();
    // A handle the case itself opened is not the reading's.
    size_t handlesBefore = world()->OpenHandleCount();

    HotSyncUser kept{};
    UserList list;
    list.users = &kept;
    list.count = 9;
    EXPECT_EQ(ReadUserList(&list), c.status);
    EXPECT_EQ(list.users, &kept);
    EXPECT_EQ(list.count, 9);
    EXPECT_EQ(registry()->OpenKeyCount(), 0u);
    EXPECT_EQ(world()->OpenHandleCount(), handlesBefore);
    EXPECT_EQ(world()->LiveAllocationCount(), 0u);
  }
}

// users.dat lies in the folder the Path value names, appended as it stands: a Path ending in
// '\' gives a doubled separator. The value's type is not looked at, and its text ends at its
// first NUL. A users.dat path that would not fit in 259 characters is not opened, and a Path
// that is not absolute counts as no Palm Desktop.
TEST(UserListPathTest, FindsUsersDatWhereThePathValueSays) {
  const std::string longFolder = "C:\\" + Repeat('P', 246);  // 249 characters
  struct Case {
    const char* what;
    uint32_t type;
    Bytes value;
    std::string usersDat;  // where the file is put
    PalmStatus status;
  };
  const Case cases[] = {
      {"a plain folder", platform::kRegSz, BytesOf(std::string("D:\\Pilot\0", 9)),
       "D:\\Pilot\\users.dat", kPalmOk},
      {"a folder ending in a separator", platform::kRegSz,
       BytesOf(std::string("D:\\Pilot\\\0", 10)), "D:\\Pilot\\\\users.dat", kPalmOk},
      {"binary bytes without a terminator", 3, BytesOf("D:\\Pilot"), "D:\\Pilot\\users.dat",
       kPalmOk},
      {"a NUL ends the text", platform::kRegSz, BytesOf(std::string("D:\\Pilot\0old\0", 13)),
       "D:\\Pilot\\users.dat", kPalmOk},
      {"users.dat path of 259 characters", platform::kRegSz, BytesOf(longFolder + '\0'),
       longFolder + "\\users.dat", kPalmOk},
      {"users.dat path of 260 characters", platform::kRegSz, BytesOf(longFolder + "Q" + '\0'),
       longFolder + "Q\\users.dat", kPalmUsersNotOpened},
      {"a share", platform::kRegSz, BytesOf(std::string("\\\\server\\palm\0", 15)),
       "\\\\server\\palm\\users.dat", kPalmOk},
      // A Path that depends on the installer's current drive or folder is no Palm Desktop: the
      // file lies where Windows would find it from the installer's folder, C:\DOWNLOADS.
      {"an empty Path", platform::kRegSz, BytesOf(std::string("\0", 1)), "C:\\DOWNLOADS\\users.dat",
       kPalmNoDesktopKey},
      {"a relative Path", platform::kRegSz, BytesOf(std::string("Pilot\0", 6)),
       "C:\\DOWNLOADS\\Pilot\\users.dat", kPalmNoDesktopKey},
      {"a Path climbing out of the current folder", platform::kRegSz,
       BytesOf(std::string("..\\Pilot\0", 9)), "C:\\Pilot\\users.dat", kPalmNoDesktopKey},
      {"a Path at the current drive's root", platform::kRegSz, BytesOf(std::string("\\Pilot\0", 7)),
       "C:\\Pilot\\users.dat", kPalmNoDesktopKey},
      {"a Path on a drive without its root", platform::kRegSz, BytesOf(std::string("D:Pilot\0", 8)),
       "D:\\Pilot\\users.dat", kPalmNoDesktopKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::World& world = sim::TheWorld();
    world.AddDrive('D');
    world.registry.SetValue(kPalmDesktopRoot, PalmCoreKey(), kPathValue, c.type, c.value);
    world.AddFile(c.usersDat, UsersDatOf({{5, "Eve", "EveK"}}));

    UserList list;
    ASSERT_EQ(ReadUserList(&list), c.status);
    if (c.status == kPalmOk) {
      EXPECT_EQ(Seen(list), (std::vector<User>{{5, "Eve", "EveK", 1}}));
    }
    ExpectNothingOpen();
    ReleaseUserList(&list);
    EXPECT_EQ(world.LiveAllocationCount(), 0u);
  }
}

// The next record starts right after the first marker at or after the end of the previous
// record's directory name that lies wholly inside the file. A stop is no failure: the list
// holds the records read before it, and no blank users for the rest of the file's count.
TEST_F(UserListTest, FindsEachRecordAfterTheNextMarker) {
  const User ann{1, "Ann", "AnnB", 1};
  const User bob{2, "Bob", "BobC", 1};
  ExpectEach({
      {"marker right after the directory name",
       UsersDat(2).Record(1, "Ann", "AnnB").Marker().Record(2, "Bob", "BobC").bytes(),
       {ann, bob}},
      {"near misses before the marker",
       UsersDat(2).Record(1, "Ann", "AnnB").Filler().Marker().Record(2, "Bob", "BobC").bytes(),
       {ann, bob}},
      {"the marker's bytes inside the record before are not taken",
       UsersDat(2)
           .Record(0x80010000, "Ann", "AnnB")
           .Filler()
           .Marker()
           .Record(2, "Bob", "BobC")
           .bytes(),
       {{0x80010000, "Ann", "AnnB", 1}, bob}},
      {"the last record needs no marker",
       UsersDat(3)
           .Record(1, "Ann", "AnnB")
           .Marker()
           .Record(2, "Bob", "BobC")
           .Marker()
           .Record(3, "Cy", "Cy")
           .bytes(),
       {ann, bob, {3, "Cy", "Cy", 1}}},
      {"no marker after the first user",
       UsersDat(3).Record(1, "Ann", "AnnB").Filler().Record(2, "Bob", "BobC").bytes(),
       {ann}},
      {"a marker beginning in the last three bytes",
       UsersDat(2).Record(1, "Ann", "AnnB").Filler().Raw({0x00, 0x00, 0x01}).bytes(),
       {ann}},
      {"a marker ending the file",
       UsersDat(2).Record(1, "Ann", "AnnB").Filler().Marker().bytes(),
       {ann}},
  });
}

// users.dat is outside input. A name is cut to its field; a directory that cannot be taken
// whole, or that would name anything but one folder in the Palm Desktop directory, is dropped
// and the user not selected; a record that runs past the end of the file or whose length
// byte is negative ends the reading.
TEST_F(UserListTest, KeepsMalformedRecordsWithinTheirFields) {
  const User bob{2, "Bob", "BobC", 1};
  auto oneThenBob = [](uint32_t id, const std::string& name, const std::string& directory) {
    return UsersDat(2).Record(id, name, directory).Marker().Record(2, "Bob", "BobC").bytes();
  };
  ExpectEach({
      {"a name of 20 characters",
       oneThenBob(1, Repeat('n', 20), "Ann"),
       {{1, Repeat('n', 20), "Ann", 1}, bob}},
      {"a name of 127 characters is cut to 20",
       oneThenBob(1, Repeat('n', 127), "Ann"),
       {{1, Repeat('n', 20), "Ann", 1}, bob}},
      {"an empty name", oneThenBob(1, "", "Ann"), {{1, "", "Ann", 1}, bob}},
      {"a directory of 7 characters",
       oneThenBob(1, "Ann", "Abcdefg"),
       {{1, "Ann", "Abcdefg", 1}, bob}},
      {"a directory of 8 characters", oneThenBob(1, "Ann", "Abcdefgh"), {{1, "Ann", "", 0}, bob}},
      {"a directory of 127 characters",
       oneThenBob(1, "Ann", Repeat('d', 127)),
       {{1, "Ann", "", 0}, bob}},
      {"a directory with a NUL",
       oneThenBob(1, "Ann", std::string("An\0B", 4)),
       {{1, "Ann", "", 0}, bob}},
      {"a negative name length",
       UsersDat(2)
           .Id(1)
           .Byte(0x80)
           .Text("Ann")
           .Byte(3)
           .Text("Ann")
           .Marker()
           .Record(2, "Bob", "BobC")
           .bytes(),
       {}},
      {"a negative directory length",
       UsersDat(2)
           .Id(1)
           .Byte(3)
           .Text("Ann")
           .Byte(0xFF)
           .Text("Ann")
           .Marker()
           .Record(2, "Bob", "BobC")
           .bytes(),
       {}},
      {"a negative name length far into the file",
       UsersDat(2)
           .Record(1, "Ann", "Ann")
           .Raw(Bytes(200, ' '))
           .Marker()
           .Id(2)
           .Byte(0x80)
           .Text("Bob")
           .Byte(3)
           .Text("Bob")
           .bytes(),
       {{1, "Ann", "Ann", 1}}},
      {"the second record's negative length",
       UsersDat(2).Record(1, "Ann", "Ann").Marker().Id(2).Byte(0xF0).Text("Bob").bytes(),
       {{1, "Ann", "Ann", 1}}},
      {"the name runs past the end", UsersDat(1).Id(1).Byte(10).Text("Ann").bytes(), {}},
      {"the directory length lies past the end", UsersDat(1).Id(1).Byte(3).Text("Ann").bytes(), {}},
      {"the directory runs past the end",
       UsersDat(1).Id(1).Byte(3).Text("Ann").Byte(4).Text("Ann").bytes(),
       {}},
      {"the identifier runs past the end", UsersDat(1).Raw({1, 2, 3}).bytes(), {}},
      {"only the identifier", UsersDat(1).Id(1).bytes(), {}},
      {"no record at all", UsersDat(1).bytes(), {}},
      {"a count the file cannot hold", UsersDat(2).bytes(), {}},
      {"only the count", Bytes{3, 0}, {}},
  });
}

// A count of 65,535 over two records lists two users, not 65,533 blank ones more.
TEST_F(UserListTest, ALargeCountListsOnlyTheRecordsTheFileHolds) {
  ASSERT_EQ(Read(UsersDat(65535).Record(1, "Ann", "Ann").Marker().Record(2, "Bob", "BobC").bytes()),
            kPalmOk);
  EXPECT_EQ(Seen(list), (std::vector<User>{{1, "Ann", "Ann", 1}, {2, "Bob", "BobC", 1}}));
}

// Only a directory that names one folder right in the Palm Desktop directory, as Windows
// would keep it, is staged to: the user keeps identifier and name either way. A device name
// (NUL, COM1, ...) names no folder at all: staging into it can only fail.
TEST_F(UserListTest, SelectsOnlyUsersWithAUsableDirectory) {
  struct Case {
    std::string directory;
    bool usable;
  };
  const Case cases[] = {
      {"", false},
      {".", false},
      {"..", false},
      {"a\\b", false},
      {"\\Ann", false},
      {"a/b", false},
      {"C:", false},
      {"a:b", false},
      {"a*", false},
      {"a?", false},
      {"a|b", false},
      {"a\"b", false},
      {"a<b>", false},
      {"a\tb", false},
      {"\x1f", false},
      {"Ann.", false},
      {"Ann ", false},
      {"A.n", true},
      {"A n", true},
      {"Jos\xe9", true},
      {"_-~!", true},
      {"Abcdefg", true},
      // Devices, which Windows finds in every folder: in any case, with an extension too.
      {"NUL", false},
      {"con", false},
      {"Prn", false},
      {"aux.dat", false},
      {"COM1", false},
      {"lpt9", false},
      {"nul.txt", false},
      {"NUL .x", false},
      {"CONIN$", false},
      {"com\xb2", false},
      {"CONx", true},
      {"LPT", true},
      {"Nully", true},
      {"COMA", true},
      {"nul_1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.directory + "\"");
    ReleaseUserList(&list);
    ASSERT_EQ(Read(UsersDatOf({{4, "Dee", c.directory}, {2, "Bob", "BobC"}})), kPalmOk);
    EXPECT_EQ(Seen(list), (std::vector<User>{{4, "Dee", c.usable ? c.directory : "", c.usable},
                                             {2, "Bob", "BobC", 1}}));
    EXPECT_EQ(IsUsableUser(list.users[0]), c.usable);
  }
}

TEST(IsUsableUserTest, RefusesADirectoryFillingItsField) {
  HotSyncUser user{};
  std::memcpy(user.directory, "Abcdefgh", sizeof user.directory);  // no terminator
  EXPECT_FALSE(IsUsableUser(user));
  user.directory[7] = '\0';
  EXPECT_TRUE(IsUsableUser(user));
}

// The HotSync Manager program and its folder, as the C library's path splitter cuts it.
TEST(HotSyncPathTest, GivesTheProgramAndItsFolder) {
  struct Case {
    const char* value;  // nullptr: no HotSyncPath value
    const char* path;
    const char* directory;
  };
  const Case cases[] = {
      {"D:\\Dir\\Prog.exe", "D:\\Dir\\Prog.exe", "D:\\Dir\\"},
      {"C:\\Palm/HotSync.exe", "C:\\Palm/HotSync.exe", "C:\\Palm/"},
      {"C:/Palm\\Sub/Hs.exe", "C:/Palm\\Sub/Hs.exe", "C:/Palm\\Sub/"},
      {"Prog.exe", "Prog.exe", ""},
      {"C:Prog.exe", "C:Prog.exe", "C:"},
      {"C:\\Prog.exe", "C:\\Prog.exe", "C:\\"},
      {"\\\\server\\share\\Hs.exe", "\\\\server\\share\\Hs.exe", "\\\\server\\share\\"},
      {"\\Palm\\", "\\Palm\\", "\\Palm\\"},
      {"", "", ""},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no value)");
    sim::Reset();
    InstallPalmDesktop();
    sim::Registry& registry = sim::TheWorld().registry;
    if (c.value != nullptr) {
      registry.SetString(kPalmDesktopRoot, PalmCoreKey(), kHotSyncPathValue, c.value);
    } else {
      registry.FindKey(kPalmDesktopRoot, PalmCoreKey())->values.clear();
    }
    const char* path = GetHotSyncPath();
    const char* directory = GetHotSyncDirectory();
    if (c.path == nullptr) {
      EXPECT_EQ(path, nullptr);
      EXPECT_EQ(directory, nullptr);
    } else {
      ASSERT_NE(path, nullptr);
      ASSERT_NE(directory, nullptr);
      EXPECT_STREQ(path, c.path);
      EXPECT_STREQ(directory, c.directory);
    }
    EXPECT_EQ(registry.OpenKeyCount(), 0u);
  }
}

TEST(HotSyncPathTest, IsMissingWhenItsKeysOrValueCannotBeRead) {
  const std::string desktopKey = kPalmDesktopKey;
  const std::string coreKey = PalmCoreKey();
  struct Case {
    const char* what;
    std::function<void(sim::Registry&)> change;
  };
  const Case cases[] = {
      {"no Palm Desktop key",
       [&](sim::Registry& r) {
         r.DeleteKey(kPalmDesktopRoot, coreKey.c_str());
         r.DeleteKey(kPalmDesktopRoot, desktopKey.c_str());
       }},
      {"the Core key refuses full access",
       [&](sim::Registry& r) { r.RefuseFullAccess(kPalmDesktopRoot, coreKey); }},
      {"a value of 261 bytes",
       [&](sim::Registry& r) {
         r.SetString(kPalmDesktopRoot, coreKey, kHotSyncPathValue, Repeat('h', 260));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    InstallPalmDesktop();
    // What an earlier call left in the engine-wide buffers does not come back.
    ASSERT_NE(GetHotSyncDirectory(), nullptr);
    c.change(sim::TheWorld().registry);
    EXPECT_EQ(GetHotSyncPath(), nullptr);
    EXPECT_EQ(GetHotSyncDirectory(), nullptr);
    EXPECT_EQ(sim::TheWorld().registry.OpenKeyCount(), 0u);
  }
}

}  // namespace
