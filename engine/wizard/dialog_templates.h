// The wizard's six dialogs as data: the one source of the resource script (dialogs.rc, written
// by tools/dialogs) and of the dialogs the simulated Windows builds for host tests.
#pragma once
#include <cstdint>
#include <span>

#include "platform/dialog_template.h"

namespace engine {

// The dialogs' resource ids.
inline constexpr uint32_t IDD_WELCOME = 26000;
inline constexpr uint32_t IDD_LICENCE = 26001;
inline constexpr uint32_t IDD_USERS = 26002;
inline constexpr uint32_t IDD_COMPLETING = 26003;
inline constexpr uint32_t IDD_COMPONENTS = 26004;
inline constexpr uint32_t IDD_DESTINATION = 26005;

// The controls' ids. Exit is IDCANCEL, so Escape and the close box send it too; the page end
// codes Exit, Next and Back are these buttons' ids.
inline constexpr int IDC_EXIT = 2;
inline constexpr int IDC_NEXT = 3;
inline constexpr int IDC_BACK = 4;
inline constexpr int IDC_INFO = 5;
inline constexpr int IDC_CLEAR_ALL = 6;
inline constexpr int IDC_LICENCE_TEXT = 1011;
inline constexpr int IDC_ACCEPT = 1012;
inline constexpr int IDC_HEADING = 1013;
inline constexpr int IDC_WELCOME_NOTE = 1014;
inline constexpr int IDC_SUBHEADING = 1015;
inline constexpr int IDC_INFO_TEXT = 1017;
inline constexpr int IDC_USER_LIST = 1018;
inline constexpr int IDC_PROGRESS = 1022;
inline constexpr int IDC_SELECT_ALL = 1023;
inline constexpr int IDC_COMPONENT_LIST = 1033;
inline constexpr int IDC_BROWSE = 1034;
inline constexpr int IDC_DESTINATION = 1035;

// The icon at the top left of every page, and the main window's class icon.
inline constexpr uint16_t IDI_MAIN = 1000;
inline constexpr uint16_t IDI_PAGE = 1001;

// The six dialogs in id order.
std::span<const platform::DialogTemplate> WizardDialogs();

}  // namespace engine
