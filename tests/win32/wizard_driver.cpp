// In-Wine driver that works the engine's wizard as a person would: it finds a page by the
// caption every page carries ("<Title> installation"), tells which page it is by the controls
// only that page has, reads what a person sees, and presses only what a person could press.
// One command per run; results go to standard output as key=value lines.
//
//   page-wait CAPTION PAGE MS   wait for the page (welcome, licence, users, components,
//                               destination, completing, or any) to be on the screen and
//                               repainted (painted=yes when Wine's screen shows it in time); print
//                               its name, its place on the screen and face colour (place=WxH+X+Y,
//                               face=RRGGBB: the harness checks its screenshot shows the page) and
//                               every control: state.ID (enabled|disabled,visible|hidden),
//                               text.ID (line breaks as \n; an edit's text read with WM_GETTEXT),
//                               item.ID.N
//                               ("1 name" when selected, "0 name" when not), progress.ID
//   press CAPTION ID MS         press the page's button ID (BN_CLICKED), only when it is
//                               visible and enabled
//   select CAPTION ID INDEXES MS
//                               select exactly the list items INDEXES (comma-separated, or
//                               "none") and tell the page as a click on the list does
//   type CAPTION ID TEXT MS     put TEXT into the page's edit control as typing does
//   window-wait CAPTION MS      wait for a visible top-level window with that caption
//   window-gone CAPTION MS      wait until no top-level window has that caption
//   startup-time CAPTION COMMANDLINE MS
//                               start the command line, wait for a top-level window with that
//                               caption, print how long it took (ms=...), then end the process
//                               that owns the window (the launcher starts the engine and ends,
//                               so that may be another than the one started)
//
// Exit codes: 0 done, 1 the condition did not hold in time or the control cannot be used,
// 2 usage.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/wizard/dialog_templates.h"
#include "tests/win32/screen_place.h"

namespace {

constexpr DWORD kPollMs = 20;
// How long one message to the page may take before the page counts as hung.
constexpr UINT kAnswerMs = 5000;

// Each page by a control that no other page has.
struct PageMark {
  const char* name;
  int controlId;
};

constexpr PageMark kPages[] = {
    {"welcome", engine::IDC_WELCOME_NOTE},    {"licence", engine::IDC_LICENCE_TEXT},
    {"users", engine::IDC_USER_LIST},         {"components", engine::IDC_COMPONENT_LIST},
    {"destination", engine::IDC_DESTINATION}, {"completing", engine::IDC_PROGRESS},
};

const char* PageName(HWND page) {
  for (const PageMark& mark : kPages)
    if (GetDlgItem(page, mark.controlId) != nullptr) return mark.name;
  return "unknown";
}

struct WindowSearch {
  const char* caption;
  HWND found;
};

BOOL CALLBACK FindByCaption(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  if (IsWindowVisible(window) && std::strcmp(caption, search->caption) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindVisibleWindow(const char* caption) {
  WindowSearch search{caption, nullptr};
  EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The page with that caption, when it is the wanted one ("any" takes whichever is shown).
HWND FindPage(const char* caption, const char* wanted) {
  HWND page = FindVisibleWindow(caption);
  if (page == nullptr) return nullptr;
  if (std::strcmp(wanted, "any") != 0 && std::strcmp(PageName(page), wanted) != 0) return nullptr;
  return page;
}

HWND WaitForPage(const char* caption, const char* wanted, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND page = FindPage(caption, wanted)) return page;
    if (GetTickCount() - start >= timeoutMs) {
      HWND shown = FindVisibleWindow(caption);
      std::printf("error=no %s page within %lu ms (shown: %s)\n", wanted, timeoutMs,
                  shown != nullptr ? PageName(shown) : "nothing");
      return nullptr;
    }
    Sleep(kPollMs);
  }
}

// ---- reading a page --------------------------------------------------------------------------

// A control's text as the page's own process gives it; line breaks written as \n.
std::string ControlText(HWND control) {
  char text[2048] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, kAnswerMs, &copied);
  std::string shown;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\r') continue;
    if (*c == '\n')
      shown += "\\n";
    else
      shown += *c;
  }
  return shown;
}

