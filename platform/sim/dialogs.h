// Modal dialogs on the simulated Windows, and the person who uses them.
//
// A dialog is built from a template installed by the test (the same table the real resource
// script is written from), runs its page procedure with WM_INITDIALOG, and then runs a message
// loop: posted messages are delivered in order, and whenever none is pending the next action
// of the test's script happens, as a person would do it. As on Windows, a page comes onto the
// screen, painted, only when its loop first finds no message pending, or earlier when the
// program shows it itself; each time is recorded in `paintings`. Before each action the page as
// the person saw it is recorded in `seen`. A test script reads:
//
//   world.dialogs.Install(engine::WizardDialogs());
//   world.dialogs.script = {Press(IDC_NEXT),                  // Welcome
//                           Select(IDC_USER_LIST, 1),         // Users: a mouse click
//                           Press(IDC_NEXT),
//                           Type(IDC_DESTINATION, "D:\\Apps"),
//                           Press(IDC_BROWSE), Browse("D:\\Tools"),
//                           Press(IDC_EXIT), Answer(platform::kIdNo),
//                           Escape(), Answer(platform::kIdYes)};
//
// What a person cannot do fails the run: pressing a button that is hidden or disabled,
// clicking into a disabled list, an action that does not fit what is on the screen (an
// answer while no message box is open), or a script that runs out while a page, a message
// box or the folder browser waits. The failure is kept in `failure` with the page as it stood,
// printed, and every running dialog ends with -1, so the program under test unwinds as from
// a dialog that could not be shown.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/platform.h"

namespace sim {

// One thing the simulated person does.
struct UserAction {
  enum class Kind {
    kPress,         // click a button
    kSelect,        // click an unselected item of a multiple-selection list
    kDeselect,      // click a selected item
    kType,          // replace an edit field's text
    kEscape,        // the Escape key: IDCANCEL
    kCloseBox,      // the caption's close box: IDCANCEL, on a dialog that has one
    kAnswer,        // the button pressed in the message box that is open
    kBrowse,        // the folder chosen in the folder browser that is open
    kBrowseNoPath,  // an item without a file-system path (text is its display name)
    kCancelBrowse,  // Cancel in the folder browser
  };
  Kind kind;
  int control = 0;
  int value = 0;  // the list item, or the message box's answer
  std::string text;
};
UserAction Press(int control);
UserAction Select(int list, int item);
UserAction Deselect(int list, int item);
UserAction Type(int edit, std::string text);
UserAction Escape();
UserAction CloseBox();
UserAction Answer(int button);
UserAction Browse(std::string folder);
UserAction BrowseNoPath(std::string displayName);
UserAction CancelBrowse();
std::string Describe(const UserAction& action);

// A control as the person saw it.
struct SeenControl {
  int id = 0;
  std::string className;
  std::string text;
  bool enabled = true;
  bool visible = true;
  std::vector<std::string> items;  // a list box's items
  std::vector<bool> selected;      // and which of them are selected
  int progress = 0;                // a progress bar's position
  std::vector<int> progressSteps;  // and every position it was set to, in order
};

// A page as the person saw it just before an action.
struct SeenPage {
  uint32_t dialogId = 0;
  std::string caption;
  int focus = 0;  // the id of the control with the focus, 0 for none
  std::vector<SeenControl> controls;
  std::string action;  // what the person then did (Describe)
  // The first control with the id, or nullptr.
  const SeenControl* Control(int id) const;
  // The page in readable lines, for failure messages.
  std::string Describe() const;
};

// A control of a running dialog.
struct SimControl {
  const platform::ControlTemplate* source = nullptr;
  platform::Window handle = nullptr;
  std::string text;
  uint32_t style = 0;  // WS_VISIBLE and WS_DISABLED follow the calls
  std::vector<std::string> items;
  std::vector<bool> selected;
  int progress = 0;
  std::vector<int> progressSteps;
  platform::Font font = nullptr;  // the last WM_SETFONT
  int fontMessages = 0;
  bool Visible() const { return (style & platform::kWsVisible) != 0; }
  bool Enabled() const { return (style & platform::kWsDisabled) == 0; }
};

// A dialog while its modal loop runs.
struct SimDialog {
  const platform::DialogTemplate* source = nullptr;
  platform::Window handle = nullptr;
  platform::Window owner = nullptr;
  platform::DialogProc procedure = nullptr;
  std::string caption;
  std::vector<SimControl> controls;
  platform::Window focus = nullptr;
  struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::deque<Posted> posted;
  bool painted = false;  // on the screen and painted
  bool ended = false;
  intptr_t code = 0;
  SimControl* Control(int id);
  SimControl* ControlOf(platform::Window handle);
};

// A page put on the screen and painted: as it then looked, and how many calls of each
// platform operation (indexed by sim::Op) the program had made by then.
struct Painting {
  SeenPage page;
  std::vector<int> callCounts;
};

// A folder browser the program opened.
struct BrowseRequest {
  platform::Window owner = nullptr;
  std::string title;
  std::string preselected;  // what the callback selected with BFFM_SETSELECTIONA (path form)
  bool chosen = false;
};

// A shell "open" the program asked for.
struct ShellOpen {
  platform::Window owner = nullptr;
  std::string file;
  uintptr_t result = 0;
};

class Dialogs {
 public:
  // ---- set-up by tests ----
  // The running module's dialog resources.
  void Install(std::span<const platform::DialogTemplate> dialogs);
  std::deque<UserAction> script;

