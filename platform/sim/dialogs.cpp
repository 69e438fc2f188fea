/*
 * Runs the simulated Windows' modal dialogs from the shared dialog templates and drives them with
 * a scripted person instead of real input. Run builds a SimDialog from a template and sends
 * WM_INITDIALOG. It then loops: posted messages first, then one paint once the queue is empty,
 * then the next script action, until the procedure calls End or a failure is recorded. Nested Run
 * calls push onto running_, so the innermost dialog is its back and is popped before the outer Run
 * resumes. Page snapshots (seen, paintings), shown ids and folder browser requests are kept for
 * tests, and the first failure stops every loop and makes Run return -1.
 */
#include "platform/sim/dialogs.h"

#include <cstdio>

#include "platform/sim/world.h"

namespace sim {

namespace {

// Notification codes carried in the high word of a WM_COMMAND wParam, and the LB_ERR result of
// list queries that name no item.
constexpr uint32_t kBnClicked = 0;
constexpr uint32_t kEnChange = 0x0300;
constexpr intptr_t kLbErr = -1;

// Dialog units to pixels for 8-point "MS Sans Serif" on a 96 dpi screen (base units 6 x 13).
platform::Rect PixelsOf(const platform::DialogRect& rect, int left, int top) {
  // Both edges are offsets from (left, top) and only the size is scaled; for example, cx 100 and
  // cy 40 give a 150 x 65 pixel rectangle.
  return {left, top, left + rect.cx * 6 / 4, top + rect.cy * 13 / 8};
}

// An exact, case-sensitive match against the class name in the template.
bool IsList(const SimControl& control) {
  return std::string(control.source->className) == platform::kListBoxClass;
}

bool IsEdit(const SimControl& control) {
  return std::string(control.source->className) == platform::kEditClass;
}

// Packs the WM_COMMAND wParam: for example, id 1 with code 0x0300 gives 0x03000001. A negative id
// keeps only its low 16 bits.
uintptr_t CommandParam(int id, uint32_t code) {
  return (static_cast<uintptr_t>(code) << 16) | static_cast<uint16_t>(id);
}

}  // namespace

// Builders for script steps; value holds a list item index or, for Answer, the button id the
// message box returns.
UserAction Press(int control) { return {UserAction::Kind::kPress, control, 0, {}}; }
UserAction Select(int list, int item) { return {UserAction::Kind::kSelect, list, item, {}}; }
UserAction Deselect(int list, int item) { return {UserAction::Kind::kDeselect, list, item, {}}; }
UserAction Type(int edit, std::string text) {
  return {UserAction::Kind::kType, edit, 0, std::move(text)};
}
UserAction Escape() { return {UserAction::Kind::kEscape, 0, 0, {}}; }
UserAction CloseBox() { return {UserAction::Kind::kCloseBox, 0, 0, {}}; }
UserAction Answer(int button) { return {UserAction::Kind::kAnswer, 0, button, {}}; }
UserAction Browse(std::string folder) {
  return {UserAction::Kind::kBrowse, 0, 0, std::move(folder)};
}
UserAction BrowseNoPath(std::string displayName) {
  return {UserAction::Kind::kBrowseNoPath, 0, 0, std::move(displayName)};
}
UserAction CancelBrowse() { return {UserAction::Kind::kCancelBrowse, 0, 0, {}}; }

// Spells an action as it would be written in a script, for failure messages and for the action
// field of each seen page.
std::string Describe(const UserAction& action) {
  const std::string control = std::to_string(action.control);
  const std::string item = std::to_string(action.value);
  switch (action.kind) {
    case UserAction::Kind::kPress:
      return "Press(" + control + ")";
    case UserAction::Kind::kSelect:
      return "Select(" + control + ", " + item + ")";
    case UserAction::Kind::kDeselect:
      return "Deselect(" + control + ", " + item + ")";
    case UserAction::Kind::kType:
      return "Type(" + control + ", \"" + action.text + "\")";
    case UserAction::Kind::kEscape:
      return "Escape()";
    case UserAction::Kind::kCloseBox:
      return "CloseBox()";
    case UserAction::Kind::kAnswer:
      return "Answer(" + item + ")";
    case UserAction::Kind::kBrowse:
      return "Browse(\"" + action.text + "\")";
    case UserAction::Kind::kBrowseNoPath:
      return "BrowseNoPath(\"" + action.text + "\")";
    case UserAction::Kind::kCancelBrowse:
      return "CancelBrowse()";
  }
  return "?";
}

const SeenControl* SeenPage::Control(int id) const {
  for (const SeenControl& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// One header line, then one line per control in template order: disabled and hidden flags, list
// items in brackets with '*' on selected ones, and the position of a progress bar.
std::string SeenPage::Describe() const {
  std::string text = "dialog " + std::to_string(dialogId) + " \"" + caption + "\", focus " +
                     std::to_string(focus) + "\n";
  for (const SeenControl& control : controls) {
    text += "  " + std::to_string(control.id) + " " + control.className + " \"" + control.text +
            "\"" + (control.enabled ? "" : " disabled") + (control.visible ? "" : " hidden");
    for (size_t i = 0; i < control.items.size(); ++i) {
      text += std::string(" [") + (control.selected[i] ? "*" : "") + control.items[i] + "]";
    }
    if (control.className == platform::kProgressClass) {
      text += " at " + std::to_string(control.progress);
    }
    text += "\n";
  }
  return text;
}

// Looks a control up by its template id; with duplicate ids the first in template order wins.
SimControl* SimDialog::Control(int id) {
  for (SimControl& control : controls) {
    if (control.source->id == id) return &control;
  }
  return nullptr;
}

// Looks a control up by the handle Run gave it; nullptr when the handle belongs to another dialog.
SimControl* SimDialog::ControlOf(platform::Window window) {
  for (SimControl& control : controls) {
    if (control.handle == window) return &control;
  }
  return nullptr;
}

// Keyed by dialog id, so a later template with the same id replaces the earlier one. The pointers
// are kept, so the templates must outlive this object.
void Dialogs::Install(std::span<const platform::DialogTemplate> dialogs) {
  for (const platform::DialogTemplate& dialog : dialogs) templates_[dialog.id] = &dialog;
}

// The innermost running dialog, or nullptr when none runs.
SimDialog* Dialogs::Active() { return running_.empty() ? nullptr : running_.back().get(); }

SimDialog* Dialogs::DialogOf(platform::Window handle) {
  for (auto& dialog : running_) {
    if (dialog->handle == handle) return dialog.get();
  }
  return nullptr;
}

// Searches every running dialog, outermost first; owner receives the dialog that holds the control
// and may be null when it is not needed.
SimControl* Dialogs::ControlOf(platform::Window handle, SimDialog** owner) {
  for (auto& dialog : running_) {
    if (SimControl* control = dialog->ControlOf(handle)) {
      if (owner != nullptr) *owner = dialog.get();
      return control;
    }
  }
  return nullptr;
}

intptr_t Dialogs::Run(uint32_t dialogId, platform::Window owner, platform::DialogProc procedure) {
  auto found = templates_.find(dialogId);
  // Once a failure has been recorded, no further dialog is made, so a failed test unwinds through
  // each nested Run.
  if (found == templates_.end() || !failure.empty()) return -1;
  auto dialog = std::make_unique<SimDialog>();
  dialog->source = found->second;
  // Dialogs are spaced 0x100 apart and their controls take the following handles (dialog + 1, + 2,
  // ...), so handles stay distinct while a dialog has fewer than 256 controls.
  dialog->handle = reinterpret_cast<platform::Window>(nextHandle_);
  nextHandle_ += 0x100;
  dialog->owner = owner;
  dialog->procedure = procedure;
  dialog->caption = found->second->caption;
  uintptr_t controlHandle = reinterpret_cast<uintptr_t>(dialog->handle);
  for (size_t i = 0; i < found->second->controlCount; ++i) {
    const platform::ControlTemplate& source = found->second->controls[i];
    dialog->controls.push_back(SimControl{&source,
                                          reinterpret_cast<platform::Window>(++controlHandle),
                                          source.text,
                                          source.style,
                                          {},
                                          {},
                                          0,
                                          {},
                                          nullptr,
                                          0});
  }
  // The reference stays valid after the move and while nested Runs grow running_, because the
  // unique_ptr owns a heap object that the vector never moves.
  SimDialog& page = *dialog;
  running_.push_back(std::move(dialog));
  shown.push_back(dialogId);
  // The dialog's rectangle, placed at the origin, is registered so WindowRect can report it while
  // the dialog runs.
  TheWorld().windows[page.handle] = PixelsOf(page.source->rect, 0, 0);

  // WM_INITDIALOG is sent directly, before any posted message, paint or script step.
  page.procedure(page.handle, platform::kWmInitDialog, 0, 0);
  // Posted messages are drained before the first paint, and a page is painted before the person
  // acts on it, so a page is seen only once its queue is empty.
  while (!page.ended && failure.empty()) {
    if (!page.posted.empty()) {
      SimDialog::Posted message = page.posted.front();
      page.posted.pop_front();
      page.procedure(page.handle, message.message, message.wParam, message.lParam);
    } else if (!page.painted) {
      Paint(page);
    } else if (script.empty()) {
      Fail("the script ran out while the page waited");
    } else {
      UserAction action = script.front();
      script.pop_front();
      // The page is recorded as it looked just before the action, together with the action's
      // description.
      seen.push_back(See(page));
      seen.back().action = sim::Describe(action);
      if (!Perform(page, action)) Fail("the person cannot do " + sim::Describe(action));
    }
  }
  // A failure overrides any code the procedure ended with.
  intptr_t code = failure.empty() ? page.code : -1;
  TheWorld().windows.erase(page.handle);
  // A nested Run has already popped its own dialog, so the back of running_ is this page.
  running_.pop_back();
  return code;
}

// Only marks the dialog; Run's loop notices on its next pass, after the current message handler
// returns.
bool Dialogs::End(platform::Window handle, intptr_t code) {
  SimDialog* dialog = DialogOf(handle);
  if (dialog == nullptr) return false;
  dialog->ended = true;
  dialog->code = code;
  return true;
}

// focus is set only when the focused handle belongs to one of the controls; otherwise SeenPage
// keeps its default.
SeenPage Dialogs::See(const SimDialog& dialog) const {
  SeenPage page;
  page.dialogId = dialog.source->id;
  page.caption = dialog.caption;
  for (const SimControl& control : dialog.controls) {
    if (control.handle == dialog.focus) page.focus = control.source->id;
    page.controls.push_back(SeenControl{control.source->id, control.source->className, control.text,
                                        control.Enabled(), control.Visible(), control.items,
                                        control.selected, control.progress, control.progressSteps});
  }
  return page;
}

// Besides the snapshot, the count of every platform operation (indices 0 to Op::kCount - 1) is
// captured, so a test can tell which calls happened before this paint.
void Dialogs::Paint(SimDialog& dialog) {
  dialog.painted = true;
  Painting painting{See(dialog), {}};
  for (int op = 0; op < static_cast<int>(Op::kCount); ++op) {
    painting.callCounts.push_back(TheWorld().CallCount(static_cast<Op>(op)));
  }
  paintings.push_back(std::move(painting));
}

// Only the first failure is kept; the description of the innermost page is appended and the whole
// text is printed to stderr.
void Dialogs::Fail(const std::string& why) {
  if (!failure.empty()) return;
  failure = why;
  if (SimDialog* dialog = Active()) failure += "\n" + See(*dialog).Describe();
  std::fprintf(stderr, "simulated user: %s\n", failure.c_str());
}

void Dialogs::Command(SimDialog& dialog, int id, uint32_t code, platform::Window from) {
  dialog.procedure(dialog.handle, platform::kWmCommand, CommandParam(id, code),
                   reinterpret_cast<intptr_t>(from));
}

// A click on a control a person can reach: it is there, visible and enabled, and takes the
// focus.
bool Dialogs::Click(SimDialog& dialog, const UserAction& action, SimControl** control) {
  *control = dialog.Control(action.control);
  if (*control == nullptr || !(*control)->Visible() || !(*control)->Enabled()) return false;
  dialog.focus = (*control)->handle;
  return true;
}

// Returns false when the person could not do this on the current page, which makes Run fail.
bool Dialogs::Perform(SimDialog& dialog, const UserAction& action) {
  SimControl* control = nullptr;
  switch (action.kind) {
    case UserAction::Kind::kPress:
      if (!Click(dialog, action, &control)) return false;
      Command(dialog, action.control, kBnClicked, control->handle);
      return true;
    case UserAction::Kind::kSelect:
    case UserAction::Kind::kDeselect: {
      if (!Click(dialog, action, &control) || !IsList(*control)) return false;
      bool select = action.kind == UserAction::Kind::kSelect;
      // A selection step must change the item's state: an index outside the list, or selecting an
      // already selected item, is refused.
      if (action.value < 0 || static_cast<size_t>(action.value) >= control->items.size() ||
          control->selected[action.value] == select) {
        return false;
      }
      control->selected[action.value] = select;
      Command(dialog, action.control, platform::kLbnSelChange, control->handle);
      return true;
    }
    case UserAction::Kind::kType:
      if (!Click(dialog, action, &control) || !IsEdit(*control) ||
          (control->style & platform::kEsReadOnly)) {
        return false;
      }
      SetText(control->handle, action.text);
      return true;
    // Escape always reaches the page as IDCANCEL with no sending control, whatever buttons it has.
    case UserAction::Kind::kEscape:
      Command(dialog, platform::kIdCancel, kBnClicked, nullptr);
      return true;
    case UserAction::Kind::kCloseBox:
      // The close box exists only when the dialog's template style has the system menu.
      if (!(dialog.source->style & platform::kWsSysMenu)) return false;
      Command(dialog, platform::kIdCancel, kBnClicked, nullptr);
      return true;
    default:  // answers and folder choices need a box or a browser on the screen
      return false;
  }
}

// Serves SetControlText and SetWindowTitle: a dialog handle sets its caption, a control handle its
// text.
bool Dialogs::SetText(platform::Window window, const std::string& text) {
  if (SimDialog* dialog = DialogOf(window)) {
    dialog->caption = text;
    return true;
  }
  SimDialog* dialog = nullptr;
  SimControl* control = ControlOf(window, &dialog);
  if (control == nullptr) return false;
  control->text = text;
  // A single-line edit tells its page that its text changed, however it changed.
  if (IsEdit(*control) && !(control->style & platform::kEsMultiline)) {
    // The notification is sent synchronously, so a procedure that sets an edit's text itself
    // receives EN_CHANGE before that call returns.
    Command(*dialog, control->source->id, kEnChange, control->handle);
  }
  return true;
}

bool Dialogs::ReadText(platform::Window window, std::string* text) {
  if (SimDialog* dialog = DialogOf(window)) {
    *text = dialog->caption;
    return true;
  }
  SimControl* control = ControlOf(window);
  if (control == nullptr) return false;
  *text = control->text;
  return true;
}

// Messages to the folder browser handle are handled only while its callback runs (openBrowse_
// set), and only a path selection is recorded; everything else returns 0.
intptr_t Dialogs::Send(platform::Window window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
  if (window == browser_ && openBrowse_ != nullptr) {
    if (message == platform::kBffmSetSelectionA && wParam != 0 && lParam != 0) {
      openBrowse_->preselected = reinterpret_cast<const char*>(lParam);
    }
    return 0;
  }
  if (SimDialog* dialog = DialogOf(window)) {
    return dialog->procedure(dialog->handle, message, wParam, lParam);
  }
  SimControl* control = ControlOf(window);
  if (control == nullptr) return 0;
  // LB_SETSEL names its item in lParam and the other list messages in wParam. A negative value
  // turns into a huge size_t, so it counts as outside the list.
  size_t index = static_cast<size_t>(message == platform::kLbSetSel ? lParam : wParam);
  bool inList = index < control->items.size();
  switch (message) {
    case platform::kWmSetFont:
      control->font = reinterpret_cast<platform::Font>(wParam);
      ++control->fontMessages;
      return 0;
    // Every position is appended to progressSteps, and the previous one is returned as PBM_SETPOS
    // does; for example, 30 then 60 returns 0 and then 30.
    case platform::kPbmSetPos: {
      int previous = control->progress;
      control->progress = static_cast<int>(wParam);
      control->progressSteps.push_back(control->progress);
      return previous;
    }
    // Items are appended in call order without sorting; the result is the new item's index.
    case platform::kLbAddString:
      control->items.emplace_back(reinterpret_cast<const char*>(lParam));
      control->selected.push_back(false);
      return static_cast<intptr_t>(control->items.size() - 1);
    case platform::kLbGetCount:
      return static_cast<intptr_t>(control->items.size());
    case platform::kLbGetSel:
      return inList ? (control->selected[index] ? 1 : 0) : kLbErr;
    case platform::kLbSetSel:
      if (lParam == -1) {  // every item
        control->selected.assign(control->items.size(), wParam != 0);
        return 0;
      }
      if (!inList) return kLbErr;
      control->selected[index] = wParam != 0;
      return 0;
    default:
      return 0;
  }
}

// Only dialogs take posted messages. Run's loop or DeliverPending hands them to the procedure in
// the order they were posted.
bool Dialogs::Post(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  SimDialog* dialog = DialogOf(window);
  if (dialog == nullptr) return false;
  dialog->posted.push_back(SimDialog::Posted{message, wParam, lParam});
  return true;
}

// Enabling only clears the disabled style bit. Disabling the focused control also clears the
// dialog's focus.
void Dialogs::Enable(platform::Window window, bool enable) {
  SimDialog* dialog = nullptr;
  SimControl* control = ControlOf(window, &dialog);
  if (control == nullptr) return;
  if (enable) {
    control->style &= ~platform::kWsDisabled;
  } else {
    control->style |= platform::kWsDisabled;
    if (dialog->focus == window) dialog->focus = nullptr;  // a disabled window loses the focus
  }
}

// Only controls are shown or hidden; a dialog handle is ignored.
void Dialogs::Show(platform::Window window, bool show) {
  if (SimControl* control = ControlOf(window)) {
    control->style =
        show ? control->style | platform::kWsVisible : control->style & ~platform::kWsVisible;
  }
}

void Dialogs::Focus(platform::Window window) {
  SimDialog* dialog = nullptr;
  if (ControlOf(window, &dialog) != nullptr) dialog->focus = window;
}

// Paints immediately even when the page was already painted, which adds another painting; messages
// still queued stay queued.
void Dialogs::ShowNow(platform::Window window) {
  if (SimDialog* dialog = DialogOf(window)) Paint(*dialog);
}

// Works from the innermost dialog outward, draining each queue and painting any page not yet
// painted, before a message box takes over.
void Dialogs::DeliverPending() {
  for (size_t i = running_.size(); i > 0 && failure.empty(); --i) {
    SimDialog& dialog = *running_[i - 1];
    while (!dialog.posted.empty() && !dialog.ended && failure.empty()) {
      SimDialog::Posted message = dialog.posted.front();
      dialog.posted.pop_front();
      dialog.procedure(dialog.handle, message.message, message.wParam, message.lParam);
    }
    if (!dialog.painted) Paint(dialog);
  }
}

// The next script step must be an Answer; its value is the button id handed back (for example
// kIdYes, 6). Otherwise the test fails and false is returned.
bool Dialogs::AnswerMessageBox(const std::string& text, int* answer) {
  DeliverPending();
  if (!script.empty() && script.front().kind == UserAction::Kind::kAnswer) {
    *answer = script.front().value;
    script.pop_front();
    return true;
  }
  Fail("the script has no answer for the message box \"" + text + "\"");
  return false;
}

// The request is recorded first, and the browser gets a fresh handle from the same counter as the
// dialogs.
bool Dialogs::ChooseFolder(BrowseRequest request, platform::BrowseCallback callback, intptr_t data,
                           UserAction* choice) {
  browses.push_back(std::move(request));
  openBrowse_ = &browses.back();
  browser_ = reinterpret_cast<platform::Window>(nextHandle_);
  nextHandle_ += 0x100;
  // BFFM_INITIALIZED is delivered while openBrowse_ points at this request, so a
  // BFFM_SETSELECTIONA sent from the callback is stored as its preselected folder.
  if (callback != nullptr) callback(browser_, platform::kBffmInitialized, 0, data);
  openBrowse_ = nullptr;
  // Only a Browse, BrowseNoPath or CancelBrowse step can answer the browser; any other next step
  // fails the test.
  bool scripted = !script.empty() && (script.front().kind == UserAction::Kind::kBrowse ||
                                      script.front().kind == UserAction::Kind::kBrowseNoPath ||
                                      script.front().kind == UserAction::Kind::kCancelBrowse);
  if (!scripted) {
    Fail("the script has no choice for the folder browser \"" + browses.back().title + "\"");
    return false;
  }
  *choice = script.front();
  script.pop_front();
  // The caller gets the whole step in choice, and the result is false only for a cancel.
  browses.back().chosen = choice->kind != UserAction::Kind::kCancelBrowse;
  return browses.back().chosen;
}

}  // namespace sim
