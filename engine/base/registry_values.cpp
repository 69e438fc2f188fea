#include "engine/base/registry_values.h"

#include <cstring>

#include "platform/little_endian.h"

namespace engine {

int32_t ReadDwordValue(platform::RegistryKey key, const char* name, uint32_t* value) {
  uint32_t type = 0;
  uint8_t bytes[4];
  uint32_t size = sizeof bytes;
  int32_t status = platform::QueryRegistryValue(key, name, &type, bytes, &size);
  if (status != platform::kRegOk) return status;
  if (type != platform::kRegDword || size != sizeof bytes) return kRegOtherType;
  *value = ReadLe32(bytes);  // REG_DWORD is little-endian on every Windows
  return platform::kRegOk;
}

int32_t ReadStringValue(platform::RegistryKey key, const char* name, char* buffer, uint32_t size) {
  if (size == 0) return kRegOtherType;
  uint32_t type = 0;
  char value[platform::kMaxPath];
  uint32_t valueSize = sizeof value;
  int32_t status = platform::QueryRegistryValue(key, name, &type, value, &valueSize);
  if (status != platform::kRegOk) return status;
  if (type != platform::kRegSz) return kRegOtherType;
  // The stored bytes need not end in a NUL: the text ends at the first one or at their end,
  // and what the buffer cannot hold with its terminator is cut.
  uint32_t length = 0;
  while (length < valueSize && length + 1 < size && value[length] != '\0') {
    buffer[length] = value[length];
    ++length;
  }
  buffer[length] = '\0';
  return platform::kRegOk;
}

bool ReadPathValue(platform::RegistryKey key, const char* name, PathBuffer* out) {
  char* bytes = out->buffer();
  std::memset(bytes, 0, PathBuffer::capacity());
  uint32_t type = 0;
  uint32_t size = PathBuffer::capacity();
  bool read = platform::QueryRegistryValue(key, name, &type, bytes, &size) == platform::kRegOk &&
              size <= PathBuffer::capacity() &&
              (size < PathBuffer::capacity() || std::memchr(bytes, 0, size) != nullptr);
  if (!read) {
    out->Clear();
    return false;
  }
  out->Adopt();  // the bytes after the value are still zero
  return true;
}

bool ReadPathValueAt(platform::RegistryKey parent, const char* subkey, const char* name,
                     PathBuffer* out) {
  OpenKey key;
  if (!key.Open(parent, subkey)) {
    out->Clear();
    return false;
  }
  return ReadPathValue(key.get(), name, out);
}

}  // namespace engine
