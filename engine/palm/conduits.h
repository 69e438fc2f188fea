// HotSync conduits: one subkey of the Palm Desktop key per registered conduit, found and
// removed by its Creator.
#pragma once
#include <cstdint>

#include "engine/project/project.h"

namespace engine {

enum ConduitResult : int32_t {
  kConduitOk = 0,
  kConduitNotFound = -1003,       // no conduit key with that Creator
  kConduitRegistryFailed = -1006  // a key could not be opened or created, or a value written
};

// Whether a conduit key with this Creator exists.
ConduitResult FindConduit(uint32_t creator);
// Deletes the first conduit key with this Creator met in enumeration order.
ConduitResult RemoveConduit(uint32_t creator);
// Sets record->Conduit to the name and extension of the conduit file at path. A name of more
// than 127 characters would be cut to the name of no file: Conduit is left empty instead (so
// InstallConduit registers nothing) and the result is false.
bool SetConduitFileName(ConduitRecord* record, const char* path);
// Registers the conduit under keyName, replacing any conduit with the same Creator, and logs
// "InstallConduit: <Creator as signed decimal>" once all its values are written. A record
// without a Conduit file name is refused with kConduitRegistryFailed before anything is done.
ConduitResult InstallConduit(const char* keyName, const ConduitRecord& record);
// The first "Application<n>" subkey name not in use, or nullptr when the Palm Desktop key
// cannot be opened. The text lives in one engine-wide buffer that each call overwrites.
const char* FindFreeConduitSlot();

}  // namespace engine
