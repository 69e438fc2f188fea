// Whole wizard runs on the simulated Windows: a package extracted and loaded as start-up finds
// it, the page table composed, and a scripted person going through the pages. Each run ends
// with nothing left open or allocated and a script that fitted what was on the screen.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/base/folders.h"
#include "engine/base/install_state.h"
#include "engine/base/messages.h"
#include "engine/install/installation.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/user_list.h"
#include "engine/project/project.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"
#include "engine/wizard/page_composition.h"
#include "engine/wizard/wizard_state.h"
#include "platform/sim/dialogs.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using namespace testing_support;
using sim::Answer;
using sim::Browse;
using sim::BrowseNoPath;
using sim::CancelBrowse;
using sim::CloseBox;
using sim::Deselect;
using sim::Escape;
using sim::Press;
using sim::Select;
using sim::Type;
using Script = std::vector<sim::UserAction>;
using Lines = std::vector<std::string>;
using Users = std::vector<PalmUser>;

sim::World& World() { return sim::TheWorld(); }

// The backdrop window that owns the pages.
const platform::Window kBackdrop = reinterpret_cast<platform::Window>(0xB0);

const Users kOneUser = {{42, "Ann", "AnnS"}};
const Users kTwoUsers = {{42, "Ann", "AnnS"}, {7, "Bo", "BoK"}};
const Users kThreeUsers = {{42, "Ann", "AnnS"}, {7, "Bo", "BoK"}, {9, "Cy", "CyL"}};

const std::string kExtraction = kExtractionDirectory;
const std::string kDefaultFolder = "C:\\Program Files\\Example\\Memo";
const std::string kUninstallEntry = std::string(kUninstallKey) + "\\Memo 2.0 for PalmOS";
const std::string kLicenceText = "Use it kindly.\r\nShare it freely.";

// ---- projects: sections as blocks of lines ----

struct ProjectText {
  std::string project;  // [Project] keys after Title, Version and Company
  std::string palm;
  std::string application;
  std::string system;
  std::string conduit;
};

std::string ProjectFile(const std::string& title, const ProjectText& text) {
  return "[Project]\nTitle=" + title + "\nVersion=2.0\nCompany=Example\n" + text.project +
         "[Palm]\n" + text.palm + "[Application]\nFolder0=\"\",\nFolder1=\"Docs\",\n" +
         text.application + "[System]\nFolder0=\"\",\n" + text.system +
         "[Conduit]\nFolder0=\"\",\n" + text.conduit;
}

const char kHandheld[] = "File1=\"memo.prc\",2,\n";
const char kApplicationFile[] = "File0=\"memo.txt\",0,4,0,2,0,\n";
// A licence among the System files, so it brings no Destination page with it.
const ProjectText kLicenceOnly{"EULA=1,0\n", kHandheld, "", "File0=\"licence.txt\",0,3,0,2,0,\n",
                               ""};

// The package: the project as entry 1, a few bytes for every other entry, the licence text
// as entry 3; entries given as text (sub-project files, an empty licence) in their place.
std::map<int32_t, Bytes> Entries(const std::string& project,
                                 const std::map<int32_t, std::string>& textEntries = {}) {
  std::map<int32_t, Bytes> entries;
  entries[1] = testing_support::ProjectText(project);
  for (int32_t entry = 2; entry <= 12; ++entry) {
    entries[entry] = Bytes{'e', static_cast<uint8_t>('0' + entry % 10)};
  }
  entries[3] = Bytes(kLicenceText.begin(), kLicenceText.end());
  for (const auto& [entry, text] : textEntries) entries[entry] = testing_support::ProjectText(text);
  return entries;
}

// ---- what the person saw ----

std::string PageName(uint32_t dialogId) {
  switch (dialogId) {
    case IDD_WELCOME:
      return "Welcome";
    case IDD_LICENCE:
      return "Licence";
    case IDD_USERS:
      return "Users";
    case IDD_COMPLETING:
      return "Completing";
    case IDD_COMPONENTS:
      return "Components";
    case IDD_DESTINATION:
      return "Destination";
  }
  return std::to_string(dialogId);
}

std::string ButtonState(const sim::SeenControl* button) {
  if (button == nullptr) return "missing";
  if (!button->visible) return "hidden";
  return button->enabled ? "on" : "off";
}

// A page in one line: its name, Next's text, and Back's state.
std::string Look(const sim::SeenPage& page) {
  const sim::SeenControl* next = page.Control(IDC_NEXT);
  return PageName(page.dialogId) + " | " + (next != nullptr ? next->text : "?") + " | Back " +
         ButtonState(page.Control(IDC_BACK));
}

// The pages in the order they came up: the first look at each. (No script here ends a page
// with a code that makes the same page again.)
std::vector<sim::SeenPage> FirstLooks() {
  std::vector<sim::SeenPage> looks;
  const sim::SeenPage* previous = nullptr;
  for (const sim::SeenPage& page : World().dialogs.seen) {
    if (previous == nullptr || page.dialogId != previous->dialogId) looks.push_back(page);
    previous = &page;
  }
  return looks;
}

Lines LookLines() {
  Lines lines;
  for (const sim::SeenPage& page : FirstLooks()) lines.push_back(Look(page));
  return lines;
}

// The page just before the person's nth action on a page (0-based). Answers to message
// boxes and choices in the folder browser are made in those windows, so they are not counted.
const sim::SeenPage& Before(size_t action) { return World().dialogs.seen.at(action); }

