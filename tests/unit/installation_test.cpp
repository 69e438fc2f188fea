// The desktop installation, the uninstall registration and the handheld walks on the
// simulated Windows, from a package extracted as the launcher leaves it.
#include "engine/install/installation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/engine_state.h"
#include "engine/base/file_copy.h"
#include "engine/base/folders.h"
#include "engine/base/install_state.h"
#include "engine/install/handheld_walks.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;
using Lines = std::vector<std::string>;

sim::World& World() { return sim::TheWorld(); }

// InstallDesktop writes this working log as it goes and, at the end, copies it into the
// application folder as install.log, the script that UninstallString names.
const std::string kWorkingLog = std::string(kExtractionDirectory) + "install.log";
// The entry's name is built from Title and Version followed by "for PalmOS", the same name the
// program group gets.
const std::string kUninstallEntry = std::string(kUninstallKey) + "\\Dictionary 1.5 for PalmOS";

// A project file of the given sections, each a block of lines.
std::string ProjectFile(const std::string& project, const std::string& palm,
                        const std::string& application, const std::string& system,
                        const std::string& conduit) {
  // Sections come in a fixed order, each header followed by its lines; an empty string gives a
  // header with no lines.
  return "[Project]\n" + project + "[Palm]\n" + palm + "[Application]\n" + application +
         "[System]\n" + system + "[Conduit]\n" + conduit;
}

// Launch="",-1 names no launch file, so LaunchPath stays empty; Multicomp=0 means the project has
// no components.
const char kDictionaryProject[] =
    "Title=Dictionary\nVersion=1.5\nCompany=Example\nLaunch=\"\",-1\nMulticomp=0\n";

// The project of the log example: one System file, one Application file with a shortcut,
// one conduit whose Creator is "dict".
std::string Dictionary() {
  // In each File line the second field is the folder index into the FolderN lines and the third is
  // the package entry number, as the copies checked below show (entry 3 holds "e3").
  return ProjectFile(kDictionaryProject, "", "Folder0=\"\",\nFile0=\"words.txt\",0,3,0,2,1,\n",
                     "Folder0=\"\",\nFile0=\"dict.dll\",0,2,0,2,0,\n",
                     "Folder0=\"\",\nFile0=\"dictcond.dll\",0,4,1,2,0,\"\",1684628340,\"\",\"\","
                     "\"\",0,\"\",\"\",0,\"\",\n");
}

