// What the engine's windows share: its message box, its fonts, centring, and the private
// message that starts the work of a window.
#pragma once
#include <cstdint>

#include "engine/base/messages.h"
#include "platform/platform.h"

namespace engine {

// WM_USER + 365, posted by a window to itself: the main window starts the wizard with it,
// the Completing page the installation work.
inline constexpr uint32_t WM_ENGINE_START = 0x0400 + 365;

inline constexpr const char kEngineCaption[] = "Tarnwick";

// Shows the engine's string resource id (read into 512 characters) in a message box with no
// owner, caption "Tarnwick" and the given style; the button pressed. Only kIdYes is ever
// examined: any other answer counts as No.
int ShowEngineMessage(uint32_t id, uint32_t style);

// A bold font of the given height in logical units (negative: character height, positive:
// cell height): "MS Sans Serif" upright when sansSerif, else "Times New Roman" italic.
// nullptr when the font cannot be made.
platform::Font CreateBoldFont(int height, bool sansSerif);

// number * numerator / denominator over 64 bits, rounded to the nearest integer with halves
// away from zero, as the system's MulDiv rounds; -1 for a zero denominator or a result
// beyond 32 bits (as MulDiv answers those).
int32_t MulDivRounded(int32_t number, int32_t numerator, int32_t denominator);

// The heading font's height for the screen's vertical resolution: 8 points as a character
// height, -MulDiv(8, pixelsPerInch, 72) (-11 at 96 dots per inch).
int HeadingFontHeight(int pixelsPerInch);

// Moves the window to the middle of the desktop, keeping its size and z-order. False, with
// the window left where it was, when a rectangle cannot be read or the move fails.
bool CentreWindow(platform::Window window);

}  // namespace engine
