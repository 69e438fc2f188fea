// HotSync conduit registration under the Palm Desktop key on the simulated Windows.
#include "engine/palm/conduits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/install_log.h"
#include "engine/base/install_state.h"
#include "engine/palm/palm_desktop.h"
#include "platform/sim/world.h"

namespace {

using namespace engine;

// The log file sits in the temporary folder, which SetUp creates before OpenLog is called.
constexpr char kLog[] = "C:\\WINDOWS\\TEMP\\install.log";
const std::string kDesktop = kPalmDesktopKey;

sim::World& World() { return sim::TheWorld(); }
sim::Registry& Registry() { return World().registry; }

// For example, KeyOf("Core") gives the Desktop key path, a backslash, then "Core".
std::string KeyOf(const std::string& name) { return kDesktop + "\\" + name; }

// A conduit key as another installation (or a user) left it.
void AddConduit(const std::string& name, uint32_t creator, const std::string& file = "x.dll") {
  // These are exactly the two values the matching tests below look for: Conduit as text and
  // Creator as a DWORD.
  Registry().SetString(kPalmDesktopRoot, KeyOf(name), kConduitValue, file);
  Registry().SetDword(kPalmDesktopRoot, KeyOf(name), kCreatorValue, creator);
}

// The subkeys of the Palm Desktop key, in enumeration order.
std::vector<std::string> Subkeys() {
  std::vector<std::string> names;
  if (sim::RegistryNode* desktop = Registry().FindKey(kPalmDesktopRoot, kDesktop)) {
    // The loop collects node->name, the spelling that was stored, not the folded map key. The
    // removal test shows the names come back sorted.
    for (const auto& [folded, node] : desktop->subkeys) names.push_back(node->name);
  }
  return names;
}

// The names of a key's values, in the order they were first written.
std::vector<std::string> ValueNames(const std::string& name) {
  std::vector<std::string> names;
  if (sim::RegistryNode* key = Registry().FindKey(kPalmDesktopRoot, KeyOf(name))) {
    // The names come back in the simulation's map order; the first test's expectation shows that
    // this order is by name.
    for (const auto& [folded, value] : key->values) names.push_back(value.name);
  }
  return names;
}

std::string LogText() {
  const sim::FileRecord* log = World().Find(kLog);
  // A missing log yields an empty string. A test expecting "" therefore passes both when nothing
  // was logged and when no log file exists at all.
  return log != nullptr ? std::string(log->data.begin(), log->data.end()) : "";
}

// All eleven fields are filled. Module is an empty text, so that the first test can check an empty
// string is still written. Only the creator and the conduit file vary between cases.
ConduitRecord Record(uint32_t creator, const char* file = "plsync.dll") {
  ConduitRecord record;
  record.Conduit.Assign(file);
  record.Arguments.Assign("-q");
  record.Creator = creator;
  record.Directory.Assign("Planner");
  record.File0.Assign("planner.dat");
  record.Information.Assign("Planner conduit");
  record.Integrate = 3;
  record.Module.Assign("");
  record.Name.Assign("Planner");
  record.Priority = 2;
  record.Remote0.Assign("PlanDB");
  return record;
}

class ConduitsTest : public ::testing::Test {
 protected:
  // The reset clears the world and the install state. Core and HotSync Manager are created so that
  // the Desktop key exists and searches have keys without conduit values to pass over. Looping
  // tests call SetUp again to start each case over.
  void SetUp() override {
    sim::Reset();
    ResetInstallState();
    Registry().AddKey(kPalmDesktopRoot, KeyOf(kCoreSubkey));
    Registry().AddKey(kPalmDesktopRoot, KeyOf(kHotSyncManagerSubkey));
    World().AddDirectory("C:\\WINDOWS\\TEMP");
    OpenLog(kLog);
  }
  void TearDown() override {
    // Every registry key and handle the engine opened must be closed again. The first open path is
    // printed to point at the leak.
    EXPECT_EQ(Registry().OpenKeyCount(), 0u)
        << (Registry().OpenKeyPaths().empty() ? "" : Registry().OpenKeyPaths()[0]);
    EXPECT_EQ(World().OpenHandleCount(), 0u);
  }
};

TEST_F(ConduitsTest, InstallWritesElevenValuesInOrderAndThenLogs) {
  // The creator 0x506C616E is written as a DWORD. The log line expected below shows it in decimal,
  // as 1349280110.
  ASSERT_EQ(InstallConduit("ApplicationPlanner", Record(0x506C616E)), kConduitOk);
  EXPECT_EQ(ValueNames("ApplicationPlanner"),
            (std::vector<std::string>{"Arguments", "Conduit", "Creator", "Directory", "File0",
                                      "Information", "Integrate", "Module", "Name", "Priority",
                                      "Remote0"}));  // the simulation lists them by name
  const sim::RegistryValue* conduit =
      Registry().Value(kPalmDesktopRoot, KeyOf("ApplicationPlanner"), "Conduit");
  ASSERT_NE(conduit, nullptr);
  EXPECT_EQ(conduit->type, platform::kRegSz);
  EXPECT_EQ(conduit->data, sim::Registry::StringBytes("plsync.dll"));
  const sim::RegistryValue* creator =
      Registry().Value(kPalmDesktopRoot, KeyOf("ApplicationPlanner"), "Creator");
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->type, platform::kRegDword);
  EXPECT_EQ(creator->data, sim::Registry::DwordBytes(0x506C616E));
  const sim::RegistryValue* module =
      Registry().Value(kPalmDesktopRoot, KeyOf("ApplicationPlanner"), "Module");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->data, sim::Registry::StringBytes(""));  // an empty text is still written
  EXPECT_EQ(LogText(), "InstallConduit: 1349280110\r\n");
  EXPECT_EQ(FindConduit(0x506C616E), kConduitOk);
}

