// Installations of the examples as the Completing page runs them, then their removal with
// the command the Uninstall entry names, on the simulated Windows: what stays behind, the
// log's order, and every platform call of both made to fail in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/base/engine_state.h"
#include "engine/base/folders.h"
#include "engine/base/install_state.h"
#include "engine/install/handheld_walks.h"
#include "engine/install/installation.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "engine/uninstall/uninstall_state.h"
#include "engine/uninstall/uninstaller.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;
using Lines = std::vector<std::string>;
using LineSet = std::set<std::string>;

sim::World& World() { return sim::TheWorld(); }

// A machine state without the files' sizes, for comparing what is where.
LineSet StateWithoutSizes() {
  LineSet lines;
  for (std::string line : MachineState()) {
    size_t size = line.rfind(" size ");
    if (line.rfind("file ", 0) == 0 && size != std::string::npos) line.erase(size);
    lines.insert(line);
  }
  return lines;
}

LineSet Minus(const LineSet& a, const LineSet& b) {
  LineSet out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

struct Example {
  const char* name;
  const char* uninstallName;
  bool selectAllComponents;
};

// The package extracted and loaded as start-up finds it, with every component chosen when
// the example asks for it.
void Prepare(const Example& example) {
  ExtractPackage(ExampleEntries(example.name));
  ASSERT_TRUE(LoadExtractedPackage());
  if (example.selectAllComponents) {
    for (int32_t i = 0; i < RootProject.Components.count; ++i) {
      RootProject.Components.items[i].Selected = 1;
    }
  }
}

// What start-up and the Completing page do with every user chosen: the start-up copy for the
// read-me, staging per user, the desktop installation, the handheld copies. The desktop
// installation's result, -1 when staging failed first.
int Complete() {
  if (!StartUpPass()) return -1;
  for (int32_t user = 0; user < gUserList.count; ++user) {
    if (gUserList.users[user].selected && !StageHandheldFilesForUser(user)) return -1;
  }
  int installed = InstallDesktop();
  CopyHandheldFilesToFolder(1);
  return installed;
}

int Install(const Example& example) {
  Prepare(example);
  return Complete();
}

// The Uninstall entry's command, started as Windows starts it: the program gets the text
// after its own path as its command line.
std::string UninstallCommandLine(const Example& example) {
  const sim::RegistryValue* command = World().registry.Value(
      platform::kLocalMachine, std::string(kUninstallKey) + "\\" + example.uninstallName,
      kUninstallStringValue);
  if (command == nullptr) return "";
  std::string text(command->data.begin(), command->data.end() - 1);
  const std::string program = std::string(kUninstaller) + " ";
  return text.rfind(program, 0) == 0 ? text.substr(program.size()) : "";
}

class RoundTripTest : public ::testing::Test {
 public:
  void SetUp() override { Fresh(); }
  void TearDown() override { ExpectNothingHeld(); }

  static void Fresh() {
    ReleaseLoadedPackage();  // into the world it came from, before that world goes
    sim::Reset();
    ResetInstallState();
    ResetEngineState();
    ResetUninstallState();
    LayOutMachine();
    platform::InitializeCom();
  }
  static void ExpectNothingHeld() {
    ReleaseLoadedPackage();
    EXPECT_EQ(World().OpenHandleCount(), 0u);
    EXPECT_EQ(World().registry.OpenKeyCount(), 0u);
    EXPECT_EQ(World().LiveAllocationCount(), 0u);
    EXPECT_TRUE(World().shellLinks.empty());
  }
};

const Example kSamplePlanner{"sample-planner", "Sample Planner 2.0 for PalmOS", false};
const Example kPlannerSuite{"planner-suite", "Sample Planner Suite 2.0 for PalmOS", true};

const std::string kFlags = "HKCU\\Software\\U.S. Robotics\\Pilot Desktop\\HotSync Manager\\";
const std::string kGroups = std::string(kProgramsFolder) + "\\";

// What an installation leaves once uninstalled, by design: the staged files and Install
// flags, the uninstaller copy, the handheld copies in the application folders (logged only in
// the working log, which the extraction directory keeps) with the folders that hold them, and
// the System files with their counts back where they were.
LineSet StagedFor(const std::vector<std::string>& files) {
  LineSet lines;
  for (const char* user : {"AnnS", "BoK"}) {
    const std::string install = std::string("C:\\Palm\\") + user + "\\Install";
    lines.insert("folder " + install);
    for (const std::string& file : files) lines.insert("file " + install + "\\" + file);
  }
  lines.insert(kFlags + "Install42 = 4:01000000");
  lines.insert(kFlags + "Install7 = 4:01000000");
  lines.insert(std::string("file ") + kUninstaller);
  return lines;
}

// The lines the change from before to after added, the extraction directory aside (it is the
// launcher's, and keeps the working log).
LineSet Added(const LineSet& before, const LineSet& after) {
  LineSet added;
  const std::string extraction = std::string(kExtractionDirectory);
  for (const std::string& line : Minus(after, before)) {
    if (line.find(extraction.substr(0, extraction.size() - 1)) == std::string::npos) {
      added.insert(line);
    }
  }
  return added;
}

TEST_F(RoundTripTest, SamplePlannerLeavesOnlyWhatStaysByDesign) {
  const LineSet before = StateWithoutSizes();
  ASSERT_EQ(Install(kSamplePlanner), 1);
  const std::string app = "C:\\Program Files\\Sample Software\\Sample Planner";
  const std::string group = kGroups + "Sample Planner 2.0 for PalmOS";
  EXPECT_EQ(
      FileLines(app + "\\install.log"),
      (Lines{"Application: Sample Planner 2.0 for PalmOS",
             "CreateFolder: C:\\Program Files\\Sample Software", "CreateFolder: " + app,
             "CreateFolder: " + app + "\\Docs", "CopyFile: " + app + "\\Docs\\readme.txt",
             "CreateFolder: " + group, "CreateShortcut: " + group + "\\readme.lnk",
             "CopyFile: " + app + "\\Docs\\license.txt", "CopyFile: " + app + "\\install.log"}));

  ASSERT_EQ(RunUninstall(UninstallCommandLine(kSamplePlanner).c_str()), 1);
  ASSERT_EQ(World().messageBoxes.size(), 1u);
  EXPECT_EQ(World().messageBoxes[0].text, kUninstalledText);
  EXPECT_EQ(World().messageBoxes[0].caption, kSamplePlanner.uninstallName);

  LineSet expected = StagedFor({"planner.prc", "plandata.pdb"});
  expected.insert({"folder C:\\Program Files\\Sample Software", "folder " + app,
                   "file " + app + "\\planner.prc", "file " + app + "\\plandata.pdb"});
  EXPECT_EQ(Added(before, StateWithoutSizes()), expected);
  EXPECT_EQ(Minus(before, StateWithoutSizes()), LineSet{});
  EXPECT_TRUE(World().Exists(std::string(kExtractionDirectory) + "install.log"));
  // No conduit was removed: HotSync Manager was restarted by the installation only.
  EXPECT_EQ(World().programs.StartCount(kHotSyncProgram), 1);
}

TEST_F(RoundTripTest, PlannerSuiteLeavesOnlyWhatStaysByDesign) {
  const LineSet before = StateWithoutSizes();
  ASSERT_EQ(Install(kPlannerSuite), 1);
  const std::string app = "C:\\Program Files\\Sample Software\\Sample Planner Suite";
  const std::string tides = "C:\\Program Files\\Sample Software\\Sample Tides";
  const std::string group = kGroups + "Sample Planner Suite 2.0 for PalmOS";
  const std::string tidesGroup = kGroups + "Sample Tides 1.0 for PalmOS";
  EXPECT_EQ(FileLines(app + "\\install.log"),
            (Lines{"Application: Sample Planner Suite 2.0 for PalmOS",
                   "CreateFolder: C:\\Program Files\\Sample Software",
                   "CreateFolder: " + app,
                   "CopyFile: " + app + "\\readme.txt",
                   "CopyFile: " + app + "\\license.txt",
                   "CopyFile: C:\\WINDOWS\\SYSTEM\\plcore.dll",
                   "ModifyShared: C:\\WINDOWS\\SYSTEM\\plcore.dll|1",
                   "CopyFile: " + app + "\\whatsnew.txt",
                   "CreateFolder: " + app + "\\Docs",
                   "CopyFile: " + app + "\\Docs\\guide.txt",
                   "CreateFolder: " + group,
                   "CreateShortcut: " + group + "\\guide.lnk",
                   "CopyFile: " + app + "\\entries.csv",
                   "CopyFile: C:\\Palm\\plsync.dll",
                   "InstallConduit: 1399672940",
                   "CreateFolder: " + tides,
                   "CopyFile: " + tides + "\\tides.txt",
                   "CreateFolder: " + tidesGroup,
                   "CreateShortcut: " + tidesGroup + "\\tides.lnk",
                   "CopyFile: " + app + "\\install.log"}));
  // Only the root project's Launch file is opened at the end; the suite has none.
  EXPECT_STREQ(gEngine.LaunchPath.c_str(), "");
  EXPECT_EQ(World().programs.StartCount(kHotSyncProgram), 1);

  ASSERT_EQ(RunUninstall(UninstallCommandLine(kPlannerSuite).c_str()), 1);
  ASSERT_EQ(World().messageBoxes.size(), 1u);
  EXPECT_EQ(World().messageBoxes[0].text, kUninstalledText);
  EXPECT_EQ(World().messageBoxes[0].caption, kPlannerSuite.uninstallName);

  LineSet expected = StagedFor({"planner.prc", "plandata.pdb", "tides.pdb"});
  expected.insert({"folder C:\\Program Files\\Sample Software", "folder " + app,
                   "file " + app + "\\planner.prc", "file " + app + "\\plandata.pdb",
                   "folder " + tides, "file " + tides + "\\tides.pdb",
                   "file C:\\WINDOWS\\SYSTEM\\plcore.dll",
                   "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\C:\\WINDOWS\\"
                   "SYSTEM\\plcore.dll = 4:00000000"});
  EXPECT_EQ(Added(before, StateWithoutSizes()), expected);
  EXPECT_EQ(Minus(before, StateWithoutSizes()), LineSet{});
  // The conduit was found and removed: HotSync Manager restarted once more.
  EXPECT_EQ(World().programs.StartCount(kHotSyncProgram), 2);
}

// ---- installed again -----------------------------------------------------------------------

// Another run of the same installer, as a user starts it again: the package loaded afresh, the
// folder chosen on the Destination page (empty: the default one).
int InstallAgain(const Example& example, const char* destination) {
  ReleaseLoadedPackage();
  ResetInstallState();
  SetInstallDirOverride(destination);
  return Install(example);
}

// However often and wherever a product was installed, its one Uninstall entry removes every
// installation: the machine is as one installation and its removal leave it (the handheld
// copies that each application folder keeps, by design, aside).
TEST_F(RoundTripTest, InstalledAgainAnywhereOneUninstallRemovesEveryInstallation) {
  const LineSet before = StateWithoutSizes();
  const std::string other = "C:\\Other\\Suite";
  ASSERT_EQ(Install(kPlannerSuite), 1);
  ASSERT_EQ(InstallAgain(kPlannerSuite, ""), 1);
  ASSERT_EQ(InstallAgain(kPlannerSuite, other.c_str()), 1);
  const std::string count =
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\C:\\WINDOWS\\SYSTEM\\plcore."
      "dll";
  EXPECT_EQ(StateWithoutSizes().count(count + " = 4:03000000"), 1u);

  ASSERT_EQ(RunUninstall(UninstallCommandLine(kPlannerSuite).c_str()), 1);
  ASSERT_EQ(World().messageBoxes.size(), 1u);
  EXPECT_EQ(World().messageBoxes[0].text, kUninstalledText);
  EXPECT_EQ(World().messageBoxes[0].caption, kPlannerSuite.uninstallName);

  const std::string app = "C:\\Program Files\\Sample Software\\Sample Planner Suite";
  const std::string tides = "C:\\Program Files\\Sample Software\\Sample Tides";
  LineSet expected = StagedFor({"planner.prc", "plandata.pdb", "tides.pdb"});
  expected.insert({"folder C:\\Program Files\\Sample Software", "folder " + app,
                   "file " + app + "\\planner.prc", "file " + app + "\\plandata.pdb",
                   "folder " + tides, "file " + tides + "\\tides.pdb",
                   "file C:\\WINDOWS\\SYSTEM\\plcore.dll", count + " = 4:00000000",
                   "folder C:\\Other", "folder " + other, "file " + other + "\\planner.prc",
                   "file " + other + "\\plandata.pdb"});
  EXPECT_EQ(Added(before, StateWithoutSizes()), expected);
  EXPECT_EQ(Minus(before, StateWithoutSizes()), LineSet{});
}

// ---- every platform call made to fail in turn --------------------------------------------

using CallCounts = std::vector<int>;
CallCounts Counts() {
  CallCounts counts;
  for (int op = 0; op < static_cast<int>(sim::Op::kCount); ++op) {
    counts.push_back(World().CallCount(static_cast<sim::Op>(op)));
  }
  return counts;
}

// Calls each (op, nth) between the two counts: every call a run made.
template <typename Each>
int ForEachCall(const CallCounts& from, const CallCounts& to, Each each) {
  int runs = 0;
  for (size_t op = 0; op < from.size(); ++op) {
    for (int nth = from[op] + 1; nth <= to[op]; ++nth, ++runs) {
      SCOPED_TRACE(std::string(sim::OpName(static_cast<sim::Op>(op))) + " call " +
                   std::to_string(nth));
      each(static_cast<sim::Op>(op), nth);
    }
  }
  return runs;
}

// The places an installation of the examples may write to.
bool Owned(const std::string& line) {
  const char* places[] = {
      "file C:\\Program Files\\Sample Software",
      "folder C:\\Program Files\\Sample Software",
      "file C:\\WINDOWS\\Start Menu\\Programs\\Sample ",
      "folder C:\\WINDOWS\\Start Menu\\Programs\\Sample ",
      // Without a Programs folder the group lies at the root of the current drive.
      "file C:\\Sample ",
      "folder C:\\Sample ",
      "file C:\\WINDOWS\\SYSTEM\\plcore.dll",
      "file C:\\WINDOWS\\tnwu.exe",
      "file C:\\Palm\\",
      "folder C:\\Palm\\",
      "file C:\\WINDOWS\\TEMP\\bks1A2B.TMP\\",
      "folder C:\\WINDOWS\\TEMP\\bks1A2B.TMP\\",
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\",
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample ",
      "HKCU\\Software\\U.S. Robotics\\Pilot Desktop\\",
  };
  for (const char* place : places) {
    if (line.rfind(place, 0) == 0) return true;
  }
  return false;
}

bool HasUninstallEntry(const Example& example) {
  return World().registry.HasKey(platform::kLocalMachine,
                                 std::string(kUninstallKey) + "\\" + example.uninstallName);
}

TEST_F(RoundTripTest, EveryFailingCallOfAnInstallationEndsCleanly) {
  for (const Example& example : {kSamplePlanner, kPlannerSuite}) {
    SCOPED_TRACE(example.name);
    Fresh();
    Prepare(example);
    const CallCounts from = Counts();
    ASSERT_EQ(Complete(), 1);
    const CallCounts to = Counts();
    ExpectNothingHeld();

    int failed = 0;
    int runs = ForEachCall(from, to, [&](sim::Op op, int nth) {
      Fresh();
      Prepare(example);
      const LineSet before = StateWithoutSizes();
      World().FailCall(op, nth);
      int installed = Complete();
      const LineSet after = StateWithoutSizes();
      EXPECT_EQ(Minus(before, after), LineSet{});  // an installation removes nothing
      for (const std::string& line : Minus(after, before)) EXPECT_TRUE(Owned(line)) << line;
      // A failed installation leaves no Uninstall entry, and no script beside its files.
      if (installed != 1) {
        ++failed;
        EXPECT_FALSE(HasUninstallEntry(example));
        EXPECT_STREQ(gEngine.LaunchPath.c_str(), "");
      }
      ExpectNothingHeld();
    });
    EXPECT_GT(runs, 0);
    std::printf("%s: %d calls of the installation failed in turn, %d of them failed it\n",
                example.name, runs, failed);
  }
}

TEST_F(RoundTripTest, EveryFailingCallOfAnUninstallEndsCleanlyAndASecondRunFinishes) {
  for (const Example& example : {kSamplePlanner, kPlannerSuite}) {
    SCOPED_TRACE(example.name);
    Fresh();
    const LineSet beforeInstall = StateWithoutSizes();
    ASSERT_EQ(Install(example), 1);
    const LineSet installed = StateWithoutSizes();
    const LineSet installedLines = Minus(installed, beforeInstall);
    const std::string command = UninstallCommandLine(example);
    const CallCounts from = Counts();
    ASSERT_EQ(RunUninstall(command.c_str()), 1);
    const CallCounts to = Counts();
    const LineSet uninstalled = StateWithoutSizes();
    ExpectNothingHeld();

    int errors = 0;
    int runs = ForEachCall(from, to, [&](sim::Op op, int nth) {
      Fresh();
      Install(example);
      World().messageBoxes.clear();
      World().FailCall(op, nth);
      EXPECT_EQ(RunUninstall(command.c_str()), 1);
      // Only what the installation made is ever removed.
      for (const std::string& line : Minus(installed, StateWithoutSizes())) {
        EXPECT_TRUE(installedLines.count(line)) << "removed: " << line;
      }
      ASSERT_EQ(World().messageBoxes.size(), 1u);
      const std::string text = World().messageBoxes[0].text;
      EXPECT_TRUE(text == kUninstalledText || text == kUninstallFailedText ||
                  text == kScriptMissingText)
          << text;
      if (text != kUninstalledText) {
        // Stopped: the script still holds what is left, and the next run finishes the job
        // without undoing anything twice.
        ++errors;
        ResetUninstallState();
        EXPECT_EQ(RunUninstall(command.c_str()), 1);
        EXPECT_EQ(World().messageBoxes.back().text, kUninstalledText);
        EXPECT_EQ(StateWithoutSizes(), uninstalled);
      }
      ExpectNothingHeld();
    });
    EXPECT_GT(runs, 0);
    std::printf("%s: %d calls of the uninstall failed in turn, %d of them stopped it\n",
                example.name, runs, errors);
  }
}

}  // namespace