// A stored string value may end in its NUL terminator; one trailing NUL is dropped so results
// compare as plain text, and "<missing>" marks an absent value.
std::string RegistryText(platform::RegistryKey root, const std::string& key,
                         const std::string& name) {
  const sim::RegistryValue* value = World().registry.Value(root, key, name);
  if (value == nullptr) return "<missing>";
  std::string text(value->data.begin(), value->data.end());
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

class InstallationTest : public ::testing::Test {
 public:
  // Tests that loop call SetUp and TearDown again for each case, so everything a run leaves
  // behind, loaded package included, must be reset here.
  void SetUp() override {
    ReleaseLoadedPackage();  // a case run again inside a test gives back what it loaded first
    sim::Reset();
    ResetInstallState();
    ResetEngineState();
    LayOutMachine();
    platform::InitializeCom();  // as the engine's start-up does; shell links need it
  }
  // After any run, including a failed one, no handle, registry key, allocation or shell link
  // object may remain, and CurrentProject must be back at RootProject, since component walks
  // switch it.
  void TearDown() override {
    ReleaseLoadedPackage();
    EXPECT_EQ(CurrentProject, &RootProject);
    EXPECT_EQ(World().OpenHandleCount(), 0u);
    EXPECT_EQ(World().registry.OpenKeyCount(), 0u);
    EXPECT_EQ(World().LiveAllocationCount(), 0u);
    EXPECT_TRUE(World().shellLinks.empty());
  }

  // Extracts the project with numbered entries 2..last of a few bytes each, and loads it.
  void Extract(const std::string& project, int32_t last = 12, std::map<int32_t, Bytes> more = {}) {
    std::map<int32_t, Bytes> entries = std::move(more);
    entries[1] = ProjectText(project);
    // emplace leaves entries already supplied in more untouched, so component projects placed at
    // those numbers survive; fillers are 'e' plus the number's last digit, e.g. entry 12 holds
    // "e2".
    for (int32_t entry = 2; entry <= last; ++entry) {
      entries.emplace(entry, Bytes{'e', static_cast<uint8_t>('0' + entry % 10)});
    }
    ExtractPackage(entries);
    ASSERT_TRUE(LoadExtractedPackage());
  }
};

TEST_F(InstallationTest, TheLogFollowsTheOrderOfTheWork) {
  Extract(Dictionary());
  ASSERT_EQ(InstallDesktop(), 1);
  // The whole working log is compared line by line, so the log's order is the order in which the
  // work was done.
  EXPECT_EQ(FileLines(kWorkingLog), kDictionaryLog);
  // The script is the working log as it stood at the end.
  EXPECT_EQ(FileText("C:\\Program Files\\Example\\Dictionary\\install.log"), FileText(kWorkingLog));
  // The application folder is formed from Company and Title under Program Files.
  EXPECT_STREQ(gEngine.MainDestination.c_str(), "C:\\Program Files\\Example\\Dictionary");
  EXPECT_STREQ(MainProgramGroup.c_str(),
               "C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS");
  EXPECT_STREQ(gEngine.LaunchPath.c_str(), "");

  // The uninstall registration: the uninstaller copy and an entry of exactly two values.
  EXPECT_TRUE(World().Exists(kUninstaller));
  EXPECT_EQ(RegistryText(platform::kLocalMachine, kUninstallEntry, "DisplayName"),
            "Dictionary 1.5 for PalmOS");
  EXPECT_EQ(RegistryText(platform::kLocalMachine, kUninstallEntry, "UninstallString"),
            "C:\\WINDOWS\\tnwu.exe -uC:\\Program Files\\Example\\Dictionary\\install.log");
  // Two values: DisplayName and UninstallString, nothing else.
  EXPECT_EQ(World().registry.FindKey(platform::kLocalMachine, kUninstallEntry)->values.size(), 2u);
  // The conduit, its file name as its Conduit value.
  EXPECT_EQ(
      RegistryText(kPalmDesktopRoot, std::string(kPalmDesktopKey) + "\\Application0", "Conduit"),
      "dictcond.dll");
  // The shared file's count, and the shortcut to its target.
  uint32_t count = 0;
  // The shared system file's count is 1 after a single installation.
  EXPECT_EQ(GetSharedCount("C:\\WINDOWS\\SYSTEM\\dict.dll", &count), 1);
  EXPECT_EQ(count, 1u);
  sim::ShellLinkFields link;
  ASSERT_TRUE(World().ReadShellLinkFile(
      "C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS\\words.lnk", &link));
  EXPECT_EQ(link.target, "C:\\Program Files\\Example\\Dictionary\\words.txt");
  EXPECT_EQ(link.iconIndex, 1);
}

TEST_F(InstallationTest, TheProgramGroupIsMadeOnceAndLoggedOnlyWhenNew) {
  const std::string application =
      "Folder0=\"\",\nFolder1=\"Help\",\nFile0=\"words.txt\",0,3,0,2,1,\n"
      "File1=\"setup.hlp\",1,4,0,2,1,\nFile2=\"plain\",1,5,0,2,1,\n";
  for (bool groupExists : {false, true}) {
    SCOPED_TRACE(groupExists ? "group exists" : "new group");
    // Each pass starts from a fresh machine and ends with the fixture's leak checks; the fixture
    // runs TearDown once more after the test.
    SetUp();
    const std::string group = std::string(kProgramsFolder) + "\\Dictionary 1.5 for PalmOS";
    if (groupExists) World().AddDirectory(group);
    Extract(ProjectFile(kDictionaryProject, "", application, "Folder0=\"\",\n", "Folder0=\"\",\n"));
    ASSERT_EQ(InstallDesktop(), 1);
    Lines groupLines;
    // Keeps the lines that touch the Start Menu: the group folder and its shortcuts.
    for (const std::string& line : FileLines(kWorkingLog)) {
      if (line.find("Start Menu") != std::string::npos) groupLines.push_back(line);
    }
    // Every shortcut goes into the group root, setup.hlp from the Help folder included, and is
    // named after the file with .lnk in place of its extension; "plain", which has no extension,
    // gets plain.lnk.
    Lines expected = {"CreateShortcut: " + group + "\\words.lnk",
                      "CreateShortcut: " + group + "\\setup.lnk",
                      "CreateShortcut: " + group + "\\plain.lnk"};
    // CreateFolder for the group is logged, as the first group line, only when the group did not
    // already exist.
    if (!groupExists) expected.insert(expected.begin(), "CreateFolder: " + group);
    EXPECT_EQ(groupLines, expected);
    TearDown();
  }
}

TEST_F(InstallationTest, ConduitKeysAreNamedAfterTheConduitOrTheFirstFreeSlot) {
  const std::string desktop = kPalmDesktopKey;
  // With Application0 and Application1 taken, a.dll gets the first free slot, Application2; b.dll
  // names "Sync", so its key is ApplicationSync, and its folder index 1 puts it in the Sub folder
  // under C:\Palm.
  World().registry.AddKey(kPalmDesktopRoot, desktop + "\\Application0");
  World().registry.AddKey(kPalmDesktopRoot, desktop + "\\Application1");
  Extract(ProjectFile(kDictionaryProject, "", "Folder0=\"\",\n", "Folder0=\"\",\n",
                      "Folder0=\"\",\nFolder1=\"Sub\",\n"
                      "File0=\"a.dll\",0,2,1,2,0,\"\",1,\"\",\"\",\"\",0,\"\",\"\",0,\"\",\n"
                      "File1=\"b.dll\",1,3,1,2,0,\"\",2,\"\",\"\",\"\",0,\"\",\"Sync\",0,\"\",\n"));
  ASSERT_EQ(InstallDesktop(), 1);
  EXPECT_EQ(RegistryText(kPalmDesktopRoot, desktop + "\\Application2", "Conduit"), "a.dll");
  EXPECT_EQ(RegistryText(kPalmDesktopRoot, desktop + "\\ApplicationSync", "Conduit"), "b.dll");
  EXPECT_TRUE(World().Exists("C:\\Palm\\Sub\\b.dll"));
}

TEST_F(InstallationTest, WithoutAHotSyncDirectoryConduitsAreSkippedAfterAMessage) {
  // Removing the hotsyncpath value leaves no HotSync directory to copy conduits into.
  World().registry.FindKey(kPalmDesktopRoot, PalmCoreKey())->values.erase("hotsyncpath");
  Extract(Dictionary());
  ASSERT_EQ(InstallDesktop(), 1);
  // One message is shown, the conduit is neither copied nor logged, and the installation still
  // succeeds and registers its uninstall entry.
  ASSERT_EQ(World().messageBoxes.size(), 1u);
  EXPECT_EQ(World().messageBoxes[0].text, kNoHotSyncDirectoryText);
  EXPECT_EQ(World().messageBoxes[0].caption, "Tarnwick");
  EXPECT_EQ(World().messageBoxes[0].style, platform::kMbOk);
  EXPECT_FALSE(World().Exists("C:\\Palm\\dictcond.dll"));
  for (const std::string& line : FileLines(kWorkingLog)) {
    EXPECT_EQ(line.find("InstallConduit"), std::string::npos) << line;
  }
  EXPECT_NE(World().registry.FindKey(platform::kLocalMachine, kUninstallEntry), nullptr);
}

// Before a section with a conduit is copied, Palm Desktop must be closed: the prompt repeats
// on OK while it runs (it ends 250 ms after it is first asked, answering each question after
// 100 ms) and the installation then goes on.
TEST_F(InstallationTest, APalmDesktopStillRunningIsAskedToCloseUntilItHas) {
  RunPalmDesktop({.value = kPalmDesktopMessage, .afterMs = 100, .endsProcessAfterMs = 250});
  Extract(Dictionary());
  ASSERT_EQ(InstallDesktop(), 1);
  // At least two prompts, since OK is answered while Palm Desktop is still running; every prompt
  // has the same text, caption and buttons.
  ASSERT_GE(World().messageBoxes.size(), 2u);
  for (const sim::MessageBoxRecord& box : World().messageBoxes) {
    EXPECT_EQ(box.text,
              "Please close the PalmDesktop software and\nclick OK to continue or \nCancel to "
              "abort the installation");
    EXPECT_EQ(box.caption, "Tarnwick");
    EXPECT_EQ(box.style, platform::kMbOkCancel);
  }
  EXPECT_EQ(
      RegistryText(kPalmDesktopRoot, std::string(kPalmDesktopKey) + "\\Application0", "Conduit"),
      "dictcond.dll");
}

// Cancel at the prompt fails the installation before the conduit section copies anything;
// the earlier sections' files stay, and no Uninstall entry names the installation.
TEST_F(InstallationTest, CancelAtThePalmDesktopPromptEndsTheInstallation) {
  RunPalmDesktop();
  // A single Cancel is queued for the first prompt.
  World().messageBoxAnswers = {platform::kIdCancel};
  Extract(Dictionary());
  EXPECT_EQ(InstallDesktop(), 0);
  // Cancel ends the prompting at once: there is no second box.
  EXPECT_EQ(World().messageBoxes.size(), 1u);
  EXPECT_TRUE(World().Exists("C:\\WINDOWS\\SYSTEM\\dict.dll"));
  EXPECT_TRUE(World().Exists("C:\\Program Files\\Example\\Dictionary\\words.txt"));
  EXPECT_FALSE(World().Exists("C:\\Palm\\dictcond.dll"));
  EXPECT_EQ(World().registry.FindKey(platform::kLocalMachine, kUninstallEntry), nullptr);
  // The last logged line is the Application section's shortcut, so the System and Application
  // sections finished before the conduit section stopped.
  EXPECT_EQ(FileLines(kWorkingLog).back(),
            "CreateShortcut: C:\\WINDOWS\\Start Menu\\Programs\\"
            "Dictionary 1.5 for PalmOS\\words.lnk");
}

// What the project model does not guard against is refused before the file is copied, and
// fails the installation like a failed copy: no Uninstall entry names it.
TEST_F(InstallationTest, TargetsThatCannotBeFormedFailTheInstallation) {
  struct Case {
    const char* label;
    std::string application;
  };
  // The last case's target is the 36-character folder "C:\Program Files\Example\Dictionary\" plus
  // a 230-character name, 266 characters in all, which is over 259.
  const Case cases[] = {
      {"folder index past the folders", "Folder0=\"\",\nFile0=\"words.txt\",1,3,0,2,0,\n"},
      {"negative folder index", "Folder0=\"\",\nFile0=\"words.txt\",-1,3,0,2,0,\n"},
      {"files without folders", "File0=\"words.txt\",0,3,0,2,0,\n"},
      {"target over 259 characters",
       "Folder0=\"\",\nFile0=\"" + std::string(230, 'w') + "\",0,3,0,2,0,\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Extract(
        ProjectFile(kDictionaryProject, "", c.application, "Folder0=\"\",\n", "Folder0=\"\",\n"));
    EXPECT_EQ(InstallDesktop(), 0);
    // Nothing reaches the application folder, not even the script, and no uninstaller copy or
    // entry is made.
    EXPECT_EQ(World().List("C:\\Program Files\\Example\\Dictionary").size(), 0u);
    EXPECT_EQ(World().registry.FindKey(platform::kLocalMachine, kUninstallEntry), nullptr);
    EXPECT_FALSE(World().Exists(kUninstaller));
    EXPECT_STREQ(gEngine.LaunchPath.c_str(), "");
    TearDown();
  }
}

TEST_F(InstallationTest, AFailedCopyEndsTheInstallationAndKeepsWhatWasDone) {
  Extract(ProjectFile(
      "Title=Dictionary\nVersion=1.5\nCompany=Example\nLaunch=\"read.txt\",5\nMulticomp=0\n", "",
      "Folder0=\"\",\nFile0=\"words.txt\",0,3,0,2,1,\n",
      "Folder0=\"\",\nFile0=\"dict.dll\",0,2,0,2,0,\n", "Folder0=\"\",\n"));
  // Only words.txt's copy fails; dict.dll and the launch file read.txt (entry 5) were copied
  // before it.
  World().FailOnPath(sim::Op::kCopyFile, "C:\\Program Files\\Example\\Dictionary\\words.txt");
  EXPECT_EQ(InstallDesktop(), 0);
  EXPECT_TRUE(World().Exists("C:\\WINDOWS\\SYSTEM\\dict.dll"));
  EXPECT_TRUE(World().Exists("C:\\Program Files\\Example\\Dictionary\\read.txt"));
  // The failed copy is not logged, so the last line is read.txt's copy.
  EXPECT_EQ(FileLines(kWorkingLog).back(),
            "CopyFile: C:\\Program Files\\Example\\Dictionary\\read.txt");
  // On failure the script is not copied, nothing is registered, and LaunchPath stays empty, so
  // nothing is opened.
  EXPECT_FALSE(World().Exists("C:\\Program Files\\Example\\Dictionary\\install.log"));
  EXPECT_EQ(World().registry.FindKey(platform::kLocalMachine, kUninstallEntry), nullptr);
  EXPECT_STREQ(gEngine.LaunchPath.c_str(), "");
}

TEST_F(InstallationTest, TheLaunchFileIsCopiedAndOpenedAtTheEnd) {
  Extract(ProjectFile(
      "Title=Dictionary\nVersion=1.5\nCompany=Example\nLaunch=\"read.txt\",5\nMulticomp=0\n", "",
      "Folder0=\"\",\n", "Folder0=\"\",\n", "Folder0=\"\",\n"));
  ASSERT_EQ(InstallDesktop(), 1);
  // "e5" is package entry 5, the entry the Launch line names.
  EXPECT_EQ(FileText("C:\\Program Files\\Example\\Dictionary\\read.txt"), "e5");
  EXPECT_STREQ(gEngine.LaunchPath.c_str(), "C:\\Program Files\\Example\\Dictionary\\read.txt");
}

// A drive root as the application folder: two backslashes before install.log, which the
// file system reads as one.
TEST_F(InstallationTest, AChosenDriveRootGivesTwoBackslashesBeforeTheScript) {
  Extract(Dictionary());
  // The override replaces the application folder; "C:\" plus "\install.log" gives the doubled
  // backslash in both the log and the uninstall string.
  SetInstallDirOverride("C:\\");
  ASSERT_EQ(InstallDesktop(), 1);
  EXPECT_EQ(RegistryText(platform::kLocalMachine, kUninstallEntry, "UninstallString"),
            "C:\\WINDOWS\\tnwu.exe -uC:\\\\install.log");
  EXPECT_EQ(FileLines(kWorkingLog).back(), "CopyFile: C:\\\\install.log");
  EXPECT_TRUE(World().Exists("C:\\install.log"));
}

TEST_F(InstallationTest, RegistrationKeepsANewerUninstallerAndNeedsTheUninstallKey) {
  Extract(Dictionary());
  World().AddFile(kUninstaller, {'n', 'e', 'w'});
  // The existing uninstaller is newer than the clock, so registration leaves it as it is.
  World().Find(kUninstaller)->lastWriteTime = World().clock + 1000;
  World()
      .registry.FindKey(platform::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion")
      ->subkeys.erase("uninstall");
  ASSERT_EQ(InstallDesktop(), 1);  // still a success
  EXPECT_EQ(FileText(kUninstaller), "new");
  EXPECT_FALSE(World().registry.HasKey(platform::kLocalMachine, kUninstallKey));
  // The script copy is still the last logged line, since registration writes no log lines here.
  EXPECT_EQ(FileLines(kWorkingLog).back(),
            "CopyFile: C:\\Program Files\\Example\\Dictionary\\install.log");
}

// A "DisplayName" that cannot be written leaves the entry empty: "UninstallString" is not
// even attempted (one registry write fewer than a run where it succeeds).
TEST_F(InstallationTest, UninstallStringIsWrittenOnlyAfterTheDisplayName) {
  Extract(Dictionary());
  ASSERT_EQ(InstallDesktop(), 1);
  // Registry writes counted in a run that succeeds, for comparison after a fresh SetUp.
  const int writes = World().CallCount(sim::Op::kSetRegistryValue);
  TearDown();

  SetUp();
  Extract(Dictionary());
  // Every value write under the entry fails; the entry key itself is still created, which is why
  // it exists but holds no values.
  World().FailOnPath(sim::Op::kSetRegistryValue, "HKEY_LOCAL_MACHINE\\" + kUninstallEntry);
  ASSERT_EQ(InstallDesktop(), 1);
  const sim::RegistryNode* entry =
      World().registry.FindKey(platform::kLocalMachine, kUninstallEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->values.empty());
  // One write fewer: DisplayName was attempted and failed, and UninstallString was never tried.
  EXPECT_EQ(World().CallCount(sim::Op::kSetRegistryValue), writes - 1);
}

// A component that keeps to itself installs into its own folder and group even when the user
// chose a folder; an unselected one is not entered, nor anything below it.
TEST_F(InstallationTest, ComponentsInstallIntoTheirFoldersInOrder) {
  // Going by the results below, Component2's third field 0 keeps it in its own folder and group,
  // and Component3's last field 0 leaves it unselected.
  const std::string container = ProjectFile(
      "Title=Suite\nVersion=2\nCompany=Example\nLaunch=\"\",-1\nMulticomp=1\n"
      "Component1=\"main.ini\",2,1,1\nComponent2=\"own.ini\",3,0,1\nComponent3=\"off.ini\",4,1,0\n",
      "", "Folder0=\"\",\nFile0=\"suite.txt\",0,5,0,2,0,\n", "Folder0=\"\",\n", "Folder0=\"\",\n");
  auto component = [](const std::string& title, const std::string& file, int entry,
                      const std::string& extra) {
    return ProjectText(ProjectFile(
        "Title=" + title + "\nVersion=1\nCompany=Other\nLaunch=\"\",-1\n" + extra, "",
        "Folder0=\"\",\nFile0=\"" + file + "\"," + "0," + std::to_string(entry) + ",0,2,1,\n",
        "Folder0=\"\",\n", "Folder0=\"\",\n"));
  };
  SetInstallDirOverride("D:\\Chosen");
  // Drive D is added so that the chosen folder can be created.
  World().AddDrive('D');
  // Entry 9 is reachable only through the unselected Off component, so deep.txt must not be
  // copied.
  Extract(container, 12,
          {{2, component("Main", "main.txt", 6, "Multicomp=0\n")},
           {3, component("Own", "own.txt", 7, "Multicomp=0\n")},
           {4, component("Off", "off.txt", 8, "Multicomp=1\nComponent1=\"deep.ini\",9,1,1\n")},
           {9, component("Deep", "deep.txt", 10, "Multicomp=0\n")}});
  ASSERT_EQ(InstallDesktop(), 1);
  EXPECT_TRUE(World().Exists("D:\\Chosen\\suite.txt"));
  EXPECT_TRUE(World().Exists("D:\\Chosen\\main.txt"));
  EXPECT_TRUE(World().Exists("C:\\Program Files\\Other\\Own\\own.txt"));
  EXPECT_TRUE(World().Exists(std::string(kProgramsFolder) + "\\Own 1 for PalmOS\\own.lnk"));
  EXPECT_TRUE(World().Exists(std::string(kProgramsFolder) + "\\Suite 2 for PalmOS\\main.lnk"));
  EXPECT_FALSE(World().Exists("D:\\Chosen\\off.txt"));
  EXPECT_FALSE(World().Exists("D:\\Chosen\\deep.txt"));
  Lines copies;
  for (const std::string& line : FileLines(kWorkingLog)) {
    if (line.rfind("CopyFile: ", 0) == 0) copies.push_back(line);
  }
  // The container's own file comes first, then the selected components in order, and the script
  // goes last into the chosen folder.
  EXPECT_EQ(copies, (Lines{"CopyFile: D:\\Chosen\\suite.txt", "CopyFile: D:\\Chosen\\main.txt",
                           "CopyFile: C:\\Program Files\\Other\\Own\\own.txt",
                           "CopyFile: D:\\Chosen\\install.log"}));
}

TEST_F(InstallationTest, AFailureInsideAComponentRestoresTheCurrentProject) {
  const std::string container = ProjectFile(
      "Title=Suite\nVersion=2\nCompany=Example\nLaunch=\"\",-1\nMulticomp=1\n"
      "Component1=\"a.ini\",2,1,1\n",
      "", "Folder0=\"\",\n", "Folder0=\"\",\n", "Folder0=\"\",\n");
  Extract(container, 12,
          {{2, ProjectText(ProjectFile("Title=A\nVersion=1\nCompany=O\nLaunch=\"\",-1\n", "",
                                       "Folder0=\"\",\nFile0=\"a.txt\",0,6,0,2,0,\n",
                                       "Folder0=\"\",\n", "Folder0=\"\",\n"))}});
  // Component A installs into the container's folder, so its copy fails under Suite;
  // CurrentProject must still be restored.
  World().FailOnPath(sim::Op::kCopyFile, "C:\\Program Files\\Example\\Suite\\a.txt");
  EXPECT_EQ(InstallDesktop(), 0);
  EXPECT_EQ(CurrentProject, &RootProject);
}

TEST_F(InstallationTest, StartUpPassCopiesTheApplicationFilesBesideTheEngineUnlogged) {
  Extract(ProjectFile(kDictionaryProject, "",
                      "Folder0=\"\",\nFolder1=\"Docs\",\nFile0=\"readme.txt\",1,3,0,2,1,\n"
                      "File1=\"license.txt\",0,4,0,2,0,\n",
                      "Folder0=\"\",\nFile0=\"dict.dll\",0,2,0,2,0,\n", "Folder0=\"\",\n"));
  // Only the Application section is copied, keeping its folder layout under the extraction
  // directory, with no log, no shortcut and no program group.
  ASSERT_EQ(StartUpPass(), 1);
  EXPECT_EQ(FileText(std::string(kExtractionDirectory) + "Docs\\readme.txt"), "e3");
  EXPECT_EQ(FileText(std::string(kExtractionDirectory) + "license.txt"), "e4");
  EXPECT_FALSE(World().Exists("C:\\WINDOWS\\SYSTEM\\dict.dll"));  // the Application section only
  EXPECT_FALSE(World().Exists(kWorkingLog));
  EXPECT_TRUE(World().shellLinks.empty());
  EXPECT_FALSE(World().Exists(std::string(kProgramsFolder) + "\\Dictionary 1.5 for PalmOS"));
}

// ---- the handheld walks -----------------------------------------------------------------

std::string Tree() {
  // The root lists two handheld files (entries 5 and 6) and three components: A selected sharing
  // the root's folder, B selected in its own folder, and C unselected.
  return ProjectFile(
      "Title=Suite\nVersion=2\nCompany=Example\nLaunch=\"\",-1\nMulticomp=1\n"
      "Component1=\"a.ini\",2,1,1\nComponent2=\"b.ini\",3,0,1\nComponent3=\"c.ini\",4,1,0\n",
      "File1=\"root1.prc\",5\nFile2=\"root2.pdb\",6\n", "Folder0=\"\",\n", "Folder0=\"\",\n",
      "Folder0=\"\",\n");
}
// A component project with one handheld file, taken from the given entry.
Bytes Leaf(const std::string& title, const std::string& handheld, int entry) {
  return ProjectText(ProjectFile("Title=" + title +
                                     "\nVersion=1\nCompany=Other\nLaunch=\"\",-1\n"
                                     "Multicomp=0\n",
                                 "File1=\"" + handheld + "\"," + std::to_string(entry) + "\n",
                                 "Folder0=\"\",\n", "Folder0=\"\",\n", "Folder0=\"\",\n"));
}

TEST_F(InstallationTest, StagingWalksTheOwnFilesThenTheSelectedComponents) {
  Extract(Tree(), 12,
          {{2, Leaf("A", "a.prc", 7)}, {3, Leaf("B", "b.prc", 8)}, {4, Leaf("C", "c.prc", 9)}});
  ASSERT_EQ(StageHandheldFilesForUser(0), 1);
  ASSERT_EQ(StageHandheldFilesForUser(1), 1);
  // Users 0 and 1 are AnnS and BoK; each gets the root's files and those of the two selected
  // components, but nothing from C.
  for (const char* user : {"AnnS", "BoK"}) {
    const std::string install = std::string(kPalmDirectory) + "\\" + user + "\\Install";
    EXPECT_EQ(World().List(install), (Lines{install + "\\a.prc", install + "\\b.prc",
                                            install + "\\root1.prc", install + "\\root2.pdb"}));
  }
  // The order: the third staging copy is the first component's file.
  SetUp();
  Extract(Tree(), 12,
          {{2, Leaf("A", "a.prc", 7)}, {3, Leaf("B", "b.prc", 8)}, {4, Leaf("C", "c.prc", 9)}});
  // The root's two files are the first two copies, so the third copy, a.prc, fails; staging
  // reports failure, keeps the root files and restores CurrentProject.
  World().FailCall(sim::Op::kCopyFile, 3);
  EXPECT_EQ(StageHandheldFilesForUser(0), 0);
  EXPECT_EQ(CurrentProject, &RootProject);
  const std::string install = std::string(kPalmDirectory) + "\\AnnS\\Install";
  EXPECT_EQ(World().List(install), (Lines{install + "\\root1.prc", install + "\\root2.pdb"}));
}

TEST_F(InstallationTest, HandheldCopiesGoToEachComponentsFolder) {
  Extract(Tree(), 12,
          {{2, Leaf("A", "a.prc", 7)}, {3, Leaf("B", "b.prc", 8)}, {4, Leaf("C", "c.prc", 9)}});
  ASSERT_EQ(InstallDesktop(), 1);
  // After the desktop install, handheld files go to each selected component's application folder:
  // A's shares the Suite folder, B's goes to its own, and the unselected C's is not copied.
  ASSERT_EQ(CopyHandheldFilesToFolder(1), 1);
  EXPECT_TRUE(World().Exists("C:\\Program Files\\Example\\Suite\\root1.prc"));
  EXPECT_TRUE(World().Exists("C:\\Program Files\\Example\\Suite\\a.prc"));
  EXPECT_TRUE(World().Exists("C:\\Program Files\\Other\\B\\b.prc"));
  EXPECT_FALSE(World().Exists("C:\\Program Files\\Example\\Suite\\c.prc"));
  // Logged in the working log only: the script was copied before.
  EXPECT_EQ(FileLines(kWorkingLog).back(), "CopyFile: C:\\Program Files\\Other\\B\\b.prc");
  // The script was copied during InstallDesktop, so its last line is still its own copy line.
  EXPECT_EQ(FileLines("C:\\Program Files\\Example\\Suite\\install.log").back(),
            "CopyFile: C:\\Program Files\\Example\\Suite\\install.log");
}

}  // namespace