TEST_F(ConduitsTest, TheLogLineHoldsTheCreatorAsASignedNumber) {
  struct Case {
    uint32_t creator;
    const char* line;
  };
  // The last two cases show the creator is formatted as a signed 32-bit number: 0x80000000 prints
  // as -2147483648 and 0xFFFFFFFF as -1.
  const Case cases[] = {
      {0, "InstallConduit: 0\r\n"},
      {0x7FFFFFFF, "InstallConduit: 2147483647\r\n"},
      {0x80000000, "InstallConduit: -2147483648\r\n"},
      {0xFFFFFFFF, "InstallConduit: -1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // SetUp is rerun for each case so the log holds only that case's line. The fixture's TearDown
    // checks run only once, after the last case.
    SetUp();
    ASSERT_EQ(InstallConduit("Application0", Record(c.creator)), kConduitOk);
    EXPECT_EQ(LogText(), c.line);
  }
}

// Writes are made in the designed order: each failing write leaves exactly the values before
// it, and no log line.
TEST_F(ConduitsTest, AFailedWriteKeepsTheValuesBeforeItAndLogsNothing) {
  // This is the write order: Conduit and Creator first, then the other nine by name.
  const char* order[] = {"Conduit",   "Creator", "Arguments", "Directory", "File0",  "Information",
                         "Integrate", "Module",  "Name",      "Priority",  "Remote0"};
  for (int failing = 1; failing <= 11; ++failing) {
    SCOPED_TRACE(order[failing - 1]);
    SetUp();
    // FailCall makes the n-th call of the operation fail. With failing set to 3 (Arguments),
    // Conduit and Creator are written and every other value is absent.
    World().FailCall(sim::Op::kSetRegistryValue, failing);
    EXPECT_EQ(InstallConduit("ApplicationPlanner", Record(7)), kConduitRegistryFailed);
    for (int i = 0; i < 11; ++i) {
      bool present =
          Registry().Value(kPalmDesktopRoot, KeyOf("ApplicationPlanner"), order[i]) != nullptr;
      EXPECT_EQ(present, i < failing - 1) << order[i];
    }
    EXPECT_EQ(LogText(), "");
  }
}

TEST_F(ConduitsTest, RefusalsRegisterNothing) {
  struct Case {
    const char* label;
    void (*fault)();
    const char* conduitFile;
  };
  const Case cases[] = {
      {"no Palm Desktop key",
       [] { World().FailOnPath(sim::Op::kOpenRegistryKey, "HKEY_CURRENT_USER\\" + kDesktop); },
       "plsync.dll"},
      {"key cannot be created", [] { World().FailCall(sim::Op::kCreateRegistryKey, 1); },
       "plsync.dll"},
      {"no conduit file name", [] {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    c.fault();
    EXPECT_EQ(InstallConduit("ApplicationPlanner", Record(7, c.conduitFile)),
              kConduitRegistryFailed);
    EXPECT_FALSE(Registry().HasKey(kPalmDesktopRoot, KeyOf("ApplicationPlanner")));
    EXPECT_EQ(LogText(), "");
    // TearDown is run per case, so a key or handle left open by any one refusal is caught.
    TearDown();
  }
}

TEST_F(ConduitsTest, AConduitFileNameLongerThan127CharactersIsNotCut) {
  ConduitRecord record;
  // The path "C:\Palm\" plus 127 characters reduces to the 127-character name. "D:plsync.dll"
  // loses its drive prefix. A name of 128 characters is refused and leaves Conduit empty rather
  // than being cut short.
  std::string name(127, 'c');
  EXPECT_TRUE(SetConduitFileName(&record, ("C:\\Palm\\" + name).c_str()));
  EXPECT_EQ(record.Conduit.c_str(), name);
  EXPECT_TRUE(SetConduitFileName(&record, "D:plsync.dll"));
  EXPECT_STREQ(record.Conduit.c_str(), "plsync.dll");
  EXPECT_FALSE(SetConduitFileName(&record, ("C:\\Palm\\" + name + "c").c_str()));
  EXPECT_STREQ(record.Conduit.c_str(), "");
}

TEST_F(ConduitsTest, OnlyAStringConduitAndAFourByteDwordCreatorMatch) {
  struct Case {
    const char* label;
    void (*make)();
    ConduitResult want;
  };
  // A match needs the Conduit value as text and the Creator value as a 4-byte DWORD equal to the
  // creator searched for. Each case breaks exactly one of these conditions.
  const Case cases[] = {
      {"both right", [] { AddConduit("ApplicationX", 9); }, kConduitOk},
      {"other Creator", [] { AddConduit("ApplicationX", 10); }, kConduitNotFound},
      {"Conduit as a number",
       [] {
         AddConduit("ApplicationX", 9);
         Registry().SetDword(kPalmDesktopRoot, KeyOf("ApplicationX"), kConduitValue, 1);
       },
       kConduitNotFound},
      {"Creator as text",
       [] {
         AddConduit("ApplicationX", 9);
         Registry().SetString(kPalmDesktopRoot, KeyOf("ApplicationX"), kCreatorValue, "9");
       },
       kConduitNotFound},
      {"Creator of 8 bytes",
       [] {
         AddConduit("ApplicationX", 9);
         // The type is DWORD but the data is 8 bytes long, so a value of the right type and the
         // wrong size is also rejected.
         Registry().SetValue(kPalmDesktopRoot, KeyOf("ApplicationX"), kCreatorValue,
                             platform::kRegDword, {9, 0, 0, 0, 0, 0, 0, 0});
       },
       kConduitNotFound},
      {"no Conduit value",
       [] { Registry().SetDword(kPalmDesktopRoot, KeyOf("ApplicationX"), kCreatorValue, 9); },
       kConduitNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    c.make();
    EXPECT_EQ(FindConduit(9), c.want);
    EXPECT_EQ(RemoveConduit(9), c.want);
    // Only a match is removed.
    EXPECT_EQ(Registry().HasKey(kPalmDesktopRoot, KeyOf("ApplicationX")), c.want != kConduitOk);
    TearDown();
  }
  // Here only the fixture's two keys exist, and neither holds values, so creator 0 is not found:
  // an absent Creator is not read as zero.
  SetUp();  // Core and HotSync Manager alone
  EXPECT_EQ(FindConduit(0), kConduitNotFound);
  EXPECT_EQ(RemoveConduit(0), kConduitNotFound);
}

TEST_F(ConduitsTest, RemovalDeletesTheFirstMatchOnly) {
  // B is added before A, but the subkeys come back sorted. The first removal therefore deletes A,
  // and the second removal deletes B.
  AddConduit("ApplicationB", 5);
  AddConduit("ApplicationA", 5);
  AddConduit("ApplicationC", 6);
  ASSERT_EQ(RemoveConduit(5), kConduitOk);
  EXPECT_EQ(Subkeys(),
            (std::vector<std::string>{"ApplicationB", "ApplicationC", "Core", "HotSync Manager"}));
  ASSERT_EQ(RemoveConduit(5), kConduitOk);
  EXPECT_EQ(RemoveConduit(5), kConduitNotFound);
  EXPECT_EQ(FindConduit(6), kConduitOk);
}

TEST_F(ConduitsTest, AKeyThatCannotBeDeletedLosesItsValuesAndStillCounts) {
  AddConduit("ApplicationX", 5);
  Registry().SetString(kPalmDesktopRoot, KeyOf("ApplicationX"), "Other", "kept");
  // The subkey Sub stops the key from being deleted. The removal still clears Conduit and Creator,
  // leaves "Other", and reports success, and afterwards the key no longer matches.
  Registry().AddKey(kPalmDesktopRoot, KeyOf("ApplicationX\\Sub"));  // a key with subkeys stays
  EXPECT_EQ(RemoveConduit(5), kConduitOk);
  EXPECT_EQ(ValueNames("ApplicationX"), std::vector<std::string>{"Other"});
  EXPECT_EQ(FindConduit(5), kConduitNotFound);
}

TEST_F(ConduitsTest, ASubkeyRefusingFullAccessEndsTheSearch) {
  // A comes before B in the search. The refusal of full access on A ends the search with a
  // registry failure, B is never reached, and B survives the removal attempt.
  Registry().RefuseFullAccess(kPalmDesktopRoot, KeyOf("ApplicationA"));
  AddConduit("ApplicationB", 5);
  EXPECT_EQ(FindConduit(5), kConduitRegistryFailed);
  EXPECT_EQ(RemoveConduit(5), kConduitRegistryFailed);
  EXPECT_TRUE(Registry().HasKey(kPalmDesktopRoot, KeyOf("ApplicationB")));
  // Behind the conduit it does not matter.
  sim::Reset();
  AddConduit("ApplicationB", 5);
  Registry().RefuseFullAccess(kPalmDesktopRoot, KeyOf("ApplicationC"));
  EXPECT_EQ(FindConduit(5), kConduitOk);
}

TEST_F(ConduitsTest, WithoutThePalmDesktopKeyEverySearchFails) {
  // After the reset no Desktop key exists, so finding, removing and looking for a free slot all
  // fail.
  sim::Reset();
  EXPECT_EQ(FindConduit(5), kConduitRegistryFailed);
  EXPECT_EQ(RemoveConduit(5), kConduitRegistryFailed);
  EXPECT_EQ(FindFreeConduitSlot(), nullptr);
}

TEST_F(ConduitsTest, InstallingAKnownCreatorReplacesItsKey) {
  // The old conduit has the same creator under another name. Installing removes it, writes
  // ApplicationPlanner, and logs a single line.
  AddConduit("ApplicationOld", 0x506C616E, "old.dll");
  Registry().SetString(kPalmDesktopRoot, KeyOf("ApplicationOld"), "Name", "Old");
  ASSERT_EQ(InstallConduit("ApplicationPlanner", Record(0x506C616E)), kConduitOk);
  EXPECT_EQ(Subkeys(), (std::vector<std::string>{"ApplicationPlanner", "Core", "HotSync Manager"}));
  EXPECT_EQ(LogText(), "InstallConduit: 1349280110\r\n");

  // Under the same name: removed and written again, stale values gone.
  Registry().SetString(kPalmDesktopRoot, KeyOf("ApplicationPlanner"), "Stale", "x");
  // Exactly eleven values remain, so the Stale value went with the key: the key is deleted and
  // written again, not overwritten in place.
  ASSERT_EQ(InstallConduit("ApplicationPlanner", Record(0x506C616E)), kConduitOk);
  EXPECT_EQ(ValueNames("ApplicationPlanner").size(), 11u);
}

TEST_F(ConduitsTest, TheFreeSlotIsTheFirstUnusedNumber) {
  struct Case {
    std::vector<const char*> present;
    const char* want;
  };
  // The slot is the lowest "ApplicationN" that is not present. A gap, such as 1 in the fourth
  // case, is reused, and ApplicationX takes no number.
  const Case cases[] = {
      {{}, "Application0"},
      {{"Application0", "Application1"}, "Application2"},
      {{"Application1"}, "Application0"},
      {{"Application0", "Application2", "ApplicationX"}, "Application1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    SetUp();
    for (const char* name : c.present) Registry().AddKey(kPalmDesktopRoot, KeyOf(name));
    const char* slot = FindFreeConduitSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot, c.want);
    TearDown();
  }
}

}  // namespace
