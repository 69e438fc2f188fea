// The six wizard pages, each the dialog procedure of its dialog, and the helpers only they
// use. Every page procedure answers its creation message with FALSE, so the focus InitPage
// set stays, and a command with TRUE when it handled it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace engine {

intptr_t WelcomePageProc(platform::Window page, uint32_t message, uintptr_t wParam,
                         intptr_t lParam);
intptr_t LicencePageProc(platform::Window page, uint32_t message, uintptr_t wParam,
                         intptr_t lParam);
intptr_t UsersPageProc(platform::Window page, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t ComponentsPageProc(platform::Window page, uint32_t message, uintptr_t wParam,
                            intptr_t lParam);
intptr_t DestinationPageProc(platform::Window page, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);
intptr_t CompletingPageProc(platform::Window page, uint32_t message, uintptr_t wParam,
                            intptr_t lParam);

// The size of the licence file (the extracted file of the entry the project's EULA names),
// or 0 when the project names none or it cannot be opened or sized. With a control id the
// file's text is also put into that control of the current page; with 0 the text held for
// the page is only released.
uint32_t LoadLicenceText(int controlId);

// Brings the Users page's list and the HotSync users' selected flags together: from the
// records (appending the names first when addNames) or from the list. Enables Next when
// someone is selected, Select All while someone selectable is not, Clear All while someone
// is. The number of users selected.
int32_t SyncUserList(bool fromRecords, bool addNames);

// Whether the application folder can take the installation; when it cannot, the user is told
// why (the destination's messages, caption "Tarnwick", error icon).
bool DestinationAccepted();

// The folder browser's callback: once the browser is up, the folder whose path data points
// at is preselected.
int BrowseCallbackProc(platform::Window browser, uint32_t message, intptr_t lParam, intptr_t data);

}  // namespace engine
