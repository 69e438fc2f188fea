// The simulated registry and the engine's further file calls behave as the real Windows does
// where the engine relies on it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace {

using platform::kCurrentUser;
using platform::kLocalMachine;
using platform::RegistryKey;

using Bytes = std::vector<uint8_t>;

// Fixture for the registry tests: each test builds keys through registry(), drives them with the
// platform calls the engine uses, and checks the count of handles those calls leave open.
class SimRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  sim::Registry& registry() { return sim::TheWorld().registry; }
  // Opens a key the test relies on; the test closes it.
  RegistryKey Open(RegistryKey parent, const char* subkey) {
    // Starts null so that a failed open hands back a null key; the check is EXPECT rather than
    // ASSERT because gtest's ASSERT macros only work in functions returning void.
    RegistryKey key = nullptr;
    EXPECT_TRUE(platform::OpenRegistryKey(parent, subkey, &key)) << subkey;
    return key;
  }
};

TEST_F(SimRegistryTest, OpensOnlyKeysThatExistAndGrantFullAccess) {
  // Adding the deepest key makes its parents too, which is why "Software\\Maker" opens below
  // although it was never added by itself.
  registry().AddKey(kCurrentUser, "Software\\Maker\\Product");
  // A key whose full access is refused cannot be opened at all, as the "Software\\Locked" case
  // expects.
  registry().RefuseFullAccess(kCurrentUser, "Software\\Locked");
  registry().AddKey(kLocalMachine, "Software\\Other");
  struct Case {
    RegistryKey root;
    const char* subkey;
    bool opens;
  };
  const Case cases[] = {
      {kCurrentUser, "Software\\Maker\\Product", true},
      {kCurrentUser, "SOFTWARE\\maker\\PRODUCT", true},  // names compare without case
      {kCurrentUser, "Software\\Maker", true},
      {kCurrentUser, "Software\\Maker\\Missing", false},
      {kCurrentUser, "Software\\Locked", false},
      {kCurrentUser, "Software\\Other", false},  // the other root's
      {kLocalMachine, "Software\\Other", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subkey);
    RegistryKey key = nullptr;
    EXPECT_EQ(platform::OpenRegistryKey(c.root, c.subkey, &key), c.opens);
    // A failed open must leave no counted handle and a successful one exactly one, which the close
    // brings back to zero.
    EXPECT_EQ(registry().OpenKeyCount(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_TRUE(platform::CloseRegistryKey(key));
    }
    EXPECT_EQ(registry().OpenKeyCount(), 0u);
  }
}

TEST_F(SimRegistryTest, OpensBelowAnOpenKeyAndCountsEveryHandle) {
  registry().AddKey(kCurrentUser, "A\\B\\C");
  RegistryKey a = Open(kCurrentUser, "A");
  // The path is taken relative to the open key a, so this reaches the same key as "A\\B\\C" from
  // the root.
  RegistryKey c = Open(a, "B\\C");
  RegistryKey again = Open(kCurrentUser, "A\\B\\C");
  // Every open yields its own handle, even for the same key, and each is counted, giving three.
  EXPECT_NE(c, again);
  EXPECT_EQ(registry().OpenKeyCount(), 3u);
  // One printable path per open handle, with the root's full name in front, so the key opened
  // twice is listed twice.
  EXPECT_EQ(registry().OpenKeyPaths(),
            (std::vector<std::string>{"HKEY_CURRENT_USER\\A", "HKEY_CURRENT_USER\\A\\B\\C",
                                      "HKEY_CURRENT_USER\\A\\B\\C"}));
  EXPECT_TRUE(platform::CloseRegistryKey(a));
  // Closing the parent's handle leaves c usable: a handle depends on its own key, not on the
  // handle it was opened from.
  EXPECT_TRUE(platform::SetRegistryString(c, "v", "x"));  // a key outlives its parent's handle
  EXPECT_TRUE(platform::CloseRegistryKey(c));
  EXPECT_TRUE(platform::CloseRegistryKey(again));
  EXPECT_FALSE(platform::CloseRegistryKey(again));        // closed twice
  // Closing a root succeeds but changes no count.
  EXPECT_TRUE(platform::CloseRegistryKey(kCurrentUser));  // the roots are never counted
  EXPECT_EQ(registry().OpenKeyCount(), 0u);
}

TEST_F(SimRegistryTest, CreatesAKeyWithItsMissingParents) {
  registry().AddKey(kCurrentUser, "Software");
  RegistryKey key = nullptr;
  ASSERT_TRUE(platform::CreateRegistryKey(kCurrentUser, "Software\\New\\Deeper", &key));
  EXPECT_TRUE(registry().HasKey(kCurrentUser, "Software\\New"));
  // The lower-case path finds the key, and its stored name keeps the case it was created with.
  EXPECT_EQ(registry().FindKey(kCurrentUser, "software\\new\\deeper")->name, "Deeper");
  ASSERT_TRUE(platform::SetRegistryDword(key, "n", 1));
  platform::CloseRegistryKey(key);

  // An existing key is opened as it is, values and all.
  ASSERT_TRUE(platform::CreateRegistryKey(kCurrentUser, "SOFTWARE\\NEW\\DEEPER", &key));
  // Creating an existing key under another case neither renames it nor clears it: the name stays
  // "Deeper" and "n" is still there.
  EXPECT_EQ(registry().FindKey(kCurrentUser, "Software\\New\\Deeper")->name, "Deeper");
  EXPECT_NE(registry().Value(kCurrentUser, "Software\\New\\Deeper", "n"), nullptr);
  platform::CloseRegistryKey(key);

  registry().RefuseFullAccess(kCurrentUser, "Software\\Locked");
  // Refused full access makes a create fail as well as an open.
  EXPECT_FALSE(platform::CreateRegistryKey(kCurrentUser, "Software\\Locked", &key));
  // With the create call set to fail, the checks below show the failed create makes no key and
  // leaves no handle; the handles of the successful creates were closed above.
  sim::TheWorld().FailCall(sim::Op::kCreateRegistryKey, 4);
  EXPECT_FALSE(platform::CreateRegistryKey(kCurrentUser, "Software\\Failing", &key));
  EXPECT_FALSE(registry().HasKey(kCurrentUser, "Software\\Failing"));
  EXPECT_EQ(registry().OpenKeyCount(), 0u);
}

// RegQueryValueExA: type and size always come back; a value larger than the buffer comes
// back as ERROR_MORE_DATA with the size it needs and nothing copied.
TEST_F(SimRegistryTest, QueriesAValueIntoABufferOfTheGivenSize) {
  // The value and its key "K" are made directly in the registry; type 3 and five bytes are what
  // every case expects back.
  registry().SetValue(kCurrentUser, "K", "Bin", 3, {1, 2, 3, 4, 5});
  RegistryKey key = Open(kCurrentUser, "K");
  struct Case {
    const char* name;
    uint32_t capacity;
    int32_t status;
    uint32_t type;
    uint32_t size;
    Bytes buffer;  // the first five bytes afterwards
  };
  // Same fill as the buffer below, so matching its first five bytes against this shows a too-small
  // query copied nothing.
  const Bytes untouched(5, 0xCC);
  // The capacities bracket the five-byte value: 16 and exactly 5 fit, 4 is one short, 0 is none;
  // the name also matches without case.
  const Case cases[] = {
      {"Bin", 16, platform::kRegOk, 3, 5, {1, 2, 3, 4, 5}},
      {"bIN", 5, platform::kRegOk, 3, 5, {1, 2, 3, 4, 5}},
      {"Bin", 4, platform::kRegMoreData, 3, 5, untouched},
      {"Bin", 0, platform::kRegMoreData, 3, 5, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(c.capacity));
    Bytes buffer(16, 0xCC);
    // Starts at 0xAA, and size at the capacity, so the checks show the type is written and size
    // replaced by the needed 5 even when the data does not fit.
    uint32_t type = 0xAA;
    uint32_t size = c.capacity;
    EXPECT_EQ(platform::QueryRegistryValue(key, c.name, &type, buffer.data(), &size), c.status);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), c.buffer);
  }
  // Without a buffer, only the type and the size.
  uint32_t type = 0;
  uint32_t size = 0;
  // With a null buffer a capacity of 0 is not too small: the call succeeds and reports the 5 bytes
  // a later query would need.
  EXPECT_EQ(platform::QueryRegistryValue(key, "Bin", &type, nullptr, &size), platform::kRegOk);
  EXPECT_EQ(size, 5u);
  Bytes buffer(16, 0xCC);
  size = 16;
  EXPECT_EQ(platform::QueryRegistryValue(key, "Missing", &type, buffer.data(), &size),
            platform::kRegNotFound);
  EXPECT_EQ(buffer, Bytes(16, 0xCC));
  platform::CloseRegistryKey(key);
}

