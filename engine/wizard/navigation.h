// The wizard's frame: showing the pages of the page table one after the other by their end
// codes, the set-up every page shares, and the Exit and Back buttons every page shares.
#pragma once
#include <cstdint>

#include "platform/fixed_string.h"
#include "platform/platform.h"

namespace engine {

// Shows the pages from the first on, each a modal dialog owned by owner, moving by their
// end codes. 1 when the user went past the last page; 0 after a confirmed Exit, a failed
// installation, or a page that could not be shown.
int RunWizard(platform::Window owner);

// The set-up every page procedure does first on its creation message: the page becomes the
// current page window and is centred; its caption is the project's title and " installation";
// Back is disabled on the first page; Next reads "Finish" on the last page and "Install" on
// the one before; the heading gets the heading font; Next gets the focus.
void InitPage(platform::Window page);

// Exit asks whether to cancel and ends the page with the Exit code on Yes; Back ends the
// page with the Back code. True when the command was one of the two (a No included).
bool HandleExitOrBack(int commandId);

// Ends the page on the screen with code.
void EndCurrentPage(intptr_t code);

// A WM_COMMAND's control id and notification code.
inline int CommandId(uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }
inline int CommandCode(uintptr_t wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }

// Appends the string resource id in whatever room the text has left (cut to fit).
template <size_t Capacity>
void AppendStringResource(FixedString<Capacity>* text, uint32_t id) {
  platform::LoadStringResource(id, text->buffer() + text->size(),
                               static_cast<uint32_t>(Capacity - text->size()));
  text->Adopt();
}

}  // namespace engine
