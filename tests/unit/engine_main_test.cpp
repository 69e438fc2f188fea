// The engine's whole process on the simulated Windows: the mode choice, start-up and its
// failures, the pages it composes, the backdrop window and its painting, and the exit path.
// Every run ends with nothing open but what the engine keeps on purpose (the heading font).
#include "engine/app/engine_main.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/app/main_window.h"
#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/base/install_state.h"
#include "engine/base/messages.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/user_list.h"
#include "engine/uninstall/uninstaller.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/wizard_state.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;
using Lines = std::vector<std::string>;
using Script = std::vector<sim::UserAction>;
using sim::Answer;
using sim::Escape;
using sim::Press;

sim::World& World() { return sim::TheWorld(); }

const Lines kNoMessages;

// A project of Memo 2.0 with the [Project] lines and file lines given.
std::string Memo(const std::string& projectLines, const std::string& palm,
                 const std::string& application, const std::string& system = "") {
  // Builds the project text in four sections, each file section opening with an empty Folder0. For
  // example, Memo("", kHandheld, "") gives a Palm section holding only memo.prc.
  return "[Project]\nTitle=Memo\nVersion=2.0\nCompany=Example\n" + projectLines + "[Palm]\n" +
         palm + "[Application]\nFolder0=\"\",\n" + application + "[System]\nFolder0=\"\",\n" +
         system + "[Conduit]\nFolder0=\"\",\n";
}
// A licence among the System files (entry 3), so it brings no Destination page with it.
const char kLicence[] = "EULA=1,0\n";
const char kLicenceFile[] = "File0=\"licence.txt\",0,3,0,2,0,\n";
const char kHandheld[] = "File1=\"memo.prc\",2,\n";
// The fourth field is the package entry, as with the licence's 3, so memo.txt is taken from entry
// 4.
const char kApplicationFile[] = "File0=\"memo.txt\",0,4,0,2,0,\n";

// Entry 1 the project, entries 2 to 6 a few bytes each, 3 a licence text, and any entries
// given as text (sub-projects, an empty licence) in their place.
std::map<int32_t, Bytes> Package(const std::string& project,
                                 const std::map<int32_t, std::string>& texts = {}) {
  std::map<int32_t, Bytes> entries{{1, ProjectText(project)}};
  // Entries 2 to 6 hold 'e' and their digit, so entry 4 is "e4". Entry 3 is then replaced with a
  // licence text, and any text given overrides both; an empty string there gives the empty
  // licence.
  for (int32_t entry = 2; entry <= 6; ++entry) entries[entry] = Bytes{'e', uint8_t('0' + entry)};
  entries[3] = Bytes{'O', 'K', '?'};
  for (const auto& [entry, text] : texts) entries[entry] = ProjectText(text);
  return entries;
}

// The next call of op fails (the set-up has made calls of its own).
void FailNext(sim::Op op) { World().FailCall(op, World().CallCount(op) + 1); }

Lines MessageBoxLines() {
  Lines lines;
  for (const sim::MessageBoxRecord& box : World().messageBoxes) {
    // Each box is one line of caption, text and style, so a whole run's boxes can be compared with
    // a single expectation.
    lines.push_back(box.caption + " | " + box.text + " | style " + std::to_string(box.style));
  }
  return lines;
}

std::string EngineBox(const char* text, uint32_t style = platform::kMbOk) {
  return std::string(kEngineCaption) + " | " + text + " | style " + std::to_string(style);
}

class EngineMainTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineWorld(); }

  // The dialog script must be used up and the windows must report no failure. The package is
  // released before the counts because the user list it keeps would otherwise still count as
  // allocated.
  void TearDown() override {
    EXPECT_EQ(World().dialogs.failure, "");
    EXPECT_TRUE(World().dialogs.script.empty()) << "the run ended before the script did";
    EXPECT_EQ(World().mainWindows.failure, "");
    ReleaseLoadedPackage();  // the user list lives until the process ends
    EXPECT_EQ(World().OpenHandleCount(), 0u);
    EXPECT_EQ(World().registry.OpenKeyCount(), 0u);
    EXPECT_EQ(World().LiveAllocationCount(), 0u);
    EXPECT_FALSE(World().mainWindows.Painting());
    EXPECT_EQ(World().mainWindows.LiveObjectCount({gEngine.HeadingFont}), 0u);
  }

  // The machine with Palm Desktop and these users (or without Palm Desktop), the package
  // extracted beside the engine.
  static void Machine(const std::map<int32_t, Bytes>& package,
                      const std::vector<PalmUser>& users = {{42, "Ann", "AnnS"}},
                      bool palmDesktop = true) {
    if (palmDesktop) {
      LayOutMachine(users);
    } else {
      // Without Palm Desktop, a plain Windows layout with default settings is laid out instead.
      LayOutWindows(WindowsLayout{});
    }
    ExtractPackage(package);
    // Resetting after extraction means start-up must locate the extracted package itself.
    ResetEngineState();  // start-up finds the directory itself
  }

  static int Run(const Script& script, const char* commandLine = "") {
    World().dialogs.script.assign(script.begin(), script.end());
    // The dialogs take their user actions from this queue while EngineMain runs.
    return EngineMain(commandLine);
  }

  static std::vector<uint32_t> Pages() {
    std::vector<uint32_t> pages;
    // The page table is read from the wizard's state after the run ends.
    for (int32_t i = 0; i < gWizard.PageCount; ++i) pages.push_back(gWizard.PageTable[i].dialogId);
    return pages;
  }
};

// Escape on the first page, then Yes to the confirmation; this gives exactly the one box in
// kConfirmedExit.
const Script kExitAtOnce = {Escape(), Answer(platform::kIdYes)};
const Lines kConfirmedExit = {
    EngineBox(IDS_CONFIRM_CANCEL_TEXT, platform::kMbYesNo | platform::kMbIconQuestion)};

// ---- arithmetic ----