TEST_F(SimRegistryTest, SetsStringsWithTheirTerminatorAndRetypesAValue) {
  registry().AddKey(kCurrentUser, "K");
  RegistryKey key = Open(kCurrentUser, "K");
  // The seven characters of "C:\\Palm" are stored with their terminator, eight bytes in all.
  ASSERT_TRUE(platform::SetRegistryString(key, "Path", "C:\\Palm"));
  // Looked up as "PATH" and found under "Path": value names compare without case.
  const sim::RegistryValue* value = registry().Value(kCurrentUser, "K", "PATH");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->type, platform::kRegSz);
  EXPECT_EQ(value->data, Bytes({'C', ':', '\\', 'P', 'a', 'l', 'm', 0}));
  ASSERT_TRUE(platform::SetRegistryString(key, "Empty", ""));
  EXPECT_EQ(registry().Value(kCurrentUser, "K", "Empty")->data, Bytes{0});

  // Set again under another case and type: one value, its first name, the new type and bytes.
  ASSERT_TRUE(platform::SetRegistryDword(key, "PATH", 0x80010203));
  value = registry().Value(kCurrentUser, "K", "Path");
  EXPECT_EQ(value->name, "Path");
  EXPECT_EQ(value->type, platform::kRegDword);
  EXPECT_EQ(value->data, Bytes({0x03, 0x02, 0x01, 0x80}));
  // Retyping replaced the value in place, so "K" holds just "Path" and "Empty".
  EXPECT_EQ(registry().FindKey(kCurrentUser, "K")->values.size(), 2u);

  EXPECT_TRUE(platform::DeleteRegistryValue(key, "path"));
  EXPECT_FALSE(platform::DeleteRegistryValue(key, "Path"));
  EXPECT_EQ(registry().Value(kCurrentUser, "K", "Path"), nullptr);
  platform::CloseRegistryKey(key);
}