LRESULT Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMs, &result);
  return static_cast<LRESULT>(result);
}

// List items arrive whole only through the wide message; printed in the console's code page.
void PrintListItems(HWND list, int id) {
  LRESULT count = Ask(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t wide[256] = {};
    SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide), SMTO_ABORTIFHUNG,
                        kAnswerMs, nullptr);
    char name[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr);
    std::printf("item.%d.%ld=%d %s\n", id, static_cast<long>(i),
                Ask(list, LB_GETSEL, i, 0) > 0 ? 1 : 0, name);
  }
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  int id = GetDlgCtrlID(control);
  char className[64] = {};
  GetClassNameA(control, className, sizeof className);
  std::printf("state.%d=%s,%s\n", id, IsWindowEnabled(control) ? "enabled" : "disabled",
              IsWindowVisible(control) ? "visible" : "hidden");
  if (_stricmp(className, "ListBox") == 0)
    PrintListItems(control, id);
  else if (_stricmp(className, "msctls_progress32") == 0)
    std::printf("progress.%d=%ld\n", id, static_cast<long>(Ask(control, PBM_GETPOS, 0, 0)));
  else
    std::printf("text.%d=%s\n", id, ControlText(control).c_str());
  return TRUE;
}

BOOL CALLBACK NoteUnpainted(HWND window, LPARAM unpainted) {
  if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(unpainted) = true;
    return FALSE;
  }
  return TRUE;
}

bool HasUnpaintedParts(HWND page) {
  bool unpainted = GetUpdateRect(page, nullptr, FALSE) != FALSE;
  if (!unpainted) EnumChildWindows(page, NoteUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return unpainted;
}

// Whether Wine's screen shows the page's face colour just inside its client area's corner. (The
// X display may still show something else: the harness checks its screenshot too.)
bool FaceOnScreen(HWND page) {
  POINT corner = {2, 2};
  ClientToScreen(page, &corner);
  HDC screen = GetDC(nullptr);
  COLORREF shown = GetPixel(screen, corner.x, corner.y);
  ReleaseDC(nullptr, screen);
  return shown == GetSysColor(COLOR_3DFACE);
}

// Asks the page to paint itself and everything on it, and waits until nothing of it is left
// unpainted and the screen shows it, so a screenshot taken after this shows the page as it is.
bool Repaint(HWND page) {
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  DWORD start = GetTickCount();
  while (HasUnpaintedParts(page) || !FaceOnScreen(page)) {
    if (GetTickCount() - start >= kAnswerMs) return false;
    Sleep(kPollMs);
  }
  Ask(page, WM_NULL, 0, 0);
  return true;
}

int PageWait(const char* caption, const char* wanted, DWORD timeoutMs) {
  HWND page = WaitForPage(caption, wanted, timeoutMs);
  if (page == nullptr) return 1;
  std::printf("page=%s\n", PageName(page));
  std::printf("painted=%s\n", Repaint(page) ? "yes" : "no");
  screen_place::PrintPlace(page);
  EnumChildWindows(page, PrintControl, 0);
  return 0;
}

// ---- acting on a page ------------------------------------------------------------------------

// The control of the shown page a person could use: visible and enabled.
HWND UsableControl(const char* caption, int id, DWORD timeoutMs) {
  HWND page = WaitForPage(caption, "any", timeoutMs);
  if (page == nullptr) return nullptr;
  HWND control = GetDlgItem(page, id);
  if (control == nullptr || !IsWindowVisible(control) || !IsWindowEnabled(control)) {
    std::printf("error=control %d on the %s page is %s\n", id, PageName(page),
                control == nullptr ? "missing" : "not visible and enabled");
    return nullptr;
  }
  return control;
}

void Notify(HWND control, int id, WORD code) {
  PostMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, code),
               reinterpret_cast<LPARAM>(control));
}

int Press(const char* caption, int id, DWORD timeoutMs) {
  HWND button = UsableControl(caption, id, timeoutMs);
  if (button == nullptr) return 1;
  Notify(button, id, BN_CLICKED);
  std::printf("pressed=%d\n", id);
  return 0;
}

