// The wizard's process-wide state: the page table with its navigation position, the window of
// the page on the screen, and what the Licence page remembers. One instance, alive until the
// process ends; constant-initialised, so it needs no start-up code.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace engine {

// A page: the dialog resource that makes it and the procedure that runs it. Dialog id 0
// marks the end of the table.
struct PageEntry {
  uint32_t dialogId;
  platform::DialogProc procedure;
};

// Five pages are composed at start-up and the Components page may add the Destination page:
// ten slots always leave a terminator behind the last page.
inline constexpr int32_t kPageSlots = 10;

struct WizardState {
  PageEntry PageTable[kPageSlots] = {};
  int32_t PageCount = 0;
  int32_t CurrentPage = -1;                      // -1 until RunWizard starts
  platform::Window CurrentPageWindow = nullptr;  // set by InitPage
  bool LicenceAccepted = false;                  // never reset: survives going Back
  void* licenceText = nullptr;                   // the licence file while handed to its page
};

extern constinit WizardState gWizard;

// Back to the state the process starts with (for tests). A licence text still held is
// forgotten, not freed: it belongs to the world the test has already thrown away.
void ResetWizardState();

}  // namespace engine