// RegEnumKeyA lists subkeys in the order of their names folded to lower case, as Wine gives
// them, so "_x" (0x5F) comes before every letter; each name comes back as it was made.
TEST_F(SimRegistryTest, EnumeratesSubkeysInTheRegistrysOrder) {
  // Added out of order, so the listing below can only match by sorting, not by order of creation.
  for (const char* name : {"beta", "Alpha", "_x", "Zed", "a1"}) {
    registry().AddKey(kCurrentUser, std::string("K\\") + name);
  }
  // A grandchild of K, which must not appear among K's subkeys.
  registry().AddKey(kCurrentUser, "K\\beta\\child");  // not a direct subkey
  RegistryKey key = Open(kCurrentUser, "K");
  std::vector<std::string> names;
  char name[16];
  // Indexes run from 0 until the first call that fails, here the first index past the five
  // subkeys.
  for (uint32_t i = 0; platform::EnumerateRegistrySubkey(key, i, name, sizeof name); ++i) {
    names.push_back(name);
  }
  // Folded to lower case, "a1" precedes "alpha" because '1' (0x31) is below 'l' (0x6C), and
  // "Alpha" precedes "beta" though their first letters differ in case.
  EXPECT_EQ(names, (std::vector<std::string>{"_x", "a1", "Alpha", "beta", "Zed"}));

  // "Alpha" and its terminator need six bytes.
  EXPECT_FALSE(platform::EnumerateRegistrySubkey(key, 2, name, 5));
  EXPECT_TRUE(platform::EnumerateRegistrySubkey(key, 2, name, 6));
  EXPECT_STREQ(name, "Alpha");
  platform::CloseRegistryKey(key);
}