// Every page made, in order.
std::vector<uint32_t> Shown() { return World().dialogs.shown; }

std::string Text(const sim::SeenPage& page, int id) {
  const sim::SeenControl* control = page.Control(id);
  return control != nullptr ? control->text : "<no control>";
}

Lines ListItems(const sim::SeenPage& page, int id) {
  const sim::SeenControl* control = page.Control(id);
  return control != nullptr ? control->items : Lines{};
}

std::vector<bool> ListSelection(const sim::SeenPage& page, int id) {
  const sim::SeenControl* control = page.Control(id);
  return control != nullptr ? control->selected : std::vector<bool>{};
}

// Next, Select All, Clear All on the Users page.
std::string UsersButtons(const sim::SeenPage& page) {
  return "Next " + ButtonState(page.Control(IDC_NEXT)) + ", Select All " +
         ButtonState(page.Control(IDC_SELECT_ALL)) + ", Clear All " +
         ButtonState(page.Control(IDC_CLEAR_ALL));
}

Lines MessageBoxTexts() {
  Lines texts;
  for (const sim::MessageBoxRecord& box : World().messageBoxes) texts.push_back(box.text);
  return texts;
}

bool StagedFor(const std::string& directory) {
  return World().Exists(std::string(kPalmDirectory) + "\\" + directory + "\\Install\\memo.prc");
}

bool Installed() {
  return World().registry.FindKey(platform::kLocalMachine, kUninstallEntry) != nullptr;
}

// Parameter rows print as their names.
template <typename Row>
requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// ---- the run ----

class WizardTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetEngineWorld();
    platform::InitializeCom();
    gEngine.HeadingFont = CreateBoldFont(-11, true);
  }

  void TearDown() override {
    EXPECT_EQ(World().dialogs.failure, "");
    EXPECT_TRUE(World().dialogs.script.empty()) << "the wizard ended before the script did";
    ReleaseLoadedPackage();
    EXPECT_EQ(World().OpenHandleCount(), 0u);
    EXPECT_EQ(World().registry.OpenKeyCount(), 0u);
    EXPECT_EQ(World().LiveAllocationCount(), 0u);
    EXPECT_TRUE(World().shellLinks.empty());
  }

  // The machine laid out, the package extracted and loaded, the Application files placed in
  // the engine's directory and the pages composed, as start-up does.
  static void StartUp(const std::map<int32_t, Bytes>& entries, const Users& users = kOneUser,
                      bool placeApplicationFiles = true) {
    LayOutMachine(users);
    ExtractPackage(entries);
    ASSERT_TRUE(LoadExtractedPackage());
    if (placeApplicationFiles) {
      ASSERT_TRUE(StartUpPass());
    }
    ComposePageTable();
  }

  static int Run(const Script& script) {
    World().dialogs.script.assign(script.begin(), script.end());
    return RunWizard(kBackdrop);
  }
};

// ---- the pages the composition gives, and how each reads ----

struct Sequence {
  const char* name;
  ProjectText project;
  Users users;
  Script script;
  Lines looks;
  std::map<int32_t, std::string> textEntries = {};
};

class WizardSequence : public WizardTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(WizardSequence, ShowsThePagesInOrderWithTheirButtons) {
  const Sequence& sequence = GetParam();
  StartUp(Entries(ProjectFile("Memo", sequence.project), sequence.textEntries), sequence.users);
  EXPECT_EQ(Run(sequence.script), 1);
  EXPECT_EQ(LookLines(), sequence.looks);
  for (const sim::SeenPage& page : World().dialogs.seen) {
    EXPECT_EQ(page.caption, "Memo installation") << Look(page);
  }
  for (const sim::SeenPage& page : FirstLooks()) {
    // The Licence page gives the focus to the button the person has to press next.
    if (page.dialogId != IDD_LICENCE) {
      EXPECT_EQ(page.focus, IDC_NEXT) << Look(page);
    }
  }
  // The work was done when the Completing page came up: the bar at its end, the installation
  // registered, the handheld file staged.
  const std::vector<sim::SeenPage> looks = FirstLooks();
  ASSERT_FALSE(looks.empty());
  const sim::SeenPage& completing = looks.back();
  ASSERT_EQ(completing.dialogId, IDD_COMPLETING);
  ASSERT_NE(completing.Control(IDC_PROGRESS), nullptr);
  EXPECT_EQ(completing.Control(IDC_PROGRESS)->progress, 100);
  EXPECT_TRUE(Installed());
  EXPECT_EQ(StagedFor("AnnS"), !sequence.project.palm.empty());
  EXPECT_FALSE(gEngine.InstallationCancelled);
  EXPECT_TRUE(World().messageBoxes.empty());
}

// Component projects: Planner with application files and a handheld file, Tides with a
// handheld file only.
const std::map<int32_t, std::string> kComponents = {
    {5, ProjectFile("Planner", {"", kHandheld, kApplicationFile, "", ""})},
    {6, ProjectFile("Tides", {"", "File1=\"tides.pdb\",7,\n", "", "", ""})}};
std::string Container(bool plannerSelected, bool tidesSelected) {
  return std::string("Multicomp=1\nComponent1=\"planner.ini\",5,1,") +
         (plannerSelected ? "1" : "0") + "\nComponent2=\"tides.ini\",6,1," +
         (tidesSelected ? "1" : "0") + "\n";
}

