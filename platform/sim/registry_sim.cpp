// The registry calls of the platform interface over the simulated registry. An injected
// fault is matched against the key's printable path ("HKEY_CURRENT_USER\A\B"); for value
// calls that is the path of the key that holds the value.
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/world.h"

namespace platform {

namespace {

using sim::Op;
using sim::Registry;
using sim::RegistryNode;
using sim::RegistryValue;
using sim::TheWorld;

using sim::kErrorAccessDenied;
using sim::kErrorInvalidHandle;

Registry& TheRegistry() { return TheWorld().registry; }

// The fault is matched against the printable path of the key plus the subkey, so a test can fail
// the calls on one key by its full name.
bool Fails(Op op, RegistryKey key, const char* subkey = nullptr) {
  return TheWorld().Fails(op, TheRegistry().PathOf(key, subkey));
}

bool SetValue(RegistryKey key, const char* name, uint32_t type, std::vector<uint8_t> data) {
  // The fault is checked before the handle, so an injected failure wins even on an invalid handle.
  if (Fails(Op::kSetRegistryValue, key)) return false;
  // A null subkey means the value sits on the key itself. A deleted or unknown handle gives
  // nullptr, and the set fails.
  RegistryNode* node = TheRegistry().Resolve(key, nullptr);
  if (node == nullptr) return false;
  Registry::Store(node, name, type, std::move(data));
  return true;
}

}  // namespace

bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* key) {
  if (Fails(Op::kOpenRegistryKey, parent, subkey)) return false;
  RegistryNode* node = TheRegistry().Resolve(parent, subkey);
  // A key marked by RefuseFullAccess exists but cannot be opened, because every open here asks for
  // full access; no handle is made then.
  if (node == nullptr || node->refusesFullAccess) return false;
  *key = TheRegistry().OpenHandle(parent, subkey);
  return true;
}

bool CreateRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* key) {
  if (Fails(Op::kCreateRegistryKey, parent, subkey)) return false;
  RegistryNode* node = TheRegistry().Create(parent, subkey);
  // A newly made key never refuses, so only an existing key that is marked refusing fails here.
  if (node == nullptr || node->refusesFullAccess) return false;
  *key = TheRegistry().OpenHandle(parent, subkey);
  return true;
}

int32_t QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* buffer,
                           uint32_t* size) {
  if (Fails(Op::kQueryRegistryValue, key)) return kErrorAccessDenied;
  RegistryNode* node = TheRegistry().Resolve(key, nullptr);
  if (node == nullptr) {
    return TheRegistry().IsDeleted(key) ? sim::kErrorKeyDeleted : kErrorInvalidHandle;
  }
  auto it = node->values.find(Registry::Fold(name));
  if (it == node->values.end()) return kRegNotFound;
  const RegistryValue& value = it->second;
  // size goes both ways: in, the capacity of the buffer in bytes; out, the full size of the value,
  // set even when nothing is copied.
  uint32_t capacity = *size;
  *type = value.type;
  *size = static_cast<uint32_t>(value.data.size());
  // A null buffer asks for the type and size only.
  if (buffer == nullptr) return kRegOk;
  // Too large: the size needed comes back and nothing is copied.
  if (value.data.size() > capacity) return kRegMoreData;
  if (!value.data.empty()) std::memcpy(buffer, value.data.data(), value.data.size());
  return kRegOk;
}

bool SetRegistryString(RegistryKey key, const char* name, const char* text) {
  return SetValue(key, name, kRegSz, Registry::StringBytes(text));
}

bool SetRegistryDword(RegistryKey key, const char* name, uint32_t value) {
  return SetValue(key, name, kRegDword, Registry::DwordBytes(value));
}

bool DeleteRegistryValue(RegistryKey key, const char* name) {
  if (Fails(Op::kDeleteRegistryValue, key)) return false;
  RegistryNode* node = TheRegistry().Resolve(key, nullptr);
  return node != nullptr && node->values.erase(Registry::Fold(name)) != 0;
}

bool EnumerateRegistrySubkey(RegistryKey key, uint32_t index, char* name, uint32_t capacity) {
  if (Fails(Op::kEnumerateRegistrySubkey, key)) return false;
  RegistryNode* node = TheRegistry().Resolve(key, nullptr);
  // index counts from 0 in the order of the folded names, because the subkeys map is sorted; an
  // index past the end ends the enumeration with false.
  if (node == nullptr || index >= node->subkeys.size()) return false;
  auto it = node->subkeys.begin();
  std::advance(it, index);
  const std::string& found = it->second->name;
  // The capacity must hold the terminator too: "Abc" needs 4.
  if (found.size() + 1 > capacity) return false;
  std::memcpy(name, found.c_str(), found.size() + 1);
  return true;
}

bool DeleteRegistrySubkey(RegistryKey parent, const char* subkey) {
  if (Fails(Op::kDeleteRegistrySubkey, parent, subkey)) return false;
  // Only kRegOk counts as success. A missing key, a key with subkeys, the root itself and a
  // deleted or invalid handle all give false.
  return TheRegistry().DeleteKey(parent, subkey) == kRegOk;
}

// The roots are never closed; closing one is harmless, as on Windows.
bool CloseRegistryKey(RegistryKey key) {
  // The roots are never in the handle table, so they are answered with true here; CloseHandle
  // would answer false for them.
  if (key == kCurrentUser || key == kLocalMachine) return true;
  return TheRegistry().CloseHandle(key);
}

}  // namespace platform