TEST_F(SimRegistryTest, DeletesOnlyKeysWithoutSubkeys) {
  registry().AddKey(kCurrentUser, "Software\\Maker\\Product\\Leaf");
  // "Product" still has the subkey "Leaf", so both are kept.
  EXPECT_FALSE(platform::DeleteRegistrySubkey(kCurrentUser, "Software\\Maker\\Product"));
  EXPECT_TRUE(registry().HasKey(kCurrentUser, "Software\\Maker\\Product\\Leaf"));
  EXPECT_FALSE(platform::DeleteRegistrySubkey(kCurrentUser, "Software\\Maker\\Missing"));

  RegistryKey maker = Open(kCurrentUser, "Software\\Maker");
  // Opened through maker, so two counted handles are held while their keys are deleted below.
  RegistryKey leaf = Open(maker, "Product\\Leaf");
  // The path is resolved below the open key maker, through two components and without case.
  EXPECT_TRUE(platform::DeleteRegistrySubkey(maker, "PRODUCT\\leaf"));  // a deeper subkey
  EXPECT_FALSE(registry().HasKey(kCurrentUser, "Software\\Maker\\Product\\Leaf"));
  EXPECT_TRUE(registry().HasKey(kCurrentUser, "Software\\Maker\\Product"));
  // With "Leaf" gone, "Product" has no subkeys left and can be deleted.
  EXPECT_TRUE(platform::DeleteRegistrySubkey(maker, "Product"));
  char buffer[8];

  // A handle of a deleted key reaches nothing, and still has to be closed.
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  RegistryKey child = nullptr;
  // Every call through the deleted key's handle fails: query, set, enumerate and create.
  EXPECT_NE(platform::QueryRegistryValue(leaf, "v", &type, buffer, &size), platform::kRegOk);
  EXPECT_FALSE(platform::SetRegistryString(leaf, "v", "x"));
  EXPECT_FALSE(platform::EnumerateRegistrySubkey(leaf, 0, buffer, sizeof buffer));
  EXPECT_FALSE(platform::CreateRegistryKey(leaf, "Sub", &child));
  EXPECT_FALSE(registry().HasKey(kCurrentUser, "Software\\Maker\\Product"));
  // Both handles are still counted, the deleted key's too, so each needs its close.
  EXPECT_EQ(registry().OpenKeyCount(), 2u);
  EXPECT_TRUE(platform::CloseRegistryKey(leaf));
  EXPECT_TRUE(platform::CloseRegistryKey(maker));

  // Nor does it reach a key made again under its name: that is another key.
  registry().SetString(kCurrentUser, "Software\\Again", "v", "old");
  RegistryKey old = Open(kCurrentUser, "Software\\Again");
  EXPECT_TRUE(platform::DeleteRegistrySubkey(kCurrentUser, "Software\\Again"));
  registry().SetString(kCurrentUser, "Software\\Again", "v", "new");
  size = sizeof buffer;
  // The old handle reports the key-deleted status although a key now exists under the same path:
  // handles follow keys, not paths.
  EXPECT_EQ(platform::QueryRegistryValue(old, "v", &type, buffer, &size), sim::kErrorKeyDeleted);
  EXPECT_FALSE(platform::SetRegistryString(old, "w", "x"));
  EXPECT_FALSE(platform::CreateRegistryKey(old, "Sub", &child));
  // An empty subkey names the handle's own key; through a deleted key's handle even that delete
  // fails.
  EXPECT_FALSE(platform::DeleteRegistrySubkey(old, ""));
  // Nothing written through the old handle reached the new key, which survives these calls.
  EXPECT_EQ(registry().Value(kCurrentUser, "Software\\Again", "w"), nullptr);
  EXPECT_TRUE(registry().HasKey(kCurrentUser, "Software\\Again"));
  EXPECT_TRUE(platform::CloseRegistryKey(old));
  EXPECT_EQ(registry().OpenKeyCount(), 0u);
}

