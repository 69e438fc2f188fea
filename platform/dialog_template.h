// A dialog resource as plain data: the dialog's own frame and its controls in template order
// (which is also the tab order). One table of these is the source of the real resource script
// and of the simulated Windows' dialogs, so the two cannot differ.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Window and control style bits (the values Windows uses).
inline constexpr uint32_t kWsPopup = 0x80000000;
inline constexpr uint32_t kWsChild = 0x40000000;
inline constexpr uint32_t kWsVisible = 0x10000000;
inline constexpr uint32_t kWsDisabled = 0x08000000;
inline constexpr uint32_t kWsCaption = 0x00C00000;
inline constexpr uint32_t kWsBorder = 0x00800000;
inline constexpr uint32_t kWsVscroll = 0x00200000;
inline constexpr uint32_t kWsSysMenu = 0x00080000;
inline constexpr uint32_t kWsGroup = 0x00020000;
inline constexpr uint32_t kWsTabStop = 0x00010000;
inline constexpr uint32_t kDsSetFont = 0x40;
inline constexpr uint32_t kDsModalFrame = 0x80;
inline constexpr uint32_t kBsPushButton = 0x0;
inline constexpr uint32_t kBsDefPushButton = 0x1;
inline constexpr uint32_t kSsLeft = 0x0;
inline constexpr uint32_t kSsCenter = 0x1;
inline constexpr uint32_t kSsIcon = 0x3;
inline constexpr uint32_t kSsBlackFrame = 0x7;
inline constexpr uint32_t kSsTypeMask = 0x1F;
inline constexpr uint32_t kSsSunken = 0x1000;
inline constexpr uint32_t kLbsNotify = 0x1;
inline constexpr uint32_t kLbsMultipleSel = 0x8;
inline constexpr uint32_t kLbsNoIntegralHeight = 0x100;
inline constexpr uint32_t kEsMultiline = 0x4;
inline constexpr uint32_t kEsAutoVscroll = 0x40;
inline constexpr uint32_t kEsAutoHscroll = 0x80;
inline constexpr uint32_t kEsReadOnly = 0x800;

// The window classes of the controls, as they are registered.
inline constexpr const char kButtonClass[] = "Button";
inline constexpr const char kStaticClass[] = "Static";
inline constexpr const char kEditClass[] = "Edit";
inline constexpr const char kListBoxClass[] = "ListBox";
inline constexpr const char kProgressClass[] = "msctls_progress32";

// A control without an id of its own (statics).
inline constexpr int kNoControlId = 65535;

// Left, top, width, height in dialog units.
struct DialogRect {
  int16_t x;
  int16_t y;
  int16_t cx;
  int16_t cy;
};

struct ControlTemplate {
  int id;
  const char* className;
  const char* text;  // "" for none; unused when iconId is set
  uint16_t iconId;   // a static icon: the icon resource its text names; 0 otherwise
  DialogRect rect;
  uint32_t style;  // every bit, WS_CHILD and WS_VISIBLE included; no extended styles
};

struct DialogTemplate {
  uint32_t id;
  uint32_t style;
  const char* caption;
  uint16_t pointSize;
  const char* face;
  DialogRect rect;
  const ControlTemplate* controls;
  size_t controlCount;
};

}  // namespace platform
