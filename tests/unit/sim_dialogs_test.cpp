// The simulated Windows' dialogs and the scripted person: what the wizard's tests rely on (the
// dialogs are built as the table says, a person reaches only what is visible and enabled,
// posted messages come before the next action, what was seen is recorded, and a script that
// does not fit the screen fails the run).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/wizard/dialog_templates.h"
#include "platform/platform.h"
#include "platform/sim/world.h"

namespace {

using namespace engine;
using platform::Window;

constexpr uint32_t kFirstPosted = 0x0401;
constexpr uint32_t kSecondPosted = 0x0402;

// A page procedure that notes what arrives and ends its dialog on Exit, Next and Back. What it
// does when the dialog is made is up to each test.
std::vector<std::string> gEvents;
void (*gOnCreate)(Window page) = nullptr;

intptr_t FakePage(Window page, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == platform::kWmInitDialog) {
    gEvents.push_back("create");
    if (gOnCreate != nullptr) gOnCreate(page);
    return 0;
  }
  if (message == platform::kWmCommand) {
    int id = static_cast<int>(wParam & 0xFFFF);
    uint32_t code = static_cast<uint32_t>(wParam >> 16);
    gEvents.push_back("command " + std::to_string(id) + " " + std::to_string(code) +
                      (lParam != 0 ? " from control" : ""));
    if (id == IDC_EXIT || id == IDC_NEXT || id == IDC_BACK) platform::EndModalDialog(page, id);
    return 1;
  }
  gEvents.push_back("message " + std::to_string(message));
  return 0;
}

class SimDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    World().dialogs.Install(WizardDialogs());
    gEvents.clear();
    gOnCreate = nullptr;
  }
  static sim::World& World() { return sim::TheWorld(); }
  static sim::Dialogs& Dialogs() { return sim::TheWorld().dialogs; }
  static intptr_t Run(uint32_t dialog, std::deque<sim::UserAction> script) {
    Dialogs().script = std::move(script);
    return platform::RunModalDialog(dialog, nullptr, FakePage);
  }
  static Window Control(Window page, int id) { return platform::DialogControl(page, id); }
};

// What a person sees of every control, straight from the table: the same controls in the same
// order, with their texts and their initial enabled and visible states.
TEST_F(SimDialogsTest, EveryDialogIsBuiltAsTheTableSays) {
  for (const platform::DialogTemplate& dialog : WizardDialogs()) {
    SCOPED_TRACE(dialog.id);
    sim::Reset();
    Dialogs().Install(WizardDialogs());
    ASSERT_EQ(Run(dialog.id, {sim::Escape()}), IDC_EXIT);
    ASSERT_EQ(Dialogs().seen.size(), 1u);
    const sim::SeenPage& page = Dialogs().seen[0];
    EXPECT_EQ(page.dialogId, dialog.id);
    EXPECT_EQ(page.caption, dialog.caption);
    ASSERT_EQ(page.controls.size(), dialog.controlCount);
    for (size_t i = 0; i < dialog.controlCount; ++i) {
      const platform::ControlTemplate& source = dialog.controls[i];
      const sim::SeenControl& seen = page.controls[i];
      EXPECT_EQ(seen.id, source.id);
      EXPECT_EQ(seen.className, source.className);
      EXPECT_EQ(seen.text, source.text);
      EXPECT_EQ(seen.enabled, (source.style & platform::kWsDisabled) == 0);
      EXPECT_EQ(seen.visible, (source.style & platform::kWsVisible) != 0);
    }
    EXPECT_TRUE(World().windows.empty()) << "the page's window outlives its dialog";
  }
}

struct UnreachableCase {
  uint32_t dialog;
  sim::UserAction action;
};

