// The engine's backdrop: a maximised window, teal with the product's title, whose first
// message runs the wizard and whose end ends the message loop.
#pragma once
#include <cstdint>

#include "engine/project/project.h"
#include "platform/dialog_template.h"
#include "platform/fixed_string.h"
#include "platform/platform.h"

namespace engine {

inline constexpr char kMainWindowClass[] = "Pilot Tarnwick";
// Caption, system menu and a sizing frame, shown maximised: no minimise or maximise box.
inline constexpr uint32_t kMainWindowStyle = platform::kWsVisible | platform::kWsMaximize |
                                             platform::kWsCaption | platform::kWsSysMenu |
                                             platform::kWsThickFrame;
inline constexpr uint32_t kBackdropColour = platform::Colour(0, 130, 132);

// "<Title> <Version> for PalmOS" and the trade-mark sign (0x99 in code page 1252), in 120
// characters. The blank and the version are there also when the version is empty. Title and
// version that together pass 106 characters are cut so the whole " for PalmOS" part still
// shows: the text never runs past its buffer.
using BackdropTitle = FixedString<120>;
BackdropTitle BackdropTitleOf(const Project& project);

// "<Title> Setup".
using WindowCaption = FixedString<96>;
WindowCaption MainWindowCaptionOf(const Project& project);

// Registers the class "Pilot Tarnwick", makes the common controls available to the pages,
// creates the window and shows it maximised. False, after message 4 with the error icon,
// when the class cannot be registered or the window cannot be made (nothing would start the
// wizard without it).
bool OpenMainWindow();

// The backdrop's procedure: its creation posts WM_ENGINE_START; WM_ENGINE_START runs the
// wizard with the backdrop as the pages' owner and then posts WM_DESTROY, whose handling
// posts the quit message; WM_PAINT paints.
intptr_t MainWindowProc(platform::Window window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam);

}  // namespace engine
