// Which pages the wizard starts with, decided once at start-up from the loaded project and
// the HotSync users.
#pragma once

namespace engine {

// Appends to the page table, in this order: Welcome; Licence when the licence file has
// text; Components in component mode, else Destination when the project has application
// files; Users when there is a choice of users and files to stage for them; Completing.
// The Destination page of a component project comes later, through the Components page.
void ComposePageTable();

}  // namespace engine