// Disabled and hidden buttons, a list click on an item that is not there or already
// selected, typing into a read-only field, a close box the page does not have, and answers
// while no box or browser is open: each fails the run, and the page never hears of it.
TEST_F(SimDialogsTest, APersonCannotDoWhatTheScreenDoesNotOffer) {
  const UnreachableCase cases[] = {
      {IDD_USERS, sim::Press(IDC_SELECT_ALL)},          // disabled
      {IDD_COMPLETING, sim::Press(IDC_BACK)},           // hidden
      {IDD_USERS, sim::Press(1234)},                    // not on the page
      {IDD_USERS, sim::Select(IDC_USER_LIST, 0)},       // an empty list
      {IDD_LICENCE, sim::Type(IDC_LICENCE_TEXT, "x")},  // read-only
      {IDD_WELCOME, sim::CloseBox()},                   // no system menu
      {IDD_WELCOME, sim::Answer(platform::kIdYes)},     // no message box
      {IDD_DESTINATION, sim::Browse("C:\\")},           // no browser
  };
  for (const UnreachableCase& c : cases) {
    SCOPED_TRACE(sim::Describe(c.action));
    SetUp();
    EXPECT_EQ(Run(c.dialog, {c.action, sim::Press(IDC_NEXT)}), -1);
    EXPECT_NE(Dialogs().failure.find("cannot do " + sim::Describe(c.action)), std::string::npos)
        << Dialogs().failure;
    EXPECT_NE(Dialogs().failure.find("dialog " + std::to_string(c.dialog)), std::string::npos)
        << "the page as it stood is part of the failure";
    EXPECT_EQ(gEvents, std::vector<std::string>{"create"});
  }
}

TEST_F(SimDialogsTest, AFailedRunEndsEveryLaterDialogAtOnce) {
  EXPECT_EQ(Run(IDD_USERS, {}), -1);
  EXPECT_NE(Dialogs().failure.find("the script ran out while the page waited"), std::string::npos);
  EXPECT_NE(Dialogs().failure.find("1023 Button \"Select All\" disabled"), std::string::npos)
      << Dialogs().failure;
  gEvents.clear();
  EXPECT_EQ(Run(IDD_WELCOME, {sim::Press(IDC_NEXT)}), -1);
  EXPECT_TRUE(gEvents.empty());
}

// Messages the page posts to itself arrive in order, before the person does anything.
TEST_F(SimDialogsTest, PostedMessagesArriveBeforeTheNextAction) {
  gOnCreate = [](Window page) {
    platform::PostToWindow(page, kFirstPosted, 0, 0);
    platform::PostToWindow(page, kSecondPosted, 0, 0);
  };
  EXPECT_EQ(Run(IDD_COMPLETING, {sim::Press(IDC_NEXT)}), IDC_NEXT);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"create", "message 1025", "message 1026",
                                               "command 3 0 from control"}));
}

// A page that posts itself a message when it is made and, handling it, shows itself or not;
// it notes how many paintings there were by then.
bool gShowsItself = false;
size_t gPaintingsAtMessage = 0;

intptr_t SelfStartingPage(Window page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::kWmInitDialog) {
    platform::PostToWindow(page, kFirstPosted, 0, 0);
  } else if (message == kFirstPosted) {
    if (gShowsItself) platform::ShowDialogNow(page);
    gPaintingsAtMessage = sim::TheWorld().dialogs.paintings.size();
  } else if (message == platform::kWmCommand && (wParam & 0xFFFF) == IDC_NEXT) {
    platform::EndModalDialog(page, IDC_NEXT);
  }
  return 0;
}

// As on Windows, a page comes onto the screen, painted, once no posted message is pending,
// unless it shows itself before that; either way it is painted once.
TEST_F(SimDialogsTest, APageIsPaintedOnceItsMessagesAreHandledOrWhenItShowsItself) {
  for (bool showsItself : {false, true}) {
    SCOPED_TRACE(showsItself);
    sim::Reset();
    Dialogs().Install(WizardDialogs());
    gShowsItself = showsItself;
    Dialogs().script = {sim::Press(IDC_NEXT)};
    EXPECT_EQ(platform::RunModalDialog(IDD_COMPLETING, nullptr, SelfStartingPage), IDC_NEXT);
    EXPECT_EQ(gPaintingsAtMessage, showsItself ? 1u : 0u);
    ASSERT_EQ(Dialogs().paintings.size(), 1u);
    EXPECT_EQ(Dialogs().paintings[0].page.dialogId, IDD_COMPLETING);
  }
}

