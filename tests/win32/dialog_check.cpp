// The wizard's real dialogs against the table they were written from (and the simulated
// Windows builds its dialogs from). For each dialog it checks
// - the resource itself, as the resource compiler stored it: the dialog's style, place, size,
//   caption and font, and every control in order with its id, class, text, place in dialog
//   units and style bits;
// - the dialog as the system builds it (hidden, with a procedure that does nothing): its
//   style, caption and client size, and every child window in order with its class, id, text
//   (WM_GETTEXT), place (the table's dialog units mapped to pixels by MapDialogRect) and
//   style bits;
// - every static text whole in its control: laid out as the control lays it out (word-wrapped
//   in its client area, with its font, the heading with the engine's heading font), it needs
//   no more width and height than the control has. Fonts differ between systems (Wine with
//   and without its own fonts), and a text that does not fit is cut on the screen.
// Every difference is printed; the program ends with "N passed, M failed" and exits 1 when a
// check failed.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/engine_ui.h"
#include "engine/wizard/dialog_templates.h"
#include "platform/platform.h"

namespace {

using platform::ControlTemplate;
using platform::DialogTemplate;

static_assert(platform::kWsChild == WS_CHILD && platform::kWsVisible == WS_VISIBLE &&
              platform::kWsDisabled == WS_DISABLED && platform::kWsCaption == WS_CAPTION &&
              platform::kWsBorder == WS_BORDER && platform::kWsVscroll == WS_VSCROLL &&
              platform::kWsSysMenu == WS_SYSMENU && platform::kWsGroup == WS_GROUP &&
              platform::kWsTabStop == WS_TABSTOP && platform::kWsPopup == WS_POPUP);
static_assert(platform::kDsSetFont == DS_SETFONT && platform::kDsModalFrame == DS_MODALFRAME &&
              platform::kBsDefPushButton == BS_DEFPUSHBUTTON && platform::kSsCenter == SS_CENTER &&
              platform::kSsIcon == SS_ICON && platform::kSsBlackFrame == SS_BLACKFRAME &&
              platform::kSsSunken == SS_SUNKEN && platform::kLbsNotify == LBS_NOTIFY &&
              platform::kLbsMultipleSel == LBS_MULTIPLESEL &&
              platform::kLbsNoIntegralHeight == LBS_NOINTEGRALHEIGHT &&
              platform::kEsMultiline == ES_MULTILINE &&
              platform::kEsAutoVscroll == ES_AUTOVSCROLL &&
              platform::kEsAutoHscroll == ES_AUTOHSCROLL && platform::kEsReadOnly == ES_READONLY);

int gPassed = 0;
int gFailed = 0;

void Check(bool ok, const std::string& what, const std::string& expected, const std::string& got) {
  if (ok) {
    ++gPassed;
    return;
  }
  ++gFailed;
  std::printf("FAIL %s: expected %s, got %s\n", what.c_str(), expected.c_str(), got.c_str());
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

void CheckNumber(const std::string& what, long expected, long got) {
  Check(expected == got, what, std::to_string(expected), std::to_string(got));
}

void CheckStyle(const std::string& what, uint32_t expected, uint32_t got) {
  Check(expected == got, what, Hex(expected), Hex(got));
}

void CheckText(const std::string& what, const std::string& expected, const std::string& got) {
  Check(expected == got, what, "\"" + expected + "\"", "\"" + got + "\"");
}

bool SameClass(const char* a, const std::string& b) { return lstrcmpiA(a, b.c_str()) == 0; }

// ---- the resource as stored: a DLGTEMPLATE and its DLGITEMTEMPLATEs -------------------------

class TemplateReader {
 public:
  explicit TemplateReader(const uint8_t* at) : at_(at) {}
  uint16_t Word() {
    uint16_t value;
    std::memcpy(&value, at_, 2);
    at_ += 2;
    return value;
  }
  uint32_t Dword() { return Word() | (static_cast<uint32_t>(Word()) << 16); }
  // A string or an ordinal (0xFFFF then the number, written "#number").
  std::string NameOrOrdinal() {
    uint16_t first = Word();
    if (first == 0xFFFF) return "#" + std::to_string(Word());
    std::string text;
    for (uint16_t c = first; c != 0; c = Word()) text += static_cast<char>(c);
    return text;
  }
  void AlignDword(const uint8_t* base) {
    while ((at_ - base) % 4 != 0) ++at_;
  }
  const uint8_t* at() const { return at_; }

 private:
  const uint8_t* at_;
};

// The predefined classes a template may name by ordinal.
std::string ClassName(const std::string& stored) {
  const char* const kOrdinals[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
  for (int i = 0; i < 6; ++i) {
    if (stored == "#" + std::to_string(0x80 + i)) return kOrdinals[i];
  }
  return stored;
}

std::string StoredText(const ControlTemplate& control) {
  return control.iconId != 0 ? "#" + std::to_string(control.iconId) : control.text;
}

void CheckRect(const std::string& what, const platform::DialogRect& expected, int x, int y, int cx,
               int cy) {
  CheckNumber(what + " left", expected.x, x);
  CheckNumber(what + " top", expected.y, y);
  CheckNumber(what + " width", expected.cx, cx);
  CheckNumber(what + " height", expected.cy, cy);
}

void CheckResource(const DialogTemplate& dialog) {
  const std::string name = "dialog " + std::to_string(dialog.id) + " resource";
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(dialog.id), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const uint8_t* base = static_cast<const uint8_t*>(LockResource(loaded));
  Check(base != nullptr, name, "present", "missing");
  if (base == nullptr) return;
  TemplateReader read(base);
  CheckStyle(name + " style", dialog.style, read.Dword());
  CheckStyle(name + " extended style", 0, read.Dword());
  uint16_t count = read.Word();
  CheckNumber(name + " control count", static_cast<long>(dialog.controlCount), count);
  int x = static_cast<int16_t>(read.Word()), y = static_cast<int16_t>(read.Word());
  int cx = static_cast<int16_t>(read.Word()), cy = static_cast<int16_t>(read.Word());
  CheckRect(name, dialog.rect, x, y, cx, cy);
  CheckText(name + " menu", "", read.NameOrOrdinal());
  CheckText(name + " class", "", read.NameOrOrdinal());
  CheckText(name + " caption", dialog.caption, read.NameOrOrdinal());
  CheckNumber(name + " point size", dialog.pointSize, read.Word());
  CheckText(name + " face", dialog.face, read.NameOrOrdinal());
  for (size_t i = 0; i < dialog.controlCount && i < count; ++i) {
    const ControlTemplate& control = dialog.controls[i];
    const std::string item = name + " control " + std::to_string(i);
    read.AlignDword(base);
    CheckStyle(item + " style", control.style, read.Dword());
    CheckStyle(item + " extended style", 0, read.Dword());
    x = static_cast<int16_t>(read.Word()), y = static_cast<int16_t>(read.Word());
    cx = static_cast<int16_t>(read.Word()), cy = static_cast<int16_t>(read.Word());
    CheckRect(item, control.rect, x, y, cx, cy);
    CheckNumber(item + " id", control.id, read.Word());
    std::string className = ClassName(read.NameOrOrdinal());
    Check(SameClass(control.className, className), item + " class", control.className, className);
    CheckText(item + " text", StoredText(control), read.NameOrOrdinal());
    CheckNumber(item + " creation data", 0, read.Word());
  }
}

// ---- the dialog as the system builds it ----------------------------------------------------

INT_PTR CALLBACK DoNothing(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string WindowText(HWND window) {
  char text[512] = "";
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// A template's place in pixels as the dialog manager computes it: the position and the size
// each converted on its own (so a width never depends on where the control starts).
struct PixelRect {
  long x, y, cx, cy;
};
PixelRect Pixels(HWND dialog, const platform::DialogRect& rect) {
  RECT r{rect.x, rect.y, rect.cx, rect.cy};
  MapDialogRect(dialog, &r);
  return {r.left, r.top, r.right, r.bottom};
}

bool Has(const ControlTemplate& control, uint32_t bits) { return (control.style & bits) == bits; }
bool IsA(const ControlTemplate& control, const char* className) {
  return lstrcmpiA(control.className, className) == 0;
}

// What the system does to a control's styles once the control exists, as Wine builds it:
// every control of a dialog gets WS_EX_NOPARENTNOTIFY; a sunken static draws its edge as
// WS_EX_STATICEDGE; bordered edit and list controls of a dialog with the 3D look draw their
// border as WS_EX_CLIENTEDGE instead; the progress bar draws its own frame without WS_BORDER;
// a list box shows its vertical scroll bar (WS_VSCROLL) only while its items overflow, and
// it is built empty.
struct Styles {
  uint32_t style;
  uint32_t extended;
};
Styles AsBuilt(const ControlTemplate& control) {
  Styles built{control.style, WS_EX_NOPARENTNOTIFY};
  if (IsA(control, platform::kStaticClass) && Has(control, SS_SUNKEN)) {
    built.extended |= WS_EX_STATICEDGE;
  }
  bool bordered = Has(control, WS_BORDER);
  if (bordered && (IsA(control, platform::kEditClass) || IsA(control, platform::kListBoxClass))) {
    built.style &= ~WS_BORDER;
    built.extended |= WS_EX_CLIENTEDGE;
  }
  if (bordered && IsA(control, platform::kProgressClass)) built.style &= ~WS_BORDER;
  if (IsA(control, platform::kListBoxClass)) built.style &= ~WS_VSCROLL;
  return built;
}

// The height of a list item in the system font.
long SystemFontItemHeight(HWND window) {
  HDC context = GetDC(window);
  HGDIOBJ previous = SelectObject(context, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(context, &metrics);
  SelectObject(context, previous);
  ReleaseDC(window, context);
  return metrics.tmHeight;
}

// A list box without LBS_NOINTEGRALHEIGHT shrinks to a whole number of items when it is made,
// while it still has the system font (the dialog gives it its own font afterwards): its height
// may fall short of the template's by less than one item in the system font or in its own.
// (Measured: 75 dialog units of 13 pixels a line leave 118 pixels inside the border, cut to
// 112 with the 16-pixel items of Wine's own system font; at 12 pixels a line, 109 are cut to
// 96, a whole item of the dialog's 13-pixel font short.)
bool HeightFits(HWND window, const ControlTemplate& control, long expected, long got) {
  if (!IsA(control, platform::kListBoxClass) || Has(control, LBS_NOINTEGRALHEIGHT)) {
    return expected == got;
  }
  long item = static_cast<long>(SendMessageA(window, LB_GETITEMHEIGHT, 0, 0));
  return got <= expected && got > expected - std::max(item, SystemFontItemHeight(window));
}

void CheckControl(HWND dialog, HWND window, const ControlTemplate& control,
                  const std::string& item) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  Check(SameClass(control.className, className), item + " class", control.className, className);
  CheckNumber(item + " id", control.id, GetDlgCtrlID(window) & 0xFFFF);
  bool icon = (control.style & platform::kSsTypeMask) == platform::kSsIcon &&
              SameClass(control.className, platform::kStaticClass);
  if (icon) {
    Check(SendMessageA(window, STM_GETICON, 0, 0) != 0, item + " icon", "loaded", "none");
  } else {
    CheckText(item + " text", control.text, WindowText(window));
  }
  PixelRect expected = Pixels(dialog, control.rect);
  RECT got;
  GetWindowRect(window, &got);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&got), 2);
  CheckNumber(item + " left (pixels)", expected.x, got.left);
  CheckNumber(item + " top (pixels)", expected.y, got.top);
  // An icon static takes the size of its icon; every other control keeps the template's.
  if (!icon) {
    CheckNumber(item + " width (pixels)", expected.cx, got.right - got.left);
    Check(HeightFits(window, control, expected.cy, got.bottom - got.top), item + " height (pixels)",
          std::to_string(expected.cy), std::to_string(got.bottom - got.top));
  }
  Styles built = AsBuilt(control);
  CheckStyle(item + " style", built.style,
             static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)));
  CheckStyle(item + " extended style", built.extended,
             static_cast<uint32_t>(GetWindowLongA(window, GWL_EXSTYLE)));
}

// A static that shows a text (not an icon or a frame), and how the control aligns it.
bool ShowsText(const ControlTemplate& control) {
  uint32_t type = control.style & platform::kSsTypeMask;
  return IsA(control, platform::kStaticClass) && control.text[0] != '\0' &&
         (type == SS_LEFT || type == SS_CENTER);
}

void CheckTextFits(HWND window, const ControlTemplate& control, const std::string& item) {
  RECT client;
  GetClientRect(window, &client);
  const std::string text = WindowText(window);
  HDC context = GetDC(window);
  HGDIOBJ previous =
      SelectObject(context, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  UINT alignment = (control.style & platform::kSsTypeMask) == SS_CENTER ? DT_CENTER : DT_LEFT;
  RECT needed = {0, 0, client.right, 0};
  DrawTextA(context, text.c_str(), -1, &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | alignment);
  SelectObject(context, previous);
  ReleaseDC(window, context);
  auto size = [](const RECT& rect) {
    return std::to_string(rect.right) + " x " + std::to_string(rect.bottom);
  };
  Check(needed.right <= client.right && needed.bottom <= client.bottom,
        item + " \"" + text + "\" whole in its control (pixels)", "at most " + size(client),
        size(needed));
}

void CheckBuilt(const DialogTemplate& dialog, HFONT headingFont) {
  const std::string name = "dialog " + std::to_string(dialog.id);
  HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog.id), nullptr,
                                   DoNothing, 0);
  Check(window != nullptr, name + " creation", "a window", "none");
  if (window == nullptr) return;
  // The system clips a captioned pop-up's siblings and gives the dialog the 3D look.
  CheckStyle(name + " style", dialog.style | WS_CLIPSIBLINGS | DS_3DLOOK,
             static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)));
  CheckText(name + " caption", dialog.caption, WindowText(window));
  PixelRect expected = Pixels(window, dialog.rect);
  RECT client;
  GetClientRect(window, &client);
  CheckNumber(name + " client width", expected.cx, client.right);
  CheckNumber(name + " client height", expected.cy, client.bottom);
  HWND child = GetWindow(window, GW_CHILD);
  size_t i = 0;
  for (; child != nullptr && i < dialog.controlCount; ++i, child = GetWindow(child, GW_HWNDNEXT)) {
    const ControlTemplate& control = dialog.controls[i];
    const std::string item = name + " control " + std::to_string(i);
    CheckControl(window, child, control, item);
    // The page's set-up gives the heading its font, as here.
    if (control.id == engine::IDC_HEADING) {
      SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(headingFont), FALSE);
    }
    if (ShowsText(control)) CheckTextFits(child, control, item);
  }
  size_t extra = 0;
  for (; child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) ++extra;
  CheckNumber(name + " child windows", static_cast<long>(dialog.controlCount),
              static_cast<long>(i + extra));
  DestroyWindow(window);
}

}  // namespace

int main() {
  platform::InitializeCommonControls();
  HFONT headingFont = static_cast<HFONT>(engine::CreateBoldFont(
      engine::HeadingFontHeight(platform::ScreenPixelsPerInchY()), /*sansSerif=*/true));
  Check(headingFont != nullptr, "the heading font", "made", "none");
  for (const DialogTemplate& dialog : engine::WizardDialogs()) {
    CheckResource(dialog);
    CheckBuilt(dialog, headingFont);
    std::printf("dialog %lu \"%s\": %zu controls checked\n", static_cast<unsigned long>(dialog.id),
                dialog.caption, dialog.controlCount);
  }
  for (uint16_t icon : {engine::IDI_MAIN, engine::IDI_PAGE}) {
    HICON handle = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon), IMAGE_ICON, 32, 32, 0));
    Check(handle != nullptr, "icon " + std::to_string(icon), "32 x 32", "none");
  }
  std::printf("%d passed, %d failed\n", gPassed, gFailed);
  return gFailed == 0 ? 0 : 1;
}
