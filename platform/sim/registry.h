// The simulated registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE as trees of keys with
// typed values of raw bytes, keys that refuse full access, and counted open handles. Names
// of keys and values compare without case and keep the case they were made with; subkeys
// enumerate sorted by their names folded to lower case, as Wine gives them (so "_x" comes
// before the letters; Windows is said to fold to upper case, which only moves the six
// characters between 'Z' and 'a').
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

struct RegistryValue {
  std::string name;  // as first set: the case is kept
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// Windows error codes the simulated registry answers with besides the platform's own.
inline constexpr int32_t kErrorAccessDenied = 5;
inline constexpr int32_t kErrorInvalidHandle = 6;
inline constexpr int32_t kErrorKeyDeleted = 1018;

struct RegistryNode {
  std::string name;     // as created: the case is kept
  uint64_t serial = 0;  // which key this is: one made again under the same name is another
  bool refusesFullAccess = false;
  std::map<std::string, std::unique_ptr<RegistryNode>> subkeys;  // by Fold(name)
  std::map<std::string, RegistryValue> values;                   // by Fold(name)
};

class Registry {
 public:
  Registry();

  // ---- set-up and inspection by tests; paths are "A\B\C" below a root ----
  RegistryNode* AddKey(platform::RegistryKey root, const std::string& path);  // and parents
  RegistryNode* FindKey(platform::RegistryKey root, const std::string& path);
  bool HasKey(platform::RegistryKey root, const std::string& path) {
    return FindKey(root, path) != nullptr;
  }
  void SetValue(platform::RegistryKey root, const std::string& path, const std::string& name,
                uint32_t type, std::vector<uint8_t> data);
  // REG_SZ with its terminator, as the platform writes it.
  void SetString(platform::RegistryKey root, const std::string& path, const std::string& name,
                 const std::string& text);
  void SetDword(platform::RegistryKey root, const std::string& path, const std::string& name,
                uint32_t value);
  const RegistryValue* Value(platform::RegistryKey root, const std::string& path,
                             const std::string& name);
  // An open of this key with full access is refused (the key is made if missing).
  void RefuseFullAccess(platform::RegistryKey root, const std::string& path);

  // ---- what the platform calls do; keys may be roots or open handles ----
  // The node of a key and a subkey path below it; nullptr when the key is no valid handle, its
  // key was deleted since it was opened, or the subkey is missing.
  RegistryNode* Resolve(platform::RegistryKey key, const char* subkey);
  // Whether key is an open handle whose key was deleted (Windows answers ERROR_KEY_DELETED,
  // also after a key of the same name was made again).
  bool IsDeleted(platform::RegistryKey key);
  // A printable path ("HKEY_CURRENT_USER\A\B"), empty when the key is no valid handle.
  std::string PathOf(platform::RegistryKey key, const char* subkey = nullptr) const;
  // A new handle to the key that key and subkey name (which must exist).
  platform::RegistryKey OpenHandle(platform::RegistryKey key, const char* subkey);
  bool CloseHandle(platform::RegistryKey key);
  // RegCreateKeyExA: the key, made with its missing parents; nullptr for an invalid handle.
  RegistryNode* Create(platform::RegistryKey key, const char* subkey);
  // RegDeleteKeyA: a key that still has subkeys is not deleted.
  int32_t DeleteKey(platform::RegistryKey key, const char* subkey);

  // ---- accounting ----
  size_t OpenKeyCount() const { return handles_.size(); }
  std::vector<std::string> OpenKeyPaths() const;

  static std::string Fold(const std::string& name);  // lower case, as names compare
  // Sets a value of the node (its name keeps the case it was first set with).
  static void Store(RegistryNode* node, const std::string& name, uint32_t type,
                    std::vector<uint8_t> data);
  // The bytes the platform stores: REG_SZ with its terminator, REG_DWORD little-endian.
  static std::vector<uint8_t> StringBytes(const std::string& text);
  static std::vector<uint8_t> DwordBytes(uint32_t value);

 private:
  RegistryNode* RootNode(platform::RegistryKey root);
  static const char* RootName(platform::RegistryKey root);
  RegistryNode* Walk(RegistryNode* from, const std::string& path, bool create);
  // A root's node, or the node an open handle was opened on while it is not deleted.
  RegistryNode* KeyNode(platform::RegistryKey key);

  RegistryNode currentUser_;
  RegistryNode localMachine_;
  // Where a key lies: its root and the path below it.
  struct Location {
    platform::RegistryKey root = nullptr;
    std::string path;
    uint64_t serial = 0;  // of the key a handle was opened on
  };
  bool Locate(platform::RegistryKey key, const char* subkey, Location* where) const;
  RegistryNode* NodeAt(const Location& where, bool create);
  static std::string Printable(const Location& where);

  std::map<uintptr_t, Location> handles_;
  uintptr_t nextHandle_ = 0x1000;
  uint64_t nextSerial_ = 0;
};

}  // namespace sim