const Script kNextNext = {Press(IDC_NEXT), Press(IDC_NEXT)};
const Script kNextThrice = {Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT)};

INSTANTIATE_TEST_SUITE_P(
    Composition, WizardSequence,
    ::testing::Values(
        Sequence{"WelcomeAndCompleting",
                 {"", kHandheld, "", "", ""},
                 kOneUser,
                 kNextNext,
                 {"Welcome | Install | Back off", "Completing | Finish | Back hidden"}},
        Sequence{"Licence",
                 kLicenceOnly,
                 kOneUser,
                 {Press(IDC_NEXT), Press(IDC_ACCEPT), Press(IDC_NEXT), Press(IDC_NEXT)},
                 {"Welcome | &Next > | Back off", "Licence | Install | Back on",
                  "Completing | Finish | Back hidden"}},
        Sequence{"Users",
                 {"", kHandheld, "", "", ""},
                 kTwoUsers,
                 kNextThrice,
                 {"Welcome | &Next > | Back off", "Users | Install | Back on",
                  "Completing | Finish | Back hidden"}},
        Sequence{"OneUserNoUsersPage",
                 {"", kHandheld, kApplicationFile, "", ""},
                 kOneUser,
                 kNextThrice,
                 {"Welcome | &Next > | Back off", "Destination | Install | Back on",
                  "Completing | Finish | Back hidden"}},
        Sequence{"DestinationWithoutHandheldFiles",
                 {"", "", kApplicationFile, "", ""},
                 kTwoUsers,
                 kNextThrice,
                 {"Welcome | &Next > | Back off", "Destination | Install | Back on",
                  "Completing | Finish | Back hidden"}},
        Sequence{"EmptyLicenceFile",
                 kLicenceOnly,
                 kOneUser,
                 kNextNext,
                 {"Welcome | Install | Back off", "Completing | Finish | Back hidden"},
                 {{3, ""}}},
        Sequence{"ComponentsWithoutApplicationFiles",
                 {Container(false, true), "", "", "", ""},
                 kOneUser,
                 kNextThrice,
                 {"Welcome | &Next > | Back off", "Components | Install | Back on",
                  "Completing | Finish | Back hidden"},
                 kComponents},
        Sequence{
            "Everything",
            {"EULA=1,0\n", kHandheld, kApplicationFile, "File0=\"licence.txt\",0,3,0,2,0,\n", ""},
            kTwoUsers,
            {Press(IDC_NEXT), Press(IDC_ACCEPT), Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT),
             Press(IDC_NEXT)},
            {"Welcome | &Next > | Back off", "Licence | Next > | Back on",
             "Destination | &Next > | Back on", "Users | Install | Back on",
             "Completing | Finish | Back hidden"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the Licence page ----

TEST_F(WizardTest, LicenceAcceptanceSurvivesGoingBack) {
  StartUp(Entries(ProjectFile("Memo", kLicenceOnly)));
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_ACCEPT), Press(IDC_BACK), Press(IDC_NEXT),
                 Press(IDC_NEXT), Press(IDC_NEXT)}),
            1);
  const sim::SeenPage& fresh = Before(1);
  ASSERT_EQ(fresh.dialogId, IDD_LICENCE);
  EXPECT_EQ(Text(fresh, IDC_LICENCE_TEXT), kLicenceText);
  EXPECT_EQ(ButtonState(fresh.Control(IDC_NEXT)), "off");
  EXPECT_EQ(ButtonState(fresh.Control(IDC_ACCEPT)), "on");
  EXPECT_EQ(fresh.focus, IDC_ACCEPT);
  for (size_t action : {2u, 4u}) {  // just accepted, and shown again after Back
    const sim::SeenPage& accepted = Before(action);
    ASSERT_EQ(accepted.dialogId, IDD_LICENCE) << action;
    EXPECT_EQ(ButtonState(accepted.Control(IDC_NEXT)), "on") << action;
    EXPECT_EQ(ButtonState(accepted.Control(IDC_ACCEPT)), "off") << action;
    EXPECT_EQ(accepted.focus, IDC_NEXT) << action;
    EXPECT_EQ(Text(accepted, IDC_LICENCE_TEXT), kLicenceText) << action;
  }
  EXPECT_EQ(Before(3).dialogId, IDD_WELCOME);
  EXPECT_TRUE(gWizard.LicenceAccepted);
}

// A licence file that opens but cannot be read leaves the text empty; it can still be
// accepted, and the block read into is given back.
TEST_F(WizardTest, UnreadableLicenceLeavesTheTextEmpty) {
  StartUp(Entries(ProjectFile("Memo", kLicenceOnly)));
  World().FailOnPath(sim::Op::kReadBytes, kExtraction + "00000003");
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_ACCEPT), Press(IDC_NEXT), Press(IDC_NEXT)}), 1);
  EXPECT_EQ(Text(Before(1), IDC_LICENCE_TEXT), "");
  EXPECT_TRUE(Installed());
}

