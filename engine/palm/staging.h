// Handheld files are staged, not sent: copied into a HotSync user's Install folder, with the
// user's Install flag set, so the next HotSync carries them to the organizer.
#pragma once

#include "engine/palm/user_list.h"

namespace engine {

// Copies source into the Install folder of list->users[userIndex], under destinationName when
// given (else the source's own name), replacing a waiting file of that name, and writes the
// user's Install flag. kPalmOk, kPalmNoDesktopKey, kPalmNoDesktopPath, kPalmBadArguments
// (also for a user whose folder is unusable, and for a target path of more than 259
// characters: nothing is made or copied then), kPalmNoHotSyncManagerKey, kPalmNotStaged or
// kPalmInstallFlagNotSet. Nothing is logged: staged files stay after an uninstall.
PalmStatus StageHandheldFile(const UserList* list, int32_t userIndex, const char* source,
                             const char* destinationName);

}  // namespace engine
