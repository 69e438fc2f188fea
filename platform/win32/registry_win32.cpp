// The real Windows behind the registry calls. A unit of its own, so only programs that use
// the registry import advapi32.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

// A cast only: the platform's RegistryKey carries the HKEY itself.
static HKEY ToWin(RegistryKey key) { return static_cast<HKEY>(key); }

// On failure *key is left as it was, so callers must not close it.
bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(ToWin(parent), subkey, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) {
    return false;
  }
  *key = opened;
  return true;
}

bool CreateRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* key) {
  HKEY created = nullptr;
  if (RegCreateKeyExA(ToWin(parent), subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &created, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  *key = created;
  return true;
}

// On entry *size is the buffer's capacity in bytes. On return it holds the bytes written, or the
// bytes needed when the status is ERROR_MORE_DATA, so a caller can retry with a larger buffer.
int32_t QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* buffer,
                           uint32_t* size) {
  DWORD valueType = 0;
  DWORD valueSize = *size;
  LONG status = RegQueryValueExA(ToWin(key), name, nullptr, &valueType, static_cast<BYTE*>(buffer),
                                 &valueSize);
  *type = valueType;
  *size = valueSize;
  return static_cast<int32_t>(status);
}

// The stored length counts the terminator: "abc" stores 4 bytes.
bool SetRegistryString(RegistryKey key, const char* name, const char* text) {
  return RegSetValueExA(ToWin(key), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(lstrlenA(text) + 1)) == ERROR_SUCCESS;
}

bool SetRegistryDword(RegistryKey key, const char* name, uint32_t value) {
  DWORD data = value;
  return RegSetValueExA(ToWin(key), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof data) == ERROR_SUCCESS;
}

bool DeleteRegistryValue(RegistryKey key, const char* name) {
  return RegDeleteValueA(ToWin(key), name) == ERROR_SUCCESS;
}

// Indexes count from 0. Running past the last subkey and any other error both come back as false.
bool EnumerateRegistrySubkey(RegistryKey key, uint32_t index, char* name, uint32_t capacity) {
  return RegEnumKeyA(ToWin(key), index, name, capacity) == ERROR_SUCCESS;
}

bool DeleteRegistrySubkey(RegistryKey parent, const char* subkey) {
  return RegDeleteKeyA(ToWin(parent), subkey) == ERROR_SUCCESS;
}

bool CloseRegistryKey(RegistryKey key) { return RegCloseKey(ToWin(key)) == ERROR_SUCCESS; }

}  // namespace platform