// A licence of 4 GiB less a byte: its block and terminator would not fit in 32 bits, and
// no block is asked for.
TEST_F(WizardTest, ALicenceTooLargeForItsTerminatorIsNotRead) {
  StartUp(Entries(ProjectFile("Memo", kLicenceOnly)));
  sim::FileRecord* licence = World().Find(kExtraction + "00000003");
  ASSERT_NE(licence, nullptr);
  licence->sizeBeyondData = UINT32_MAX - licence->data.size();
  const int blocks = World().CallCount(sim::Op::kAllocateZeroedBlock);
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_ACCEPT), Press(IDC_NEXT), Press(IDC_NEXT)}), 1);
  EXPECT_EQ(Text(Before(1), IDC_LICENCE_TEXT), "");
  EXPECT_EQ(World().CallCount(sim::Op::kAllocateZeroedBlock), blocks);
}

// ---- the Users page ----

// The Users page of Ann, Bo and Cy as it looked just before an action.
struct UsersLook {
  size_t before;
  std::vector<bool> selection;
  std::string buttons;
};

template <size_t N>
void ExpectUsersPages(const UsersLook (&looks)[N]) {
  for (const UsersLook& look : looks) {
    const sim::SeenPage& page = Before(look.before);
    ASSERT_EQ(page.dialogId, IDD_USERS) << look.before;
    EXPECT_EQ(ListItems(page, IDC_USER_LIST), (Lines{"Ann", "Bo", "Cy"})) << look.before;
    EXPECT_EQ(ListSelection(page, IDC_USER_LIST), look.selection) << look.before;
    EXPECT_EQ(UsersButtons(page), look.buttons) << look.before;
  }
}

TEST_F(WizardTest, UsersButtonsFollowTheSelection) {
  StartUp(Entries(ProjectFile("Memo", {"", kHandheld, "", "", ""})), kThreeUsers);
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_CLEAR_ALL), Select(IDC_USER_LIST, 1),
                 Press(IDC_SELECT_ALL), Deselect(IDC_USER_LIST, 0), Press(IDC_BACK),
                 Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT)}),
            1);
  const UsersLook steps[] = {
      {1, {true, true, true}, "Next on, Select All off, Clear All on"},
      {2, {false, false, false}, "Next off, Select All on, Clear All off"},  // Clear All
      {3, {false, true, false}, "Next on, Select All on, Clear All on"},     // a click on Bo
      {4, {true, true, true}, "Next on, Select All off, Clear All on"},      // Select All
      {5, {false, true, true}, "Next on, Select All on, Clear All on"},      // Ann clicked off
      {7, {false, true, true}, "Next on, Select All on, Clear All on"},      // back again
  };
  ExpectUsersPages(steps);
  EXPECT_FALSE(StagedFor("AnnS"));
  EXPECT_TRUE(StagedFor("BoK"));
  EXPECT_TRUE(StagedFor("CyL"));
}

// A user whose Palm Desktop folder the user list could not use is shown, but a click on it
// is undone and Select All passes it over: no staging is ever tried for it.
TEST_F(WizardTest, AnUnusableUserIsListedButCannotBeChosen) {
  StartUp(Entries(ProjectFile("Memo", {"", kHandheld, "", "", ""})),
          {{42, "Ann", "AnnS"}, {7, "Bo", "FolderTooLong"}, {9, "Cy", "CyL"}});
  ASSERT_FALSE(IsUsableUser(gUserList.users[1]));
  EXPECT_EQ(Run({Press(IDC_NEXT), Select(IDC_USER_LIST, 1), Press(IDC_CLEAR_ALL),
                 Press(IDC_SELECT_ALL), Press(IDC_NEXT), Press(IDC_NEXT)}),
            1);
  const UsersLook steps[] = {
      {1, {true, false, true}, "Next on, Select All off, Clear All on"},
      {2, {true, false, true}, "Next on, Select All off, Clear All on"},     // Bo clicked
      {3, {false, false, false}, "Next off, Select All on, Clear All off"},  // Clear All
      {4, {true, false, true}, "Next on, Select All off, Clear All on"},     // Select All
  };
  ExpectUsersPages(steps);
  EXPECT_EQ(gUserList.users[1].selected, 0);
  EXPECT_TRUE(StagedFor("AnnS"));
  EXPECT_TRUE(StagedFor("CyL"));
  EXPECT_TRUE(World().messageBoxes.empty());
  EXPECT_FALSE(gEngine.InstallationCancelled);
}

// ---- the Components and Destination pages ----