// The record of each page before each action: caption, texts, states, focus, list contents
// and selection, progress.
TEST_F(SimDialogsTest, WhatThePersonSawIsRecordedBeforeEachAction) {
  gOnCreate = [](Window page) {
    platform::SetWindowTitle(page, "Planner installation");
    platform::SetControlText(page, IDC_NEXT, "Install");
    Window list = Control(page, IDC_USER_LIST);
    for (const char* name : {"Ann", "Bob", "Cy"}) {
      platform::SendToWindow(list, platform::kLbAddString, 0, reinterpret_cast<intptr_t>(name));
    }
    platform::SendToWindow(list, platform::kLbSetSel, 1, 2);
    platform::EnableControl(Control(page, IDC_SELECT_ALL), true);
    platform::ShowControl(Control(page, IDC_BACK), platform::kSwHide);
    platform::SetFocusTo(Control(page, IDC_NEXT));
  };
  EXPECT_EQ(Run(IDD_USERS, {sim::Select(IDC_USER_LIST, 0), sim::Press(IDC_NEXT)}), IDC_NEXT);
  ASSERT_EQ(Dialogs().seen.size(), 2u);
  const sim::SeenPage& before = Dialogs().seen[0];
  EXPECT_EQ(before.caption, "Planner installation");
  EXPECT_EQ(before.focus, IDC_NEXT);
  EXPECT_EQ(before.action, "Select(1018, 0)");
  EXPECT_EQ(before.Control(IDC_NEXT)->text, "Install");
  EXPECT_TRUE(before.Control(IDC_SELECT_ALL)->enabled);
  EXPECT_FALSE(before.Control(IDC_CLEAR_ALL)->enabled);
  EXPECT_FALSE(before.Control(IDC_BACK)->visible);
  EXPECT_EQ(before.Control(IDC_USER_LIST)->items, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(before.Control(IDC_USER_LIST)->selected, (std::vector<bool>{false, false, true}));
  const sim::SeenPage& after = Dialogs().seen[1];
  EXPECT_EQ(after.focus, IDC_USER_LIST);  // the click took the focus
  EXPECT_EQ(after.Control(IDC_USER_LIST)->selected, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(gEvents[1], "command 1018 1 from control");  // LBN_SELCHANGE from the list
}

// The list answers as a multiple-selection list box does, a progress bar reports its previous
// position, and a font given to a control is recorded.
TEST_F(SimDialogsTest, ControlsAnswerTheirMessages) {
  gOnCreate = [](Window page) {
    Window list = Control(page, IDC_COMPONENT_LIST);
    EXPECT_EQ(platform::SendToWindow(list, platform::kLbAddString, 0,
                                     reinterpret_cast<intptr_t>("Tides")),
              0);
    EXPECT_EQ(platform::SendToWindow(list, platform::kLbGetCount, 0, 0), 1);
    EXPECT_EQ(platform::SendToWindow(list, platform::kLbSetSel, 1, 0), 0);
    EXPECT_EQ(platform::SendToWindow(list, platform::kLbGetSel, 0, 0), 1);
    EXPECT_EQ(platform::SendToWindow(list, platform::kLbGetSel, 1, 0), -1);  // LB_ERR
    EXPECT_EQ(platform::SendToWindow(list, platform::kLbSetSel, 1, 5), -1);
    platform::SendToWindow(Control(page, IDC_HEADING), platform::kWmSetFont, 0xF001, 0);
    char text[8];
    EXPECT_EQ(platform::ReadWindowText(Control(page, IDC_NEXT), text, sizeof text), 7u);
    EXPECT_STREQ(text, "&Next >");
    EXPECT_EQ(platform::ReadWindowText(Control(page, IDC_HEADING), text, sizeof text), 7u);
    EXPECT_STREQ(text, "Select ");  // cut to the buffer
  };
  EXPECT_EQ(Run(IDD_COMPONENTS, {sim::Press(IDC_BACK)}), IDC_BACK);

  gOnCreate = [](Window page) {
    Window bar = Control(page, IDC_PROGRESS);
    EXPECT_EQ(platform::SendToWindow(bar, platform::kPbmSetPos, 100, 0), 0);
    EXPECT_EQ(platform::SendToWindow(bar, platform::kPbmSetPos, 100, 0), 100);
  };
  EXPECT_EQ(Run(IDD_COMPLETING, {sim::Press(IDC_NEXT)}), IDC_NEXT);
  EXPECT_EQ(Dialogs().seen.back().Control(IDC_PROGRESS)->progress, 100);
}

// Typing replaces the text and the single-line edit tells its page; Escape and the close box
// send Exit even where the Exit button is hidden.
TEST_F(SimDialogsTest, TypingEscapeAndTheCloseBoxReachThePage) {
  EXPECT_EQ(Run(IDD_DESTINATION, {sim::Type(IDC_DESTINATION, "D:\\Apps"), sim::Press(IDC_NEXT)}),
            IDC_NEXT);
  EXPECT_EQ(Dialogs().seen[1].Control(IDC_DESTINATION)->text, "D:\\Apps");
  EXPECT_EQ(gEvents[1], "command 1035 768 from control");  // EN_CHANGE
  EXPECT_EQ(Run(IDD_COMPLETING, {sim::Escape()}), IDC_EXIT);
  EXPECT_EQ(Run(IDD_LICENCE, {sim::CloseBox()}), IDC_EXIT);
}

// A message box while a page waits takes the script's answer; one the script does not answer
// fails the run.
TEST_F(SimDialogsTest, MessageBoxesAreAnsweredFromTheScript) {
  gOnCreate = [](Window) {
    EXPECT_EQ(platform::ShowMessageBox("Sure?", "Tarnwick", platform::kMbYesNo), platform::kIdNo);
  };
  EXPECT_EQ(Run(IDD_WELCOME, {sim::Answer(platform::kIdNo), sim::Press(IDC_NEXT)}), IDC_NEXT);
  EXPECT_TRUE(Dialogs().failure.empty());

  gOnCreate = [](Window) { platform::ShowMessageBox("Sure?", "Tarnwick", platform::kMbYesNo); };
  EXPECT_EQ(Run(IDD_WELCOME, {sim::Press(IDC_NEXT)}), -1);
  EXPECT_NE(Dialogs().failure.find("no answer for the message box \"Sure?\""), std::string::npos);
}

// A message box runs a message loop of its own: what the page posted before the box arrives
// while the box is up, before the answer returns, as under Wine (checked by conformance.exe).
TEST_F(SimDialogsTest, AMessageBoxDeliversWhatWasPostedBeforeItReturns) {
  gOnCreate = [](Window page) {
    platform::PostToWindow(page, kFirstPosted, 0, 0);
    gEvents.push_back(
        "box " + std::to_string(platform::ShowMessageBox("Sure?", "Tarnwick", platform::kMbOk)));
  };
  EXPECT_EQ(Run(IDD_WELCOME, {sim::Answer(platform::kIdOk), sim::Press(IDC_NEXT)}), IDC_NEXT);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"create", "message " + std::to_string(kFirstPosted),
                                               "box 1", "command 3 0 from control"}));
}