int Select(const char* caption, int id, const char* indexes, DWORD timeoutMs) {
  HWND list = UsableControl(caption, id, timeoutMs);
  if (list == nullptr) return 1;
  Ask(list, LB_SETSEL, FALSE, -1);
  if (std::strcmp(indexes, "none") != 0) {
    for (const char* next = indexes; *next != '\0';) {
      char* end = nullptr;
      long index = std::strtol(next, &end, 10);
      if (end == next) return 2;
      Ask(list, LB_SETSEL, TRUE, index);
      next = *end == ',' ? end + 1 : end;
    }
  }
  Notify(list, id, LBN_SELCHANGE);
  PrintListItems(list, id);
  return 0;
}

int Type(const char* caption, int id, const char* text, DWORD timeoutMs) {
  HWND edit = UsableControl(caption, id, timeoutMs);
  if (edit == nullptr) return 1;
  DWORD_PTR done = 0;
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      kAnswerMs, &done);
  std::printf("text.%d=%s\n", id, ControlText(edit).c_str());
  return 0;
}

// ---- top-level windows -----------------------------------------------------------------------

int WindowWait(const char* caption, DWORD timeoutMs, bool gone) {
  DWORD start = GetTickCount();
  while ((FindWindowA(nullptr, caption) == nullptr) != gone) {
    if (GetTickCount() - start >= timeoutMs) {
      std::printf("error=window \"%s\" %s after %lu ms\n", caption,
                  gone ? "still there" : "not there", timeoutMs);
      return 1;
    }
    Sleep(kPollMs);
  }
  std::printf("window=%s\n", gone ? "gone" : "shown");
  return 0;
}

int StartupTime(const char* caption, char* commandLine, DWORD timeoutMs) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  LARGE_INTEGER frequency, begin, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&begin);
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    std::printf("error=cannot start %s\n", commandLine);
    return 1;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  HWND window = nullptr;
  DWORD start = GetTickCount();
  // Polled every millisecond: the time is the figure this command is for.
  while ((window = FindWindowA(nullptr, caption)) == nullptr) {
    if (GetTickCount() - start >= timeoutMs) {
      std::printf("error=window \"%s\" not there after %lu ms\n", caption, timeoutMs);
      return 1;
    }
    Sleep(1);
  }
  QueryPerformanceCounter(&now);
  std::printf("ms=%.1f\n",
              1000.0 * double(now.QuadPart - begin.QuadPart) / double(frequency.QuadPart));
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE owner = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
  if (owner != nullptr) {
    TerminateProcess(owner, 0);
    WaitForSingleObject(owner, 5000);
    CloseHandle(owner);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: wizard_driver page-wait CAPTION PAGE MS | press CAPTION ID MS |\n"
               "       select CAPTION ID INDEXES MS | type CAPTION ID TEXT MS |\n"
               "       window-wait CAPTION MS | window-gone CAPTION MS |\n"
               "       startup-time CAPTION COMMANDLINE MS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const char* command = argv[1];
  const char* caption = argv[2];
  DWORD timeoutMs = std::strtoul(argv[argc - 1], nullptr, 10);
  int status = 2;
  if (std::strcmp(command, "page-wait") == 0 && argc == 5)
    status = PageWait(caption, argv[3], timeoutMs);
  else if (std::strcmp(command, "press") == 0 && argc == 5)
    status = Press(caption, std::atoi(argv[3]), timeoutMs);
  else if (std::strcmp(command, "select") == 0 && argc == 6)
    status = Select(caption, std::atoi(argv[3]), argv[4], timeoutMs);
  else if (std::strcmp(command, "type") == 0 && argc == 6)
    status = Type(caption, std::atoi(argv[3]), argv[4], timeoutMs);
  else if (std::strcmp(command, "window-wait") == 0 && argc == 4)
    status = WindowWait(caption, timeoutMs, false);
  else if (std::strcmp(command, "window-gone") == 0 && argc == 4)
    status = WindowWait(caption, timeoutMs, true);
  else if (std::strcmp(command, "startup-time") == 0 && argc == 5)
    status = StartupTime(caption, argv[3], timeoutMs);
  else
    return Usage();
  std::fflush(stdout);
  return status;
}