TEST_F(WizardTest, ComponentsPutTheDestinationPageInAndTakeItOut) {
  StartUp(Entries(ProjectFile("Memo", {Container(true, false), "", "", "", ""}), kComponents));
  EXPECT_EQ(Run({Press(IDC_NEXT),                          // 0 Welcome
                 Press(IDC_NEXT),                          // 1 Components: Planner chosen
                 Type(IDC_DESTINATION, "C:\\Apps\\Memo"),  // 2 Destination
                 Press(IDC_BACK),                          // 3
                 Press(IDC_NEXT),                          // 4 Components
                 Press(IDC_BACK),                          // 5 Destination, typed text kept
                 Deselect(IDC_COMPONENT_LIST, 0),          // 6 Components: nothing chosen
                 Select(IDC_COMPONENT_LIST, 1),            // 7 Tides chosen
                 Press(IDC_NEXT),                          // 8 straight to Completing
                 Press(IDC_NEXT)}),                        // 9 Finish
            1);
  EXPECT_EQ(LookLines(), (Lines{"Welcome | &Next > | Back off", "Components | Install | Back on",
                                "Destination | Install | Back on", "Components | &Next > | Back on",
                                "Destination | Install | Back on", "Components | &Next > | Back on",
                                "Completing | Finish | Back hidden"}));
  EXPECT_EQ(ListItems(Before(1), IDC_COMPONENT_LIST), (Lines{"Planner", "Tides"}));
  EXPECT_EQ(ListSelection(Before(1), IDC_COMPONENT_LIST), (std::vector<bool>{true, false}));
  EXPECT_EQ(Text(Before(2), IDC_DESTINATION), kDefaultFolder);
  EXPECT_EQ(Text(Before(5), IDC_DESTINATION), "C:\\Apps\\Memo");
  EXPECT_EQ(ButtonState(Before(7).Control(IDC_NEXT)), "off");
  EXPECT_EQ(ButtonState(Before(8).Control(IDC_NEXT)), "on");
  EXPECT_EQ(RootProject.Components.items[0].Selected, 0);
  EXPECT_EQ(RootProject.Components.items[1].Selected, 1);
  EXPECT_EQ(gWizard.PageCount, 3);
  EXPECT_EQ(gWizard.PageTable[2].dialogId, IDD_COMPLETING);
  EXPECT_TRUE(World().Exists("C:\\Palm\\AnnS\\Install\\tides.pdb"));
  EXPECT_FALSE(StagedFor("AnnS"));
}

// Back on the Components page keeps what the person chose, even with nothing chosen.
TEST_F(WizardTest, ComponentsBackStoresAClearedChoice) {
  StartUp(Entries(ProjectFile("Memo", {Container(true, true), "", "", "", ""}), kComponents));
  EXPECT_EQ(Run({Press(IDC_NEXT), Deselect(IDC_COMPONENT_LIST, 0), Deselect(IDC_COMPONENT_LIST, 1),
                 Press(IDC_BACK), Press(IDC_NEXT), Press(IDC_EXIT), Answer(platform::kIdYes)}),
            0);
  ASSERT_EQ(Before(5).dialogId, IDD_COMPONENTS);
  EXPECT_EQ(ListSelection(Before(5), IDC_COMPONENT_LIST), (std::vector<bool>{false, false}));
  EXPECT_EQ(ButtonState(Before(5).Control(IDC_NEXT)), "off");
  EXPECT_EQ(RootProject.Components.items[0].Selected, 0);
  EXPECT_EQ(RootProject.Components.items[1].Selected, 0);
}

TEST_F(WizardTest, BrowseReplacesTheFolderOrLeavesIt) {
  StartUp(Entries(ProjectFile("Memo", {"", "", kApplicationFile, "", ""})));
  EXPECT_EQ(Run({Press(IDC_NEXT),                                    // 0 Welcome
                 Press(IDC_BROWSE), Browse("C:\\Tools\\Memo"),       // 1, 2
                 Press(IDC_BROWSE), CancelBrowse(),                  // 3, 4
                 Press(IDC_BROWSE), BrowseNoPath("Entire Network"),  // 5, 6
                 Type(IDC_DESTINATION, "C:\\Tools\\Memo"),           // 7
                 Press(IDC_NEXT), Press(IDC_NEXT)}),
            1);
  const std::vector<sim::BrowseRequest>& browses = World().dialogs.browses;
  ASSERT_EQ(browses.size(), 3u);
  EXPECT_EQ(browses[0].title, "Please select a destination folder");
  EXPECT_EQ(browses[0].preselected, kDefaultFolder);
  EXPECT_EQ(browses[1].preselected, "C:\\Tools\\Memo");
  EXPECT_FALSE(browses[1].chosen);
  EXPECT_EQ(browses[2].preselected, "C:\\Tools\\Memo");
  EXPECT_EQ(Text(Before(2), IDC_DESTINATION), "C:\\Tools\\Memo");  // chosen
  EXPECT_EQ(Text(Before(3), IDC_DESTINATION), "C:\\Tools\\Memo");  // cancelled
  EXPECT_EQ(Text(Before(4), IDC_DESTINATION), "Entire Network");   // no path: its name
  EXPECT_STREQ(gEngine.MainDestination.c_str(), "C:\\Tools\\Memo");
  EXPECT_TRUE(World().Exists("C:\\Tools\\Memo\\memo.txt"));
}