int gCallbackMessages = 0;
int Preselect(Window browser, uint32_t message, intptr_t, intptr_t data) {
  ++gCallbackMessages;
  if (message == platform::kBffmInitialized) {
    platform::SendToWindow(browser, platform::kBffmSetSelectionA, 1, data);
  }
  return 0;
}

// The folder browser runs its callback first (the test sees what it preselected), then takes
// the script's choice; the chosen item list is an allocation until the shell's allocator
// frees it.
TEST_F(SimDialogsTest, TheFolderBrowserPreselectsThenTakesTheChoice) {
  struct Case {
    sim::UserAction choice;
    bool chosen;
    const char* path;  // what PathFromItemList gives, nullptr for none
    const char* displayName;
  };
  const Case cases[] = {
      {sim::Browse("D:\\Tools\\Palm"), true, "D:\\Tools\\Palm", "Palm"},
      {sim::BrowseNoPath("Control Panel"), true, nullptr, "Control Panel"},
      {sim::CancelBrowse(), false, nullptr, "C:\\Old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::Describe(c.choice));
    sim::Reset();
    gCallbackMessages = 0;
    World().dialogs.script = {c.choice};
    char buffer[platform::kMaxPath] = "C:\\Old";
    platform::ItemList list =
        platform::BrowseForFolder(nullptr, buffer, "Please select a destination folder", Preselect,
                                  reinterpret_cast<intptr_t>("C:\\Old"));
    EXPECT_EQ(gCallbackMessages, 1);
    ASSERT_EQ(World().dialogs.browses.size(), 1u);
    EXPECT_EQ(World().dialogs.browses[0].preselected, "C:\\Old");
    EXPECT_EQ(World().dialogs.browses[0].title, "Please select a destination folder");
    EXPECT_EQ(list != nullptr, c.chosen);
    EXPECT_STREQ(buffer, c.displayName);
    char path[platform::kMaxPath];
    EXPECT_EQ(platform::PathFromItemList(list, path), c.path != nullptr);
    EXPECT_STREQ(path, c.path != nullptr ? c.path : "");
    EXPECT_EQ(World().LiveAllocationCount(), c.chosen ? 1u : 0u);
    if (list != nullptr) {
      EXPECT_TRUE(platform::FreeItemList(list));
    }
    EXPECT_EQ(World().LiveAllocationCount(), 0u);
  }
}

TEST_F(SimDialogsTest, ABrowserTheScriptDoesNotAnswerFailsTheRun) {
  char buffer[platform::kMaxPath] = "";
  EXPECT_EQ(platform::BrowseForFolder(nullptr, buffer, "Folder", nullptr, 0), nullptr);
  EXPECT_NE(Dialogs().failure.find("no choice for the folder browser \"Folder\""),
            std::string::npos);
}

// Shell "open" requests are recorded; a file that is not there cannot be opened.
TEST_F(SimDialogsTest, ShellOpensAreRecorded) {
  World().AddFile("C:\\T\\readme.txt", {'r'});
  EXPECT_EQ(platform::OpenWithShell(nullptr, "C:\\T\\readme.txt"), 33u);
  EXPECT_EQ(platform::OpenWithShell(nullptr, "C:\\T\\missing.txt"), 2u);
  World().FailOnPath(sim::Op::kOpenWithShell, "C:\\T\\readme.txt");
  EXPECT_EQ(platform::OpenWithShell(nullptr, "C:\\T\\readme.txt"), 2u);
  ASSERT_EQ(Dialogs().shellOpens.size(), 3u);
  EXPECT_EQ(Dialogs().shellOpens[0].file, "C:\\T\\readme.txt");
}

// Fixed blocks are zero-filled and counted like every allocation; both can be made to fail.
TEST_F(SimDialogsTest, FixedBlocksAreZeroedCountedAndFaultable) {
  auto* block = static_cast<uint8_t*>(platform::AllocateZeroedBlock(64));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::count(block, block + 64, 0), 64);
  EXPECT_EQ(World().LiveAllocationCount(), 1u);
  platform::FreeBlock(block);
  EXPECT_EQ(World().LiveAllocationCount(), 0u);
  World().FailCall(sim::Op::kAllocateZeroedBlock, 2);
  World().FailCall(sim::Op::kRunModalDialog, 1);
  EXPECT_EQ(platform::AllocateZeroedBlock(8), nullptr);
  EXPECT_EQ(Run(IDD_WELCOME, {sim::Press(IDC_NEXT)}), -1);
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