TEST(MulDivRoundedTest, RoundsHalvesAwayFromZeroAndRefusesWhatMulDivRefuses) {
  struct Case {
    int32_t number, numerator, denominator, result;
  };
  // Worked cases: 8*96/72 = 10.67 rounds to 11; 1*3/2 = 1.5 rounds to 2 and -1.5 to -2; 5/10 = 0.5
  // rounds to 1 and 4/10 to 0. A zero denominator and the overflowing INT32_MAX*2 both give -1,
  // while INT32_MIN/2 is exact.
  const Case cases[] = {
      {8, 96, 72, 11},  // 10.67: the heading font at 96 dpi is -11, not -10
      {8, 120, 72, 13},
      {8, 72, 72, 8},
      {8, 144, 72, 16},
      {1, 3, 2, 2},
      {-1, 3, 2, -2},
      {1, -3, 2, -2},
      {1, 3, -2, -2},
      {-1, -3, 2, 2},
      {5, 1, 10, 1},
      {4, 1, 10, 0},
      {-4, 1, 10, 0},
      {0, 96, 72, 0},
      {1, 1, 0, -1},
      {INT32_MAX, 2, 1, -1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, 1, 2, -1073741824},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivRounded(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
  // Heading heights are negative: 8 scaled from 72 to 96 dpi gives 11, and to 120 dpi gives 13.
  EXPECT_EQ(HeadingFontHeight(96), -11);
  EXPECT_EQ(HeadingFontHeight(120), -13);
}

// ---- the mode choice ----

TEST_F(EngineMainTest, OnlyALowerCaseDashUWithAScriptIsAnUninstallRequest) {
  struct Case {
    const char* commandLine;
    bool uninstall;
  };
  // Only "-u" with at least one more character counts. "-u" alone, upper case, or a leading blank
  // each start an installation instead.
  const Case cases[] = {
      {"-uC:\\x\\y.log", true},   {"-u ", true}, {"-u", false}, {"-UC:\\x\\y.log", false},
      {" -uC:\\x\\y.log", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    SetUp();
    Machine(Package(Memo("", kHandheld, "")));
    // The uninstall path opens no dialog, so its script is empty, and it reads no module path
    // beyond those already counted.
    const Script script = c.uninstall ? Script{} : kExitAtOnce;
    const int moduleReads = World().CallCount(sim::Op::kModulePath);
    EXPECT_EQ(Run(script, c.commandLine), kExitDone);
    if (c.uninstall) {
      // The uninstaller's own message, and nothing of the installation started.
      EXPECT_EQ(MessageBoxLines(), (Lines{std::string(kErrorCaption) + " | " + kScriptMissingText +
                                          " | style " + std::to_string(platform::kMbIconStop)}));
      EXPECT_EQ(World().CallCount(sim::Op::kInitializeCom), 0);
      EXPECT_EQ(World().CallCount(sim::Op::kModulePath), moduleReads);
      EXPECT_TRUE(World().mainWindows.created.empty());
    } else {
      EXPECT_EQ(MessageBoxLines(), kConfirmedExit);
      EXPECT_EQ(World().mainWindows.created.size(), 1u);
    }
    TearDown();
  }
}

// ---- start-up and its failures ----

struct StartUpFailure {
  const char* name;
  int exitCode;
  Lines messages;
  bool comStillInitialised;
  // When set, the machine state must be unchanged after the run.
  bool writesNothing = false;  // ends before the Application files are laid out
};

TEST_F(EngineMainTest, EachStartUpFailureShowsItsMessageAndEndsWithItsCode) {
  // The module path is "C:\" plus 130 characters plus the file name, a folder too long to be used.
  const std::string tooLong = "C:\\" + std::string(130, 'd') + "\\tarnwick.exe";
  const StartUpFailure failures[] = {
      {"COM refuses", kExitDone, {EngineBox(IDS_NO_COMPATIBLE_DESKTOP_TEXT)}, false},
      {"module name unreadable", kExitNameUnreadable, {}, true},
      {"module name too long", kExitStartUpFailed, {EngineBox(IDS_DATA_MISSING_TEXT)}, false},
      {"module name without a folder",
       kExitStartUpFailed,
       {EngineBox(IDS_DATA_MISSING_TEXT)},
       false},
      {"project missing", kExitStartUpFailed, {EngineBox(IDS_DATA_MISSING_TEXT)}, false, true},
      {"an Application file outside the engine's folder",
       kExitStartUpFailed,
       {EngineBox(IDS_DATA_MISSING_TEXT)},
       false,
       true},
      {"no Palm Desktop", kExitStartUpFailed, {EngineBox(IDS_NO_PALM_DESKTOP_TEXT)}, false, true},
      {"a relative Palm Desktop directory",
       kExitStartUpFailed,
       {EngineBox(IDS_NO_PALM_DESKTOP_TEXT)},
       false,
       true},
      {"users.dat unreadable",
       kExitStartUpFailed,
       {EngineBox(IDS_NO_COMPATIBLE_DESKTOP_TEXT)},
       false,
       true},
      // Handheld files and no user to receive them: ended before anything is written.
      {"no HotSync users",
       kExitStartUpFailed,
       {EngineBox(IDS_NO_COMPATIBLE_DESKTOP_TEXT)},
       false,
       true},
      {"the one user's folder unusable",
       kExitStartUpFailed,
       {EngineBox(IDS_NO_COMPATIBLE_DESKTOP_TEXT)},
       false,
       true},
      {"every user's folder unusable",
       kExitStartUpFailed,
       {EngineBox(IDS_NO_COMPATIBLE_DESKTOP_TEXT)},
       false,
       true},
      {"Application files not laid out",
       kExitStartUpFailed,
       {EngineBox(IDS_DATA_MISSING_TEXT)},
       false},
      {"an Application file's entry missing",
       kExitStartUpFailed,
       {EngineBox(IDS_DATA_MISSING_TEXT)},
       false},
      {"class not registered",
       kExitStartUpFailed,
       {EngineBox(IDS_DATA_MISSING_TEXT, platform::kMbIconStop)},
       false},
      {"window not made",
       kExitStartUpFailed,
       {EngineBox(IDS_DATA_MISSING_TEXT, platform::kMbIconStop)},
       false},
  };
  for (const StartUpFailure& failure : failures) {
    const std::string name = failure.name;
    SCOPED_TRACE(name);
    SetUp();
    // Palm Desktop is laid out for every case except the one that checks its absence.
    Machine(Package(Memo("Launch=\"memo.txt\",4\n", kHandheld, kApplicationFile)),
            {{42, "Ann", "AnnS"}}, name != "no Palm Desktop");
    if (name == "COM refuses") FailNext(sim::Op::kInitializeCom);
    if (name == "module name unreadable") FailNext(sim::Op::kModulePath);
    if (name == "module name too long") World().modulePath = tooLong;
    if (name == "module name without a folder") World().modulePath = "tarnwick.exe";
    // Extracted entries are files named by their number in eight digits, so 00000001 is the
    // project.
    if (name == "project missing") World().Erase(std::string(kExtractionDirectory) + "00000001");
    if (name == "an Application file outside the engine's folder") {
      // The project is replaced by one whose Application file climbs out of the folder with
      // "..\..".
      World().AddFile(std::string(kExtractionDirectory) + "00000001",
                      ProjectText(Memo("", kHandheld, "File0=\"..\\..\\memo.txt\",0,4,0,2,0,\n")));
    }
    if (name == "users.dat unreadable") World().Erase("C:\\Palm\\users.dat");
    // This is a users.dat with a count of 0 and no records.
    if (name == "no HotSync users") WriteUsersDat(UsersDatOf({}));
    if (name == "the one user's folder unusable") WriteUsersDat(UsersDatOf({{42, "Ann", ".."}}));
    if (name == "every user's folder unusable") {
      WriteUsersDat(UsersDatOf({{42, "Ann", "NUL"}, {7, "Bo", "Bo\\K"}}));
    }
    if (name == "a relative Palm Desktop directory") {
      // Core's Path is made relative. A folder and users.dat are placed where that path would
      // resolve beside the installer, so the failure shows the relative path is refused rather
      // than resolved.
      World().registry.SetString(kPalmDesktopRoot, PalmCoreKey(), kPathValue, "Palm");
      World().AddDirectory("C:\\DOWNLOADS\\Palm");  // where the installer's folder would lead
      World().AddFile("C:\\DOWNLOADS\\Palm\\users.dat", UsersDatOf({{42, "Ann", "AnnS"}}));
    }
    if (name == "Application files not laid out") {
      World().FailOnPath(sim::Op::kCopyFile, std::string(kExtractionDirectory) + "memo.txt");
    }
    if (name == "an Application file's entry missing") {
      World().Erase(std::string(kExtractionDirectory) + "00000004");
    }
    if (name == "class not registered") FailNext(sim::Op::kRegisterWindowClass);
    if (name == "window not made") FailNext(sim::Op::kCreateMainWindow);

    // The snapshot is compared only for the cases that must write nothing.
    const Lines before = MachineState();
    EXPECT_EQ(Run({}), failure.exitCode);
    EXPECT_EQ(MessageBoxLines(), failure.messages);
    if (failure.writesNothing) {
      EXPECT_EQ(MachineState(), before);
    }
    // COM is left initialised only when the module path cannot be read; every other failure
    // uninitialises it again.
    EXPECT_EQ(World().comInitializations, failure.comStillInitialised ? 1 : 0);
    EXPECT_TRUE(World().dialogs.shown.empty());
    EXPECT_TRUE(World().dialogs.shellOpens.empty());
    TearDown();
  }
}

// ---- the pages start-up composes ----

TEST_F(EngineMainTest, StartUpComposesThePagesTheProjectAsksFor) {
  // Entries 5 and 6 hold the two sub-projects named in the container's Component lines.
  const std::map<int32_t, std::string> components = {{5, Memo("", kHandheld, kApplicationFile)},
                                                     {6, Memo("", "File1=\"tides.pdb\",2,\n", "")}};
  const std::string container =
      "Multicomp=1\nComponent1=\"memo.ini\",5,1,1\nComponent2=\"tides.ini\",6,1,0\n";
  struct Shape {
    const char* name;
    std::string project;
    std::vector<PalmUser> users;
    std::vector<uint32_t> pages;
    std::map<int32_t, std::string> texts = {};
    bool palmDesktop = true;
  };
  const std::vector<PalmUser> one = {{42, "Ann", "AnnS"}};
  const std::vector<PalmUser> two = {{42, "Ann", "AnnS"}, {7, "Bo", "BoK"}};
  const Shape shapes[] = {
      {"handheld files, one user", Memo("", kHandheld, ""), one, {IDD_WELCOME, IDD_COMPLETING}},
      {"two users", Memo("", kHandheld, ""), two, {IDD_WELCOME, IDD_USERS, IDD_COMPLETING}},
      {"two users, no handheld files",
       Memo("", "", kApplicationFile),
       two,
       {IDD_WELCOME, IDD_DESTINATION, IDD_COMPLETING}},
      {"licence",
       Memo(kLicence, kHandheld, "", kLicenceFile),
       one,
       {IDD_WELCOME, IDD_LICENCE, IDD_COMPLETING}},
      {"empty licence",
       Memo(kLicence, kHandheld, "", kLicenceFile),
       one,
       {IDD_WELCOME, IDD_COMPLETING},
       {{3, ""}}},
      {"everything",
       Memo(kLicence, kHandheld, kApplicationFile, kLicenceFile),
       two,
       {IDD_WELCOME, IDD_LICENCE, IDD_DESTINATION, IDD_USERS, IDD_COMPLETING}},
      {"components with application files",
       Memo(container, "", ""),
       two,
       {IDD_WELCOME, IDD_COMPONENTS, IDD_USERS, IDD_COMPLETING},
       components},
      // Without handheld files the users are not read: no Palm Desktop is no failure.
      {"no handheld files, no Palm Desktop",
       Memo("", "", kApplicationFile),
       one,
       {IDD_WELCOME, IDD_DESTINATION, IDD_COMPLETING},
       {},
       false},
  };
  // Every shape is left on the Welcome page with a confirmed Escape, so only the composed page
  // table differs between shapes.
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    SetUp();
    Machine(Package(shape.project, shape.texts), shape.users, shape.palmDesktop);
    EXPECT_EQ(Run(kExitAtOnce), kExitDone);
    EXPECT_EQ(Pages(), shape.pages);
    EXPECT_EQ(MessageBoxLines(), kConfirmedExit);
    EXPECT_EQ(World().dialogs.shown, (std::vector<uint32_t>{IDD_WELCOME}));
    TearDown();
  }
}

// ---- the texts ----

TEST(BackdropTextTest, TitleVersionAndTheTradeMarkSignNeverPastTheBuffer) {
  struct Case {
    std::string title, version, painted;
  };
  // These 79-character strings are long enough that title plus blank plus version must be cut.
  const std::string title79(79, 'T'), version79(79, 'V');
  // Worked numbers: 53 + 1 + 53 = 107 characters fit whole. With 79 T's and a blank (80
  // characters), only 27 characters of the version remain before the suffix.
  const Case cases[] = {
      {"Memo", "2.0", "Memo 2.0 for PalmOS\x99"},
      {"Memo", "", "Memo  for PalmOS\x99"},
      {std::string(53, 'T'), std::string(53, 'V'),  // 106 together: the most that fits whole
       std::string(53, 'T') + " " + std::string(53, 'V') + " for PalmOS\x99"},
      // Title and version cut to 107 characters with the blank, the suffix whole.
      {title79, version79, title79 + " " + std::string(27, 'V') + " for PalmOS\x99"},
  };
  for (const Case& c : cases) {
    Project project{};
    project.Title.Assign(c.title.c_str());
    project.Version.Assign(c.version.c_str());
    EXPECT_EQ(std::string(BackdropTitleOf(project).c_str()), c.painted);
    // The caption is the title plus " Setup"; the version never appears in it.
    EXPECT_EQ(std::string(MainWindowCaptionOf(project).c_str()), c.title + " Setup");
  }
}

// ---- the backdrop window, its painting and the exit path ----

TEST_F(EngineMainTest, TheBackdropIsMadePaintedAndOwnsTheWizard) {
  Machine(Package(Memo("", kHandheld, "")));
  EXPECT_EQ(Run(kExitAtOnce), kExitDone);

  const sim::MainWindows& windows = World().mainWindows;
  ASSERT_EQ(windows.classes.size(), 1u);
  EXPECT_EQ(windows.classes[0].name, "Pilot Tarnwick");
  EXPECT_EQ(windows.classes[0].style, platform::kCsHredraw | platform::kCsVredraw);
  EXPECT_EQ(windows.classes[0].iconId, 1000u);
  ASSERT_EQ(windows.created.size(), 1u);
  const sim::MainWindow& backdrop = windows.created[0];
  EXPECT_EQ(backdrop.title, "Memo Setup");
  EXPECT_EQ(backdrop.style, 0x11CC0000u);  // visible, maximised, caption, system menu, frame
  EXPECT_EQ(backdrop.showModes, (std::vector<int>{platform::kSwShowMaximized}));
  EXPECT_EQ(backdrop.updates, 1);
  EXPECT_EQ(backdrop.invalidations, (std::vector<bool>{true}));
  EXPECT_EQ(World().dialogs.commonControlInitializations, 1);
  EXPECT_EQ(World().dialogs.seen.at(0).dialogId, IDD_WELCOME);

  // The heading font at 96 dpi, and the title font of each painting.
  ASSERT_GE(World().fonts.size(), 2u);
  // Font 0 is the heading at -11, the same as HeadingFontHeight(96). Font 1 is the italic title
  // font made for the one painting.
  EXPECT_EQ(World().fonts[0].request.height, -11);
  EXPECT_EQ(World().fonts[0].faceName, "MS Sans Serif");
  EXPECT_EQ(World().fonts[1].request.height, 44);
  EXPECT_EQ(World().fonts[1].request.italic, 1u);
  EXPECT_EQ(World().fonts[1].faceName, "Times New Roman");

  // Painted by UpdateWindow. (The invalidation's paint message comes while the pages run their
  // own loops, which on the simulated Windows deliver only the pages' messages; after the
  // wizard the quit message comes first, as in the real queue.)
  const Lines painting = {
      "BeginPaint",
      "GetClientRect 0,0,1024,768",
      "CreateSolidBrush 0,130,132 -> brush 1",
      "SelectObject brush 1 (was default brush)",
      "Rectangle 0,0,1024,768 filled with brush 1",
      "SelectObject default brush (was brush 1)",
      "DeleteObject brush 1",
      "SetBkMode transparent",
      "SetTextColor 0,0,0",
      "SelectObject font 2 (was default font)",
      "DrawText \"Memo 2.0 for PalmOS\x99\" in 40,20,2000,100 format 0 with font 2 in 0,0,0",
      "SetTextColor 255,255,255",
      "DrawText \"Memo 2.0 for PalmOS\x99\" in 42,22,2002,102 format 0 with font 2 in "
      "255,255,255",
      "SelectObject default font (was font 2)",
      "DeleteObject font 2",
      "EndPaint",
  };
  EXPECT_EQ(windows.paintCalls, painting);
}

struct ExitCase {
  const char* name;
  std::string project;
  Script script;
  bool presetLaunchPath;  // as if the installation had set it before a cancel
  Lines opened;
};

TEST_F(EngineMainTest, TheLaunchFileIsOpenedOnlyAfterAWizardThatWasNotCancelled) {
  const std::string memoText = "C:\\Program Files\\Example\\Memo\\memo.txt";
  // Both finished cases press Next three times. The cancelled case presets LaunchPath and still
  // opens nothing, so it is the cancel, not an empty path, that prevents the open.
  const ExitCase cases[] = {
      {"finished with a launch file",
       Memo("Launch=\"memo.txt\",4\n", kHandheld, kApplicationFile),
       {Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT)},
       false,
       {memoText}},
      {"finished without one",
       Memo("", kHandheld, kApplicationFile),
       {Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT)},
       false,
       {}},
      {"cancelled after the launch file was set", Memo("", kHandheld, ""), kExitAtOnce, true, {}},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Machine(Package(c.project));
    if (c.presetLaunchPath) gEngine.LaunchPath.Assign(std::string(kExtractionDirectory).c_str());
    EXPECT_EQ(Run(c.script), kExitDone);
    Lines opened;
    for (const sim::ShellOpen& open : World().dialogs.shellOpens) {
      // The launch file is opened with no owner window.
      EXPECT_EQ(open.owner, nullptr);
      opened.push_back(open.file);
    }
    EXPECT_EQ(opened, c.opened);
    // COM is uninitialised again on the normal exit.
    EXPECT_EQ(World().comInitializations, 0);
    TearDown();
  }
}

}  // namespace