// A folder that cannot take the installation is refused on Next, with the reason, and the
// page stays until one that can is typed; nothing was written before.
TEST_F(WizardTest, TheDestinationPageStaysUntilTheFolderCanTakeTheInstallation) {
  StartUp(Entries(ProjectFile("Memo", {"", kHandheld, kApplicationFile, "", ""})), kTwoUsers);
  World().AddDirectory("C:\\Other\\Product");
  World().AddFile("C:\\Other\\Product\\install.log", {'A', 'p', 'p', 'l', 'i', 'c', 'a', 't', 'i',
                                                      'o', 'n', ':', ' ', 'X', '\r', '\n'});
  EXPECT_EQ(
      Run({Press(IDC_NEXT), Type(IDC_DESTINATION, "Tools\\Memo"), Press(IDC_NEXT),
           Answer(platform::kIdOk), Type(IDC_DESTINATION, "C:\\Tools\\Memo "), Press(IDC_NEXT),
           Answer(platform::kIdOk), Type(IDC_DESTINATION, "Q:\\Memo"), Press(IDC_NEXT),
           Answer(platform::kIdOk), Type(IDC_DESTINATION, "C:\\Other\\Product"), Press(IDC_NEXT),
           Answer(platform::kIdOk), Type(IDC_DESTINATION, "C:\\Tools\\Memo"), Press(IDC_NEXT),
           Press(IDC_NEXT), Press(IDC_NEXT)}),
      1);
  EXPECT_EQ(MessageBoxTexts(), (Lines{IDS_DESTINATION_UNUSABLE_TEXT, IDS_DESTINATION_UNUSABLE_TEXT,
                                      IDS_DESTINATION_UNUSABLE_TEXT, IDS_DESTINATION_TAKEN_TEXT}));
  for (const sim::MessageBoxRecord& box : World().messageBoxes) {
    EXPECT_EQ(box.style, platform::kMbOk | platform::kMbIconStop);
  }
  // What the person saw before each action on a page (answers to message boxes aside).
  for (size_t action : {1u, 3u, 5u, 7u, 9u}) EXPECT_EQ(Before(action).dialogId, IDD_DESTINATION);
  EXPECT_EQ(Before(11).dialogId, IDD_USERS);
  EXPECT_STREQ(gEngine.MainDestination.c_str(), "C:\\Tools\\Memo");
  EXPECT_TRUE(World().Exists("C:\\Tools\\Memo\\memo.txt"));
  EXPECT_EQ(FileText("C:\\Other\\Product\\install.log"), "Application: X\r\n");
}

// Without a Destination page the Completing page asks the same before anything is written:
// the default folder holding another product's installation ends the wizard untouched.
TEST_F(WizardTest, TheCompletingPageWritesNothingIntoAnotherProductsFolder) {
  StartUp(Entries(ProjectFile("Memo", {"", kHandheld, "", "", ""})));
  const std::string script = kDefaultFolder + "\\install.log";
  World().AddDirectory(kDefaultFolder);
  World().AddFile(
      script, {'A', 'p', 'p', 'l', 'i', 'c', 'a', 't', 'i', 'o', 'n', ':', ' ', 'X', '\r', '\n'});
  EXPECT_EQ(Run({Press(IDC_NEXT), Answer(platform::kIdOk)}), 0);
  EXPECT_EQ(MessageBoxTexts(), (Lines{IDS_DESTINATION_TAKEN_TEXT}));
  EXPECT_EQ(Shown(), (std::vector<uint32_t>{IDD_WELCOME, IDD_COMPLETING}));
  EXPECT_TRUE(gEngine.InstallationCancelled);
  EXPECT_FALSE(StagedFor("AnnS"));
  EXPECT_EQ(FileText(script), "Application: X\r\n");
}

// ---- Exit ----

struct ExitCase {
  const char* name;
  ProjectText project;
  Users users;
  Script toReach;
  uint32_t page;
  sim::UserAction exit;
};

class WizardExit : public WizardTest, public ::testing::WithParamInterface<ExitCase> {};

// No keeps the page; Yes ends the wizard as cancelled, before anything was installed.
TEST_P(WizardExit, AsksAndCancelsOnlyOnYes) {
  const ExitCase& c = GetParam();
  StartUp(Entries(ProjectFile("Memo", c.project), kComponents), c.users);
  Script script = c.toReach;
  for (int answer : {platform::kIdNo, platform::kIdYes}) {
    script.push_back(c.exit);
    script.push_back(Answer(answer));
  }
  EXPECT_EQ(Run(script), 0);
  EXPECT_TRUE(gEngine.InstallationCancelled);
  // The page is there for the first Exit, and again, after the No, for the second.
  const size_t reached = c.toReach.size();
  ASSERT_EQ(World().dialogs.seen.size(), reached + 2);
  EXPECT_EQ(Before(reached).dialogId, c.page);
  EXPECT_EQ(Before(reached + 1).dialogId, c.page);
  ASSERT_EQ(World().messageBoxes.size(), 2u);
  for (const sim::MessageBoxRecord& box : World().messageBoxes) {
    EXPECT_EQ(box.text, IDS_CONFIRM_CANCEL_TEXT);
    EXPECT_EQ(box.caption, "Tarnwick");
    EXPECT_EQ(box.style, platform::kMbYesNo | platform::kMbIconQuestion);
  }
  EXPECT_FALSE(Installed());
  EXPECT_FALSE(StagedFor("AnnS"));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WizardExit,
    ::testing::Values(
        ExitCase{
            "Welcome", {"", kHandheld, "", "", ""}, kOneUser, {}, IDD_WELCOME, Press(IDC_EXIT)},
        ExitCase{"WelcomeEscape", {"", kHandheld, "", "", ""}, kOneUser, {}, IDD_WELCOME, Escape()},
        ExitCase{
            "LicenceCloseBox", kLicenceOnly, kOneUser, {Press(IDC_NEXT)}, IDD_LICENCE, CloseBox()},
        ExitCase{"LicenceAccepted",
                 kLicenceOnly,
                 kOneUser,
                 {Press(IDC_NEXT), Press(IDC_ACCEPT)},
                 IDD_LICENCE,
                 Press(IDC_EXIT)},
        ExitCase{"Users",
                 {"", kHandheld, "", "", ""},
                 kTwoUsers,
                 {Press(IDC_NEXT)},
                 IDD_USERS,
                 Press(IDC_EXIT)},
        ExitCase{"Components",
                 {Container(true, false), "", "", "", ""},
                 kOneUser,
                 {Press(IDC_NEXT)},
                 IDD_COMPONENTS,
                 Press(IDC_EXIT)},
        ExitCase{"Destination",
                 {"", kHandheld, kApplicationFile, "", ""},
                 kOneUser,
                 {Press(IDC_NEXT)},
                 IDD_DESTINATION,
                 Escape()}),
    [](const auto& info) { return std::string(info.param.name); });

