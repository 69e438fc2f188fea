// Handheld files are staged, not sent: copied into a HotSync user's Install folder, with the
// user's Install flag set, so the next HotSync carries them to the organizer.
#pragma once

#include "engine/palm/user_list.h"

namespace engine {

// Copies source into the Install folder of list->users[userIndex], under destinationName when
// given (else the source's own name), replacing a waiting file of that name, and writes the
// user's Install flag. kPalmOk, kPalmNoDesktopKey (also for an empty or relative Palm Desktop
// directory, as ReadPalmDesktopDirectory), kPalmNoDesktopPath, kPalmBadArguments
// (also for a user IsUsableUser refuses: nothing is opened or written then),
// kPalmNoHotSyncManagerKey, kPalmNotStaged (also when the Install folder or the staged
// file's path would pass 259 characters: nothing is made or copied then) or
// kPalmInstallFlagNotSet. Nothing is logged: staged files stay after an uninstall.
PalmStatus StageHandheldFile(const UserList* list, int32_t userIndex, const char* source,
                             const char* destinationName);

}  // namespace engine
