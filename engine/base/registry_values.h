// Reading the registry the way the engine does: keys opened with full access and closed on
// every path, and the value readers the installation, the conduits and the uninstaller share.
#pragma once
#include <cstdint>

#include "platform/fixed_string.h"
#include "platform/platform.h"

namespace engine {

// A key opened with full access and closed when this goes out of scope. A key that refuses
// full access counts as missing.
class OpenKey {
 public:
  OpenKey() = default;
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() { Close(); }
  // Each closes the key held before.
  bool Open(platform::RegistryKey parent, const char* subkey) {
    Close();
    return platform::OpenRegistryKey(parent, subkey, &key_) || (key_ = nullptr, false);
  }
  // Opens the key, creating it (and missing parents) when it does not exist.
  bool Create(platform::RegistryKey parent, const char* subkey) {
    Close();
    return platform::CreateRegistryKey(parent, subkey, &key_) || (key_ = nullptr, false);
  }
  void Close() {
    if (key_ != nullptr) platform::CloseRegistryKey(key_);
    key_ = nullptr;
  }
  platform::RegistryKey get() const { return key_; }

 private:
  platform::RegistryKey key_ = nullptr;
};

// What the value readers give for a value of the wrong registry type or size.
inline constexpr int32_t kRegOtherType = -1;

// 0 and *value on success; the registry's error code when the query fails (missing, or
// longer than 4 bytes); kRegOtherType when the value is not a REG_DWORD of 4 bytes. *value is
// written only on success.
int32_t ReadDwordValue(platform::RegistryKey key, const char* name, uint32_t* value);
// 0 on success with the text in buffer; the registry's error code when the query fails (also
// for a value longer than 260 bytes); kRegOtherType when the value is not REG_SZ or size is 0. The
// text is always terminated: one as long as the buffer or longer keeps its first size - 1
// characters.
int32_t ReadStringValue(platform::RegistryKey key, const char* name, char* buffer, uint32_t size);

// A path value whatever its registry type: its bytes up to their first NUL. A value larger
// than the buffer, or one that fills all of it without a NUL, counts as missing: false, and
// out is left empty.
bool ReadPathValue(platform::RegistryKey key, const char* name, PathBuffer* out);

// Opens parent\subkey and reads a path value from it, as ReadPathValue does.
bool ReadPathValueAt(platform::RegistryKey parent, const char* subkey, const char* name,
                     PathBuffer* out);

}  // namespace engine
