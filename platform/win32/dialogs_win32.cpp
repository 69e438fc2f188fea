// The real Windows behind modal dialogs, their controls and messages, the common controls and
// fixed memory blocks. A unit of its own, so only programs with dialogs import comctl32.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Windows calls a dialog procedure with its own calling convention; the page procedure rides
// in the creation parameter and then in the dialog's user slot, and this one procedure hands
// every message on to it. Messages that come before the creation message (such as the
// dialog's own font) have no page procedure to go to and are left to the system.
INT_PTR CALLBACK PageThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    lParam = 0;
  }
  DialogProc procedure = reinterpret_cast<DialogProc>(GetWindowLongPtrA(dialog, DWLP_USER));
  return procedure != nullptr ? procedure(dialog, message, wParam, lParam) : FALSE;
}

}  // namespace

void InitializeCommonControls() { InitCommonControls(); }

intptr_t RunModalDialog(uint32_t dialogId, Window owner, DialogProc procedure) {
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialogId),
                         static_cast<HWND>(owner), PageThunk, reinterpret_cast<LPARAM>(procedure));
}

bool EndModalDialog(Window dialog, intptr_t code) {
  return EndDialog(static_cast<HWND>(dialog), code) != 0;
}

Window DialogControl(Window dialog, int id) { return GetDlgItem(static_cast<HWND>(dialog), id); }

void EnableControl(Window control, bool enable) {
  EnableWindow(static_cast<HWND>(control), enable);
}

void ShowControl(Window control, int showMode) { ShowWindow(static_cast<HWND>(control), showMode); }

void SetFocusTo(Window control) { SetFocus(static_cast<HWND>(control)); }

void ShowDialogNow(Window dialog) {
  HWND window = static_cast<HWND>(dialog);
  ShowWindow(window, SW_SHOW);
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool SetControlText(Window dialog, int id, const char* text) {
  return SetDlgItemTextA(static_cast<HWND>(dialog), id, text) != 0;
}

bool SetWindowTitle(Window window, const char* text) {
  return SetWindowTextA(static_cast<HWND>(window), text) != 0;
}

uint32_t ReadWindowText(Window window, char* buffer, uint32_t capacity) {
  buffer[0] = '\0';
  return static_cast<uint32_t>(
      GetWindowTextA(static_cast<HWND>(window), buffer, static_cast<int>(capacity)));
}

intptr_t SendToWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return SendMessageA(static_cast<HWND>(window), message, wParam, lParam);
}

bool PostToWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostMessageA(static_cast<HWND>(window), message, wParam, lParam) != 0;
}

void* AllocateZeroedBlock(size_t size) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size); }

void FreeBlock(void* block) {
  if (block != nullptr) GlobalFree(block);
}

}  // namespace platform