  // ---- what happened ----
  std::vector<SeenPage> seen;
  std::vector<Painting> paintings;
  std::string failure;          // empty while the script and the program agree
  std::vector<uint32_t> shown;  // every dialog made, in order
  std::vector<BrowseRequest> browses;
  std::vector<ShellOpen> shellOpens;
  int commonControlInitializations = 0;
  // The dialog whose loop runs innermost, or nullptr.
  SimDialog* Active();

  // ---- what the platform calls do ----
  intptr_t Run(uint32_t dialogId, platform::Window owner, platform::DialogProc procedure);
  bool End(platform::Window dialog, intptr_t code);
  SimDialog* DialogOf(platform::Window handle);
  // The control with that handle in any running dialog, or nullptr.
  SimControl* ControlOf(platform::Window handle, SimDialog** dialog = nullptr);
  bool SetText(platform::Window window, const std::string& text);
  bool ReadText(platform::Window window, std::string* text);
  intptr_t Send(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool Post(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Enable(platform::Window control, bool enable);
  void Show(platform::Window control, bool show);
  void Focus(platform::Window control);
  // The program puts the page on the screen and paints it now.
  void ShowNow(platform::Window dialog);
  // A message box is open: the script's answer, or false when it has none (the run fails).
  // The message box runs a message loop of its own, as on Windows: what was posted to the
  // running dialogs is delivered and unpainted pages are painted before the person answers.
  bool AnswerMessageBox(const std::string& text, int* answer);
  // The folder browser is open: runs its callback and takes the script's choice. The chosen
  // folder, or false for a cancel (or a run that failed).
  bool ChooseFolder(BrowseRequest request, platform::BrowseCallback callback, intptr_t data,
                    UserAction* choice);

 private:
  SeenPage See(const SimDialog& dialog) const;
  void Paint(SimDialog& dialog);
  // A nested message loop's work: every running dialog's posted messages and painting.
  void DeliverPending();
  void Fail(const std::string& why);
  bool Perform(SimDialog& dialog, const UserAction& action);
  bool Click(SimDialog& dialog, const UserAction& action, SimControl** control);
  void Command(SimDialog& dialog, int id, uint32_t code, platform::Window from);

  std::map<uint32_t, const platform::DialogTemplate*> templates_;
  std::vector<std::unique_ptr<SimDialog>> running_;  // innermost last
  uintptr_t nextHandle_ = 0x70000;
  platform::Window browser_ = nullptr;
  BrowseRequest* openBrowse_ = nullptr;
};

}  // namespace sim