TEST_F(SimRegistryTest, FaultsMatchTheKeysPrintablePath) {
  registry().SetString(kCurrentUser, "Software\\Maker", "v", "x");
  // Failures are set on the printable path with the root's full name; the two opens below show the
  // match ignores the case given and the handle the open starts from.
  sim::TheWorld().FailOnPath(sim::Op::kOpenRegistryKey, "HKEY_CURRENT_USER\\Software\\Maker");
  sim::TheWorld().FailOnPath(sim::Op::kQueryRegistryValue, "HKEY_CURRENT_USER\\Software");
  RegistryKey key = nullptr;
  EXPECT_FALSE(platform::OpenRegistryKey(kCurrentUser, "software\\maker", &key));
  // Opening "Software" succeeds: the open failure set on its subkey "Maker" does not touch the
  // parent.
  RegistryKey software = Open(kCurrentUser, "Software");
  // Opened relative to "Software", the key's printable path still comes out as the failing one.
  EXPECT_FALSE(platform::OpenRegistryKey(software, "Maker", &key));
  char buffer[8];
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  EXPECT_NE(platform::QueryRegistryValue(software, "v", &type, buffer, &size), platform::kRegOk);
  platform::CloseRegistryKey(software);
  EXPECT_EQ(registry().OpenKeyCount(), 0u);
}

// ---- the further file calls ----------------------------------------------------------------

class SimFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  sim::World& world() { return sim::TheWorld(); }
  // A file with three distinct times.
  void AddTimedFile(const std::string& path, Bytes data, uint32_t attributes) {
    ASSERT_TRUE(world().AddFile(path, std::move(data), attributes));
    // The record found here is the one FindFile reports from, as the time checks in the first file
    // test show.
    sim::FileRecord* file = world().Find(path);
    file->creationTime = 111;
    file->lastAccessTime = 222;
    file->lastWriteTime = 333;
  }
};