// The platform operations that make a page and set it up (the dialog, its caption, its place
// and its controls): all a program may call between the person's Install and the Completing
// page on the screen.
bool MakesOrSetsUpAPage(sim::Op op) {
  using sim::Op;
  for (Op page : {Op::kEndModalDialog, Op::kRunModalDialog, Op::kDialogControl, Op::kSetControlText,
                  Op::kSetWindowTitle, Op::kReadWindowText, Op::kSendToWindow, Op::kPostToWindow,
                  Op::kLoadStringResource, Op::kWindowRect, Op::kMoveWindow}) {
    if (op == page) return true;
  }
  return false;
}

// The operations, other than making and setting up pages, called between two paintings.
Lines CallsBetween(const sim::Painting& before, const sim::Painting& after) {
  Lines calls;
  for (int op = 0; op < static_cast<int>(sim::Op::kCount); ++op) {
    if (before.callCounts[op] != after.callCounts[op] && !MakesOrSetsUpAPage(sim::Op(op))) {
      calls.push_back(sim::OpName(sim::Op(op)));
    }
  }
  return calls;
}

// The Completing page is on the screen, painted, before its work makes a single call, so the
// person watches the work (and any message it brings) over the page; the bar then moves with
// each step: each chosen user's staging, the desktop installation, the handheld copies.
TEST_F(WizardTest, CompletingPageIsPaintedBeforeTheWorkAndItsBarFollowsTheSteps) {
  StartUp(Entries(ProjectFile("Memo", {"", kHandheld, kApplicationFile, "", ""})), kThreeUsers);
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT)}), 1);
  const std::vector<sim::Painting>& paintings = World().dialogs.paintings;
  ASSERT_EQ(paintings.size(), 4u);
  const sim::Painting& users = paintings[2];
  const sim::Painting& completing = paintings[3];
  ASSERT_EQ(users.page.dialogId, IDD_USERS);
  ASSERT_EQ(completing.page.dialogId, IDD_COMPLETING);
  EXPECT_EQ(CallsBetween(users, completing), Lines{});
  ASSERT_NE(completing.page.Control(IDC_PROGRESS), nullptr);
  EXPECT_EQ(completing.page.Control(IDC_PROGRESS)->progressSteps, std::vector<int>{});
  // Finish waits for the work, and is there to press once it is done.
  EXPECT_EQ(ButtonState(completing.page.Control(IDC_NEXT)), "off");
  EXPECT_EQ(ButtonState(Before(3).Control(IDC_NEXT)), "on");
  const sim::SeenControl* bar = Before(3).Control(IDC_PROGRESS);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->progressSteps, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_TRUE(Installed());
  EXPECT_TRUE(StagedFor("CyL"));
}

// Escape still works on the Completing page, whose Exit is hidden: the installation is done
// by then, but a Yes keeps the engine from opening the launch file.
TEST_F(WizardTest, EscapeOnTheCompletingPageCancelsAfterTheWork) {
  StartUp(Entries(
      ProjectFile("Memo", {"Launch=\"memo.txt\",4\n", kHandheld, kApplicationFile, "", ""})));
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_NEXT), Escape(), Answer(platform::kIdNo), Escape(),
                 Answer(platform::kIdYes)}),
            0);
  const sim::SeenPage& completing = Before(2);
  ASSERT_EQ(completing.dialogId, IDD_COMPLETING);
  EXPECT_EQ(ButtonState(completing.Control(IDC_EXIT)), "hidden");
  EXPECT_EQ(Before(3).dialogId, IDD_COMPLETING);  // after the No
  EXPECT_TRUE(Installed());
  EXPECT_EQ(std::string(gEngine.LaunchPath.c_str()), kDefaultFolder + "\\memo.txt");
  EXPECT_TRUE(gEngine.InstallationCancelled);
}

// ---- the Completing page's failures ----

TEST_F(WizardTest, StagingFailingForTheFirstUserEndsTheWizard) {
  StartUp(Entries(ProjectFile("Memo", {"", kHandheld, kApplicationFile, "", ""})), kTwoUsers);
  World().FailOnPath(sim::Op::kCopyFile, "C:\\Palm\\AnnS\\Install\\memo.prc");
  EXPECT_EQ(Run({Press(IDC_NEXT), Press(IDC_NEXT), Press(IDC_NEXT), Answer(platform::kIdOk)}), 0);
  ASSERT_EQ(MessageBoxTexts(), (Lines{IDS_INSTALL_FAILED_TEXT}));
  EXPECT_EQ(World().messageBoxes[0].style, platform::kMbOk | platform::kMbIconStop);
  EXPECT_TRUE(gEngine.InstallationCancelled);
  EXPECT_FALSE(StagedFor("BoK"));
  EXPECT_FALSE(Installed());
  EXPECT_FALSE(World().Exists(kDefaultFolder));
  EXPECT_EQ(Shown(),
            (std::vector<uint32_t>{IDD_WELCOME, IDD_DESTINATION, IDD_USERS, IDD_COMPLETING}));
}

