/*
 * Keeps two root trees of keys, each key a node that owns its subkeys and values in maps keyed by
 * the lower-cased name, so lookups ignore case while each node keeps the case it was made with.
 * Walk follows a split path down from a node, either stopping at a missing key or making it, and
 * stamps each made key with a fresh serial. An open handle is a number mapped to a Location: the
 * root, the path and the serial of the key it was opened on. Each use walks that path again and
 * compares serials, so a handle whose key was deleted, even if the key was made again under the
 * same name, reaches nothing.
 */
#include "platform/sim/registry.h"

#include <cctype>

#include "platform/little_endian.h"

namespace sim {

namespace {

// The names of a "A\B\C" path; empty names (doubled or trailing '\') are skipped.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path) {
    if (c != '\\') {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  // The last name has no trailing '\' to push it, so it is pushed here; with this, "\A\\B\" gives
  // A and B, and an empty path gives no names, so Walk returns its starting node.
  if (!name.empty()) names.push_back(name);
  return names;
}

}  // namespace

Registry::Registry() {
  // Root nodes keep serial 0, which no made key gets, because nextSerial_ is raised before it is
  // used.
  currentUser_.name = RootName(platform::kCurrentUser);
  localMachine_.name = RootName(platform::kLocalMachine);
}

std::string Registry::Fold(const std::string& name) {
  std::string folded;
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which the C library does not allow.
  for (char c : name) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

const char* Registry::RootName(platform::RegistryKey root) {
  if (root == platform::kCurrentUser) return "HKEY_CURRENT_USER";
  if (root == platform::kLocalMachine) return "HKEY_LOCAL_MACHINE";
  // Any other value, such as an open handle, gets nullptr; Locate relies on this to tell roots
  // from handles.
  return nullptr;
}

RegistryNode* Registry::RootNode(platform::RegistryKey root) {
  if (root == platform::kCurrentUser) return &currentUser_;
  if (root == platform::kLocalMachine) return &localMachine_;
  return nullptr;
}

RegistryNode* Registry::Walk(RegistryNode* from, const std::string& path, bool create) {
  for (const std::string& name : Split(path)) {
    // A null start stays null: with no names the loop never runs and returns it.
    if (from == nullptr) return nullptr;
    auto it = from->subkeys.find(Fold(name));
    if (it == from->subkeys.end()) {
      if (!create) return nullptr;
      auto made = std::make_unique<RegistryNode>();
      made->name = name;
      // The first made key gets serial 1, and a key deleted and made again gets a new serial that
      // old handles no longer match.
      made->serial = ++nextSerial_;
      // Stored under the folded name, e.g. "Software" under "software", while the node keeps
      // "Software".
      it = from->subkeys.emplace(Fold(name), std::move(made)).first;
    }
    from = it->second.get();
  }
  return from;
}

RegistryNode* Registry::AddKey(platform::RegistryKey root, const std::string& path) {
  return Walk(RootNode(root), path, true);
}

RegistryNode* Registry::FindKey(platform::RegistryKey root, const std::string& path) {
  return Walk(RootNode(root), path, false);
}

void Registry::SetValue(platform::RegistryKey root, const std::string& path,
                        const std::string& name, uint32_t type, std::vector<uint8_t> data) {
  Store(AddKey(root, path), name, type, std::move(data));
}

void Registry::Store(RegistryNode* node, const std::string& name, uint32_t type,
                     std::vector<uint8_t> data) {
  // operator[] makes an empty value on the first set, and its empty name marks it as new; so the
  // first spelling is kept, and a later set of "PATH" after "Path" changes only type and data.
  RegistryValue& value = node->values[Fold(name)];
  if (value.name.empty()) value.name = name;
  value.type = type;
  value.data = std::move(data);
}

std::vector<uint8_t> Registry::StringBytes(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // The terminator is stored, so "ab" takes 3 bytes.
  bytes.push_back(0);
  return bytes;
}

std::vector<uint8_t> Registry::DwordBytes(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  // E.g. 0x01020304 is stored as the bytes 04 03 02 01.
  WriteLe32(value, bytes.data());
  return bytes;
}

void Registry::SetString(platform::RegistryKey root, const std::string& path,
                         const std::string& name, const std::string& text) {
  SetValue(root, path, name, platform::kRegSz, StringBytes(text));
}

void Registry::SetDword(platform::RegistryKey root, const std::string& path,
                        const std::string& name, uint32_t value) {
  SetValue(root, path, name, platform::kRegDword, DwordBytes(value));
}

const RegistryValue* Registry::Value(platform::RegistryKey root, const std::string& path,
                                     const std::string& name) {
  RegistryNode* node = FindKey(root, path);
  if (node == nullptr) return nullptr;
  auto it = node->values.find(Fold(name));
  return it == node->values.end() ? nullptr : &it->second;
}

void Registry::RefuseFullAccess(platform::RegistryKey root, const std::string& path) {
  AddKey(root, path)->refusesFullAccess = true;
}

bool Registry::Locate(platform::RegistryKey key, const char* subkey, Location* where) const {
  // A root starts with an empty path; any other key must be an open handle, and its Location,
  // serial included, is copied.
  if (RootName(key) != nullptr) {
    where->root = key;
    where->path.clear();
  } else {
    auto it = handles_.find(reinterpret_cast<uintptr_t>(key));
    if (it == handles_.end()) return false;
    *where = it->second;
  }
  // Names are joined with single separators, so a handle at "A" plus the subkey "B\\C\" gives
  // "A\B\C"; a null subkey adds nothing.
  for (const std::string& name : Split(subkey != nullptr ? subkey : "")) {
    if (!where->path.empty()) where->path += '\\';
    where->path += name;
  }
  return true;
}

RegistryNode* Registry::NodeAt(const Location& where, bool create) {
  return Walk(RootNode(where.root), where.path, create);
}

std::string Registry::Printable(const Location& where) {
  std::string text = RootName(where.root);
  return where.path.empty() ? text : text + "\\" + where.path;
}

std::string Registry::PathOf(platform::RegistryKey key, const char* subkey) const {
  Location where;
  return Locate(key, subkey, &where) ? Printable(where) : std::string();
}

RegistryNode* Registry::KeyNode(platform::RegistryKey key) {
  if (RegistryNode* root = RootNode(key)) return root;
  auto it = handles_.find(reinterpret_cast<uintptr_t>(key));
  if (it == handles_.end()) return nullptr;
  // The path is walked without making keys. A key deleted and made again has a new serial, so the
  // old handle gets nullptr.
  RegistryNode* node = NodeAt(it->second, false);
  return node != nullptr && node->serial == it->second.serial ? node : nullptr;
}

// A handle whose key was deleted reaches nothing any more.
RegistryNode* Registry::Resolve(platform::RegistryKey key, const char* subkey) {
  RegistryNode* node = KeyNode(key);
  return node != nullptr ? Walk(node, subkey != nullptr ? subkey : "", false) : nullptr;
}

bool Registry::IsDeleted(platform::RegistryKey key) {
  // Only a known handle can count as deleted; a root or an unknown value answers false.
  return handles_.count(reinterpret_cast<uintptr_t>(key)) != 0 && KeyNode(key) == nullptr;
}

platform::RegistryKey Registry::OpenHandle(platform::RegistryKey key, const char* subkey) {
  Location where;
  Locate(key, subkey, &where);
  where.serial = Resolve(key, subkey)->serial;
  // Handle numbers count up from 0x1000 and are never reused, so a closed handle stays unknown.
  uintptr_t id = nextHandle_++;
  handles_[id] = where;
  return reinterpret_cast<platform::RegistryKey>(id);
}

bool Registry::CloseHandle(platform::RegistryKey key) {
  return handles_.erase(reinterpret_cast<uintptr_t>(key)) != 0;
}

RegistryNode* Registry::Create(platform::RegistryKey key, const char* subkey) {
  RegistryNode* node = KeyNode(key);
  // Unlike Resolve, missing keys along the subkey path are made.
  return node != nullptr ? Walk(node, subkey != nullptr ? subkey : "", true) : nullptr;
}

int32_t Registry::DeleteKey(platform::RegistryKey key, const char* subkey) {
  // Checked before Locate, so a handle whose key is gone answers ERROR_KEY_DELETED rather than not
  // found.
  if (IsDeleted(key)) return kErrorKeyDeleted;
  Location where;
  if (!Locate(key, subkey, &where)) return kErrorInvalidHandle;
  RegistryNode* node = NodeAt(where, false);
  if (node == nullptr) return platform::kRegNotFound;
  size_t cut = where.path.rfind('\\');
  // A key with subkeys is refused with access denied, and so is an empty path, which names the
  // root itself.
  if (!node->subkeys.empty() || where.path.empty()) return kErrorAccessDenied;
  // E.g. "A\B\C" splits into the name "C" and the parent path "A\B"; for a top-level "A" the
  // parent is the root.
  std::string name = cut == std::string::npos ? where.path : where.path.substr(cut + 1);
  where.path = cut == std::string::npos ? std::string() : where.path.substr(0, cut);
  // The parent exists because the node was found below it. Erasing the entry frees the node with
  // its values, and handles opened on it resolve to nullptr from now on.
  NodeAt(where, false)->subkeys.erase(Fold(name));
  return platform::kRegOk;
}

std::vector<std::string> Registry::OpenKeyPaths() const {
  std::vector<std::string> paths;
  // One path per open handle in handle order, deleted keys included, so a path seen twice means
  // the key is open twice.
  for (const auto& [id, where] : handles_) paths.push_back(Printable(where));
  return paths;
}

}  // namespace sim