TEST_F(SimFilesTest, FindsAFileOrFolderByItsPathOnly) {
  // Adding the file also makes the folder "C:\\Palm", which a case below finds as a directory.
  AddTimedFile("C:\\Palm\\Data.pdb", {1}, sim::kAttrReadOnly | sim::kAttrArchive);
  struct Case {
    const char* path;
    bool found;
    uint32_t attributes;
  };
  // A drive root, a bare drive name, a path ending in '\\' and the empty path are never found;
  // names match without case.
  const Case cases[] = {
      {"C:\\Palm\\Data.pdb", true, sim::kAttrReadOnly | sim::kAttrArchive},
      {"c:\\PALM\\data.PDB", true, sim::kAttrReadOnly | sim::kAttrArchive},
      {"C:\\Palm", true, sim::kAttrDirectory},
      {"C:\\Palm\\", false, 0},  // a search ending in '\' finds nothing
      {"C:\\Palm\\Data.pdb\\", false, 0},
      {"C:\\", false, 0},
      {"C:", false, 0},
      {"C:\\Palm\\Missing", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::FoundFile found{};
    ASSERT_EQ(platform::FindFile(c.path, &found), c.found);
    if (c.found) {
      EXPECT_EQ(found.attributes, c.attributes);
    }
  }
  platform::FoundFile found{};
  ASSERT_TRUE(platform::FindFile("C:\\Palm\\Data.pdb", &found));
  EXPECT_EQ(found.creationTime, 111u);
  EXPECT_EQ(found.lastAccessTime, 222u);
  EXPECT_EQ(found.lastWriteTime, 333u);
  // The searches leave no handle open, whatever they found.
  EXPECT_EQ(world().OpenHandleCount(), 0u);
}

// GetFileAttributesA: a folder may be named with a trailing '\' (a drive root too), a file
// may not.
TEST_F(SimFilesTest, QueriesAttributes) {
  world().AddFile("C:\\Palm\\Hidden.txt", {}, sim::kAttrHidden);
  struct Case {
    const char* path;
    uint32_t attributes;
  };
  // Unlike FindFile, a folder may end in '\\' and "C:\\" counts as a folder; "D:\\" holds nothing
  // in this world.
  const Case cases[] = {
      {"C:\\Palm\\hidden.TXT", sim::kAttrHidden},
      {"C:\\Palm\\Hidden.txt\\", platform::kInvalidAttributes},
      {"C:\\Palm", sim::kAttrDirectory},
      {"C:\\Palm\\", sim::kAttrDirectory},
      {"C:\\", sim::kAttrDirectory},
      {"C:\\Palm\\Missing", platform::kInvalidAttributes},
      {"D:\\", platform::kInvalidAttributes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::QueryAttributes(c.path), c.attributes) << c.path;
  }
}

// The engine compares last-write times, so that one must travel with the copy. (Windows
// gives a new copy the current creation time; nothing here relies on that one.)
TEST_F(SimFilesTest, CopiesContentAttributesAndTheLastWriteTime) {
  AddTimedFile("C:\\From\\Lib.dll", {7, 8, 9}, sim::kAttrReadOnly | sim::kAttrArchive);
  // The existing target has other bytes and only the archive attribute, and its name differs in
  // case from the target given.
  world().AddFile("C:\\To\\lib.DLL", {1}, sim::kAttrArchive);  // replaced, keeps its name
  world().AddDirectory("C:\\New");
  // The first target replaces an existing file; the second is new, in a folder that exists.
  for (const char* target : {"C:\\To\\Lib.dll", "C:\\New\\Lib.dll"}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(platform::CopyFileReplacing("C:\\From\\Lib.dll", target));
    const sim::FileRecord* copy = world().Find(target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->data, Bytes({7, 8, 9}));
    EXPECT_EQ(copy->attributes, sim::kAttrReadOnly | sim::kAttrArchive);
    EXPECT_EQ(copy->lastWriteTime, 333u);
  }
  // The replaced file keeps its own name "lib.DLL" rather than taking the case of the target
  // given.
  EXPECT_EQ(world().Find("C:\\To\\Lib.dll")->path, "C:\\To\\lib.DLL");
  EXPECT_EQ(world().Find("C:\\From\\Lib.dll")->data, Bytes({7, 8, 9}));
}

TEST_F(SimFilesTest, RefusesCopiesThatWindowsRefuses) {
  world().AddFile("C:\\From\\Lib.dll", {7});
  world().AddFile("C:\\To\\ReadOnly.dll", {1}, sim::kAttrReadOnly);
  world().AddFile("C:\\To\\Held.dll", {2});
  // Held by another program, so a copy onto it must fail.
  world().Find("C:\\To\\Held.dll")->heldOpenByOtherProgram = true;
  world().AddDirectory("C:\\To\\Folder.dll");
  struct Case {
    const char* source;
    const char* target;
  };
  // One refusal each: missing source, folder as source, read-only target, held target, folder as
  // target, the source itself under another case, and a target in a missing folder.
  const Case cases[] = {
      {"C:\\From\\Missing.dll", "C:\\To\\New.dll"},  {"C:\\From", "C:\\To\\New.dll"},
      {"C:\\From\\Lib.dll", "C:\\To\\ReadOnly.dll"}, {"C:\\From\\Lib.dll", "C:\\To\\Held.dll"},
      {"C:\\From\\Lib.dll", "C:\\To\\Folder.dll"},   {"C:\\From\\Lib.dll", "C:\\From\\LIB.dll"},
      {"C:\\From\\Lib.dll", "C:\\Missing\\New.dll"},  // no such folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
    EXPECT_FALSE(platform::CopyFileReplacing(c.source, c.target));
  }
  // Refused copies leave every target as it was and make neither the new file nor the missing
  // folder.
  EXPECT_EQ(world().Find("C:\\To\\ReadOnly.dll")->data, Bytes{1});
  EXPECT_EQ(world().Find("C:\\To\\Held.dll")->data, Bytes{2});
  EXPECT_FALSE(world().Exists("C:\\To\\New.dll"));
  EXPECT_FALSE(world().Exists("C:\\Missing"));
}

TEST_F(SimFilesTest, MakesAndRemovesFolders) {
  // These make the folders "C:\\Palm" and "C:\\Full", each holding one file.
  world().AddFile("C:\\Palm\\File", {});
  world().AddFile("C:\\Full\\File", {});
  struct Case {
    const char* path;
    bool made;
  };
  // Only the first succeeds: an existing folder under another case, a file's name, a missing
  // parent or an empty drive all refuse.
  const Case makes[] = {
      {"C:\\Palm\\Sub", true},   {"C:\\Palm\\SUB", false},  // exists
      {"C:\\Palm\\File", false}, {"C:\\Missing\\Sub", false}, {"D:\\Sub", false},
  };
  for (const Case& c : makes) {
    EXPECT_EQ(platform::MakeDirectory(c.path), c.made) << c.path;
  }
  // A refused make creates no missing parent either.
  EXPECT_FALSE(world().Exists("C:\\Missing"));

  // Here made means removed: a folder with a file, a file, a missing folder and an already removed
  // folder fail; the lower-case name removes "Sub".
  const Case removes[] = {
      {"C:\\Full", false},  // not empty
      {"C:\\Palm\\File", false}, {"C:\\Nowhere", false},
      {"C:\\palm\\sub", true},   {"C:\\Palm\\Sub", false},  // gone
  };
  for (const Case& c : removes) {
    EXPECT_EQ(platform::RemoveFolder(c.path), c.made) << c.path;
  }
  EXPECT_TRUE(world().Exists("C:\\Full\\File"));
}

// GetSystemDirectoryA / GetWindowsDirectoryA: the length when the folder and its terminator
// fit, else the size needed with the terminator.
TEST_F(SimFilesTest, GivesTheSystemAndWindowsFoldersOrTheSizeTheyNeed) {
  world().systemFolder = "C:\\WINDOWS\\SYSTEM";  // 17 characters
  world().windowsFolder = "C:\\WINDOWS";         // 10
  struct Case {
    uint32_t (*call)(char*, uint32_t);
    const char* folder;
    uint32_t capacity;
    uint32_t result;
  };
  // A path fits when capacity is at least its length plus one: 18 fits the 17 characters and
  // returns 17, while 17 or 0 return 18, the size needed with the terminator; likewise 11 and 10
  // for the Windows folder.
  const Case cases[] = {
      {platform::SystemFolderPath, "C:\\WINDOWS\\SYSTEM", 260, 17},
      {platform::SystemFolderPath, "C:\\WINDOWS\\SYSTEM", 18, 17},
      {platform::SystemFolderPath, nullptr, 17, 18},
      {platform::SystemFolderPath, nullptr, 0, 18},
      {platform::WindowsFolderPath, "C:\\WINDOWS", 260, 10},
      {platform::WindowsFolderPath, "C:\\WINDOWS", 11, 10},
      {platform::WindowsFolderPath, nullptr, 10, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    char buffer[260];
    // Filled with 'x' so STREQ proves a terminator was written right after the folder; the
    // too-small cases leave the buffer unchecked.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(c.call(buffer, c.capacity), c.result);
    if (c.folder != nullptr) {
      EXPECT_STREQ(buffer, c.folder);
    }
  }
}

// An open without sharing fails while anyone, this program or another, has the file open.
TEST_F(SimFilesTest, OpensExclusivelyOnlyAFileNobodyHasOpen) {
  world().AddFile("C:\\Palm\\users.dat", {1, 2, 3});
  platform::Handle shared = platform::OpenInputFile("C:\\Palm\\users.dat");
  ASSERT_NE(shared, platform::kNoHandle);
  // Even this program's own shared open blocks an exclusive one; the name matches without case.
  EXPECT_EQ(platform::OpenInputFileExclusive("C:\\Palm\\USERS.DAT"), platform::kNoHandle);
  platform::CloseFile(shared);

  platform::Handle exclusive = platform::OpenInputFileExclusive("C:\\Palm\\users.dat");
  ASSERT_NE(exclusive, platform::kNoHandle);
  // While the exclusive handle is open, both another exclusive open and a shared one fail.
  EXPECT_EQ(platform::OpenInputFileExclusive("C:\\Palm\\users.dat"), platform::kNoHandle);
  EXPECT_EQ(platform::OpenInputFile("C:\\Palm\\users.dat"), platform::kNoHandle);
  uint8_t bytes[8];
  uint32_t got = 0;
  // Asking for eight bytes of a three-byte file succeeds and reports the three it got.
  EXPECT_TRUE(platform::ReadBytes(exclusive, bytes, sizeof bytes, &got));
  EXPECT_EQ(got, 3u);
  uint32_t written = 0;
  EXPECT_FALSE(platform::WriteBytes(exclusive, bytes, 1, &written));  // opened for reading
  platform::CloseFile(exclusive);

  // No handle of this program is open now; a file held by another program still refuses.
  world().Find("C:\\Palm\\users.dat")->heldOpenByOtherProgram = true;
  EXPECT_EQ(platform::OpenInputFileExclusive("C:\\Palm\\users.dat"), platform::kNoHandle);
  EXPECT_EQ(platform::OpenInputFileExclusive("C:\\Palm\\missing.dat"), platform::kNoHandle);
  EXPECT_EQ(platform::OpenInputFileExclusive("C:\\Palm"), platform::kNoHandle);
  // Every handle opened above was closed.
  EXPECT_EQ(world().OpenHandleCount(), 0u);
}

TEST_F(SimFilesTest, CreatesOnlyANewFile) {
  world().AddFile("C:\\Palm\\Old.txt", {1});
  struct Case {
    const char* path;
    bool created;
  };
  const Case cases[] = {
      {"C:\\Palm\\New.txt", true},
      {"C:\\Palm\\OLD.txt", false},
      {"C:\\Palm", false},
      {"C:\\Missing\\New.txt", false},  // no such folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Only a path naming nothing, in a folder that exists, gives a handle; an existing file under
    // any case, a folder or a missing folder gives none.
    platform::Handle file = platform::CreateNewOutputFile(c.path);
    EXPECT_EQ(file != platform::kNoHandle, c.created);
    if (file != platform::kNoHandle) {
      uint32_t written = 0;
      EXPECT_TRUE(platform::WriteBytes(file, "ab", 2, &written));
      platform::CloseFile(file);
    }
  }
  EXPECT_EQ(world().Find("C:\\Palm\\New.txt")->data, Bytes({'a', 'b'}));
  // The refused create left the existing file's byte as it was.
  EXPECT_EQ(world().Find("C:\\Palm\\Old.txt")->data, Bytes{1});
  // A missing folder is not made along the way.
  EXPECT_FALSE(world().Exists("C:\\Missing"));
  EXPECT_EQ(world().OpenHandleCount(), 0u);
}

}  // namespace