// A desktop installation that stops half-way is a failure, not "Congratulations!": the same
// message as a failed staging, the wizard ended as cancelled.
struct DesktopFailure {
  const char* name;
  ProjectText project;
  Script script;  // up to the Completing page, then the answers to its message boxes
  Lines messages;
};

class WizardDesktopFailure : public WizardTest,
                             public ::testing::WithParamInterface<DesktopFailure> {};

TEST_P(WizardDesktopFailure, EndsTheWizardWithTheErrorMessage) {
  const DesktopFailure& c = GetParam();
  StartUp(Entries(ProjectFile("Memo", c.project)));
  World().FailOnPath(sim::Op::kCopyFile, kDefaultFolder + "\\memo.txt");
  RunPalmDesktop();
  EXPECT_EQ(Run(c.script), 0);
  ASSERT_EQ(MessageBoxTexts(), c.messages);
  EXPECT_EQ(World().messageBoxes.back().style, platform::kMbOk | platform::kMbIconStop);
  EXPECT_TRUE(gEngine.InstallationCancelled);
  EXPECT_TRUE(StagedFor("AnnS"));  // staging came first
  EXPECT_FALSE(Installed());
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().back(), IDD_COMPLETING);
}

const char kConduit[] =
    "File0=\"memosync.dll\",0,5,1,2,0,\"\",1684628340,\"\",\"\",\"\",0,\"\",\"\",0,\"\",\n";

INSTANTIATE_TEST_SUITE_P(
    Completing, WizardDesktopFailure,
    ::testing::Values(DesktopFailure{"CopyFails",
                                     {"", kHandheld, kApplicationFile, "", ""},
                                     {Press(IDC_NEXT), Press(IDC_NEXT), Answer(platform::kIdOk)},
                                     {IDS_INSTALL_FAILED_TEXT}},
                      DesktopFailure{
                          "CancelAtThePalmDesktopPrompt",
                          {"", kHandheld, "", "", kConduit},
                          {Press(IDC_NEXT), Answer(platform::kIdCancel), Answer(platform::kIdOk)},
                          {kCloseDesktopForInstallText, IDS_INSTALL_FAILED_TEXT}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the Welcome page's Info button ----

struct InfoCase {
  const char* name;
  ProjectText project;
  bool infoShown;
  Lines opened;
};

class WizardInfo : public WizardTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(WizardInfo, OpensTheReadmeCopyInTheEnginesDirectory) {
  const InfoCase& c = GetParam();
  StartUp(Entries(ProjectFile("Memo", c.project)));
  Script script = {Press(IDC_EXIT), Answer(platform::kIdYes)};
  if (c.infoShown) script.insert(script.begin(), Press(IDC_INFO));
  Run(script);
  const sim::SeenPage& welcome = Before(0);
  const std::string state = c.infoShown ? "on" : "hidden";
  EXPECT_EQ(ButtonState(welcome.Control(IDC_INFO)), state);
  EXPECT_EQ(ButtonState(welcome.Control(IDC_INFO_TEXT)), state);
  EXPECT_EQ(Text(welcome, IDC_HEADING), "Welcome to Memo's installation program!");
  Lines opened;
  for (const sim::ShellOpen& open : World().dialogs.shellOpens) {
    opened.push_back(open.file);
    EXPECT_TRUE(World().Exists(open.file)) << open.file;
  }
  EXPECT_EQ(opened, c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Welcome, WizardInfo,
    ::testing::Values(
        InfoCase{"NoReadme", {"", kHandheld, kApplicationFile, "", ""}, false, {}},
        InfoCase{"ReadmeInAFolder",
                 {"Readme=0,0\n", kHandheld, "File0=\"read me.txt\",1,4,0,2,0,\n", "", ""},
                 true,
                 {kExtraction + "Docs\\read me.txt"}},
        InfoCase{"ReadmeBesideTheEngine",
                 {"Readme=0,0\n", kHandheld, "File0=\"readme.txt\",0,4,0,2,0,\n", "", ""},
                 true,
                 {kExtraction + "readme.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The document's path is formed in 388 characters: one that fits is opened; a longer one
// would be cut and name another file, so nothing is opened. (Such a path is too long for
// the start-up to have placed a copy there; the button is pressed all the same.)
class WizardLongReadme : public WizardTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(WizardLongReadme, OpensOnlyAPathThatFits) {
  const std::string folder(250, 'f');
  const std::string name(GetParam(), 'n');
  const std::string application =
      "Folder2=\"" + folder + "\",\nFile0=\"" + name + "\",2,4,0,2,0,\n";
  StartUp(Entries(ProjectFile("Memo", {"Readme=0,0\n", kHandheld, application, "", ""})), kOneUser,
          false);
  Run({Press(IDC_INFO), Press(IDC_EXIT), Answer(platform::kIdYes)});
  const std::string path = kExtraction + folder + "\\" + name;
  Lines opened;
  for (const sim::ShellOpen& open : World().dialogs.shellOpens) opened.push_back(open.file);
  EXPECT_EQ(opened, path.size() <= 387 ? Lines{path} : Lines{}) << path.size();
}

INSTANTIATE_TEST_SUITE_P(Welcome, WizardLongReadme, ::testing::Values(108u, 109u));

}  // namespace
