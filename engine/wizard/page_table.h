// Changing the page table while the wizard runs: the Components page puts the Destination
// page directly behind itself, or takes it out again. The pages behind the change move, and
// so does the current page's index when it lies behind it, so navigation goes on unchanged.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace engine {

// Puts the page into the slot behind position (-1: the first slot); the pages from there on
// move one slot up. Nothing changes when no page lies at position (other than -1) or the
// table has no room left for the page and its terminator.
void InsertPage(uint32_t dialogId, platform::DialogProc procedure, int32_t position);

// Takes the page at position out; the pages behind it move one slot down. Nothing changes
// when no page lies at position.
void RemovePage(int32_t position);

}  // namespace engine
