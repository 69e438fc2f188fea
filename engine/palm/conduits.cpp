#include "engine/palm/conduits.h"

#include <cstring>

#include "engine/base/install_log.h"
#include "engine/base/paths.h"
#include "engine/base/registry_values.h"
#include "engine/palm/palm_desktop.h"
#include "platform/platform.h"

namespace engine {

namespace {

// The engine-wide text of FindFreeConduitSlot.
constinit PathBuffer freeSlot;

// A conduit key's values, in the order they are written and deleted.
enum class ValueKind { kText, kNumber };
struct ConduitValue {
  const char* name;
  ValueKind kind;
  const FixedString<128> ConduitRecord::*text;
  uint32_t ConduitRecord::*number;
};
constexpr ConduitValue kConduitValues[] = {
    {kConduitValue, ValueKind::kText, &ConduitRecord::Conduit, nullptr},
    {kCreatorValue, ValueKind::kNumber, nullptr, &ConduitRecord::Creator},
    {"Arguments", ValueKind::kText, &ConduitRecord::Arguments, nullptr},
    {"Directory", ValueKind::kText, &ConduitRecord::Directory, nullptr},
    {"File0", ValueKind::kText, &ConduitRecord::File0, nullptr},
    {"Information", ValueKind::kText, &ConduitRecord::Information, nullptr},
    {"Integrate", ValueKind::kNumber, nullptr, &ConduitRecord::Integrate},
    {"Module", ValueKind::kText, &ConduitRecord::Module, nullptr},
    {"Name", ValueKind::kText, &ConduitRecord::Name, nullptr},
    {"Priority", ValueKind::kNumber, nullptr, &ConduitRecord::Priority},
    {"Remote0", ValueKind::kText, &ConduitRecord::Remote0, nullptr},
};

bool WriteConduitValue(platform::RegistryKey key, const ConduitValue& value,
                       const ConduitRecord& record) {
  return value.kind == ValueKind::kText
             ? platform::SetRegistryString(key, value.name, (record.*value.text).c_str())
             : platform::SetRegistryDword(key, value.name, record.*value.number);
}

// Whether the open subkey is a conduit key of this Creator: a string "Conduit" and a 4-byte
// REG_DWORD "Creator" equal to it.
bool IsConduitOf(platform::RegistryKey key, uint32_t creator) {
  char conduit[128];
  uint32_t found = 0;
  return ReadStringValue(key, kConduitValue, conduit, sizeof conduit) == platform::kRegOk &&
         ReadDwordValue(key, kCreatorValue, &found) == platform::kRegOk && found == creator;
}

// Walks the Palm Desktop key's subkeys in enumeration order to the first conduit key of this
// Creator, leaving it open in *match and its name in *name. A subkey that cannot be opened
// with full access ends the search: what lies behind it is not looked at.
ConduitResult SearchConduit(uint32_t creator, OpenKey* desktop, OpenKey* match, PathBuffer* name) {
  if (!desktop->Open(kPalmDesktopRoot, kPalmDesktopKey)) return kConduitRegistryFailed;
  for (uint32_t index = 0;; ++index) {
    if (!platform::EnumerateRegistrySubkey(desktop->get(), index, name->buffer(),
                                           PathBuffer::capacity())) {
      return kConduitNotFound;
    }
    name->Adopt();
    if (!match->Open(desktop->get(), name->c_str())) return kConduitRegistryFailed;
    if (IsConduitOf(match->get(), creator)) return kConduitOk;
  }
}

}  // namespace

ConduitResult FindConduit(uint32_t creator) {
  OpenKey desktop;
  OpenKey match;
  PathBuffer name;
  return SearchConduit(creator, &desktop, &match, &name);
}

ConduitResult RemoveConduit(uint32_t creator) {
  OpenKey desktop;
  PathBuffer name;
  {
    OpenKey match;
    ConduitResult result = SearchConduit(creator, &desktop, &match, &name);
    if (result != kConduitOk) return result;
    for (const ConduitValue& value : kConduitValues) {
      platform::DeleteRegistryValue(match.get(), value.name);
    }
  }  // the match is closed before its key is deleted
  platform::DeleteRegistrySubkey(desktop.get(), name.c_str());
  return kConduitOk;
}

bool SetConduitFileName(ConduitRecord* record, const char* path) {
  if (record->Conduit.Assign(FileNameOf(path))) return true;
  record->Conduit.Clear();
  return false;
}

ConduitResult InstallConduit(const char* keyName, const ConduitRecord& record) {
  // Without the file's name HotSync Manager could load nothing: nothing is registered.
  if (record.Conduit.empty()) return kConduitRegistryFailed;
  if (FindConduit(record.Creator) == kConduitOk) RemoveConduit(record.Creator);
  OpenKey desktop;
  if (!desktop.Open(kPalmDesktopRoot, kPalmDesktopKey)) return kConduitRegistryFailed;
  OpenKey conduit;
  if (!conduit.Create(desktop.get(), keyName)) return kConduitRegistryFailed;
  // The first failed write ends the registration; the values before it stay.
  for (const ConduitValue& value : kConduitValues) {
    if (!WriteConduitValue(conduit.get(), value, record)) return kConduitRegistryFailed;
  }
  AppendLog("InstallConduit: %d", static_cast<int32_t>(record.Creator));
  return kConduitOk;
}

const char* FindFreeConduitSlot() {
  OpenKey desktop;
  if (!desktop.Open(kPalmDesktopRoot, kPalmDesktopKey)) {
    freeSlot.Clear();
    return nullptr;
  }
  for (uint32_t n = 0;; ++n) {
    FormatText(&freeSlot, "%s%u", kApplicationSubkeyPrefix, n);
    OpenKey slot;
    if (!slot.Open(desktop.get(), freeSlot.c_str())) return freeSlot.c_str();
  }
}

}  // namespace engine
