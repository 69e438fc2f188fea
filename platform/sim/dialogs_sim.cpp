// The dialog and control calls of the platform interface over the simulated world: the modal
// dialogs and the scripted person of platform/sim/dialogs.h.
#include <cstring>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace platform {

namespace {

using sim::Op;
using sim::TheWorld;
using sim::World;

}  // namespace

// Only counts the calls, and this operation has no injectable failure, so a test learns whether
// the program initialized common controls from commonControlInitializations alone.
void InitializeCommonControls() { ++TheWorld().dialogs.commonControlInitializations; }

// An injected failure returns -1 without reaching the dialogs, so nothing runs or is recorded, and
// the program sees the same code every dialog ends with when the script fails.
intptr_t RunModalDialog(uint32_t dialogId, Window owner, DialogProc procedure) {
  World& world = TheWorld();
  if (world.Fails(Op::kRunModalDialog)) return -1;
  return world.dialogs.Run(dialogId, owner, procedure);
}

bool EndModalDialog(Window dialog, intptr_t code) {
  World& world = TheWorld();
  if (world.Fails(Op::kEndModalDialog)) return false;
  return world.dialogs.End(dialog, code);
}

// An unknown dialog handle and an id absent from that dialog both give nullptr, so the caller
// cannot tell them apart.
Window DialogControl(Window dialog, int id) {
  World& world = TheWorld();
  if (world.Fails(Op::kDialogControl)) return nullptr;
  sim::SimDialog* page = world.dialogs.DialogOf(dialog);
  sim::SimControl* control = page != nullptr ? page->Control(id) : nullptr;
  return control != nullptr ? control->handle : nullptr;
}

// Enabling, showing and focusing have no injectable failure and go straight to the running
// dialogs.
void EnableControl(Window control, bool enable) { TheWorld().dialogs.Enable(control, enable); }

// Every show mode other than kSwHide counts as showing.
void ShowControl(Window control, int showMode) {
  TheWorld().dialogs.Show(control, showMode != kSwHide);
}

void SetFocusTo(Window control) { TheWorld().dialogs.Focus(control); }

void ShowDialogNow(Window dialog) { TheWorld().dialogs.ShowNow(dialog); }

// The control is found by id before SetText, so a wrong dialog or id returns false without
// touching any text.
bool SetControlText(Window dialog, int id, const char* text) {
  World& world = TheWorld();
  if (world.Fails(Op::kSetControlText)) return false;
  sim::SimDialog* page = world.dialogs.DialogOf(dialog);
  sim::SimControl* control = page != nullptr ? page->Control(id) : nullptr;
  return control != nullptr && world.dialogs.SetText(control->handle, text);
}

bool SetWindowTitle(Window window, const char* text) {
  World& world = TheWorld();
  if (world.Fails(Op::kSetWindowTitle)) return false;
  return world.dialogs.SetText(window, text);
}

// The buffer is emptied before any check, so an injected failure or an unknown window still leaves
// a terminated empty string and returns 0.
uint32_t ReadWindowText(Window window, char* buffer, uint32_t capacity) {
  World& world = TheWorld();
  buffer[0] = '\0';
  std::string text;
  if (world.Fails(Op::kReadWindowText) || !world.dialogs.ReadText(window, &text)) return 0;
  return sim::CopyText(text, buffer, capacity);
}

// An injected failure answers 0 instead of passing the message on.
intptr_t SendToWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  World& world = TheWorld();
  if (world.Fails(Op::kSendToWindow)) return 0;
  return world.dialogs.Send(window, message, wParam, lParam);
}

// A post only queues the message; it runs when a dialog loop or a message box's loop delivers it.
bool PostToWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  World& world = TheWorld();
  if (world.Fails(Op::kPostToWindow)) return false;
  return world.dialogs.Post(window, message, wParam, lParam);
}

}  // namespace platform
