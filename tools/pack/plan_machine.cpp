/*
 * Walks the simulated world's C: drive and the HKCU and HKLM registry roots into a Snapshot, with
 * one entry per folder, file, shortcut, key and value, and compares snapshots. Entries are keyed
 * by the upper-cased path, so two paths differing only in case are one entry and the map orders
 * them case-insensitively. Added, Removed and Kept match entries by that key and compare the Held
 * kind and text, so a change in a path's case alone shows as nothing.
 */
#include "tools/pack/plan_machine.h"

#include <cctype>
#include <cstdio>

#include "platform/sim/world.h"

namespace pack {

namespace {

sim::World& World() { return sim::TheWorld(); }

std::string Folded(const std::string& path) {
  std::string key = path;
  // The cast to unsigned char keeps bytes above 0x7F valid arguments for toupper.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

void Add(Snapshot* snapshot, const std::string& path, Held held) {
  // A later item whose path folds to the same key replaces the earlier one.
  snapshot->items[Folded(path)] = {path, std::move(held)};
}

// Printable ASCII as it is, anything else as \xNN, so a stray byte shows.
std::string Escaped(const std::vector<uint8_t>& bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    uint8_t byte = bytes[i];
    if (byte >= 0x20 && byte < 0x7F) {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text;
}

// The lowest byte comes first: 01 02 00 00 gives 513. The caller must supply at least four bytes.
uint32_t LittleEndian32(const std::vector<uint8_t>& data) {
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
         static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

// A value as regedit shows it: a string without its terminator, a number, or the bytes.
std::string ValueText(const sim::RegistryValue& value) {
  // 1 and 4 are the registry's REG_SZ and REG_DWORD type numbers.
  constexpr uint32_t kString = 1, kDword = 4;
  if (value.type == kString) {
    size_t length = value.data.size();
    // Only one trailing zero is dropped. A string stored without a terminator keeps all its bytes,
    // and inner zeros show as \x00.
    if (length > 0 && value.data[length - 1] == 0) --length;
    return "string \"" + Escaped(value.data, length) + "\"";
  }
  if (value.type == kDword && value.data.size() == 4) {
    return "number " + std::to_string(LittleEndian32(value.data));
  }
  // Other types, and a DWORD not exactly four bytes long, print as hex. Type 3 with bytes 0A FF
  // gives "type 3 bytes 0a ff".
  std::string hex = "type " + std::to_string(value.type) + " bytes";
  char digits[4];
  for (uint8_t byte : value.data) {
    std::snprintf(digits, sizeof digits, " %02x", byte);
    hex += digits;
  }
  return hex;
}

void AddFiles(const std::string& folder, Snapshot* snapshot) {
  for (const std::string& path : World().List(folder)) {
    const sim::FileRecord* record = World().Find(path);
    // A folder is entered before its contents are added, depth first.
    if (record->directory) {
      Add(snapshot, path, {"folder", ""});
      AddFiles(path, snapshot);
      continue;
    }
    std::string size = std::to_string(record->data.size() + record->sizeBeyondData) + " bytes";
    sim::ShellLinkFields link;
    // A file the world reads as a shell link is described by its target instead of its size, so a
    // re-pointed shortcut shows as changed.
    if (World().ReadShellLinkFile(path, &link)) {
      Add(snapshot, path, {"shortcut", "to " + link.target});
    } else {
      Add(snapshot, path, {"file", size});
    }
  }
}

// Adds the key itself, then each value as path\name, then each subkey recursively. A value and a
// subkey with the same name fold to one path, and the subkey, added later, replaces the value.
void AddKeys(const std::string& path, const sim::RegistryNode& node, Snapshot* snapshot) {
  Add(snapshot, path, {"key", ""});
  for (const auto& [folded, value] : node.values) {
    Add(snapshot, path + "\\" + value.name, {"value", ValueText(value)});
  }
  for (const auto& [folded, subkey] : node.subkeys) {
    AddKeys(path + "\\" + subkey->name, *subkey, snapshot);
  }
}

}  // namespace

Snapshot TakeSnapshot() {
  Snapshot snapshot;
  AddFiles("C:\\", &snapshot);
  // Only these two roots are walked, and the roots themselves get no entry. Their subkeys become
  // the top-level "HKCU\..." and "HKLM\..." entries.
  for (platform::RegistryKey root : {platform::kCurrentUser, platform::kLocalMachine}) {
    const char* name = root == platform::kCurrentUser ? "HKCU" : "HKLM";
    if (const sim::RegistryNode* node = World().registry.FindKey(root, "")) {
      for (const auto& [folded, subkey] : node->subkeys) {
        AddKeys(std::string(name) + "\\" + subkey->name, *subkey, &snapshot);
      }
    }
  }
  return snapshot;
}

std::string Describe(const std::string& path, const Held& held) {
  return held.kind + " " + path + (held.what.empty() ? "" : " " + held.what);
}

std::vector<std::string> Added(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> lines;
  for (const auto& [key, item] : after.items) {
    auto earlier = before.items.find(key);
    if (earlier == before.items.end()) {
      lines.push_back(Describe(item.first, item.second));
    } else if (!(earlier->second.second == item.second)) {
      // Only the old text is shown, not the old kind. A file grown from 10 to 12 bytes gives "file
      // C:\X 12 bytes (was 10 bytes)".
      lines.push_back(Describe(item.first, item.second) + " (was " + earlier->second.second.what +
                      ")");
    }
  }
  return lines;
}

std::vector<std::string> Removed(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> lines;
  for (const auto& [key, item] : before.items) {
    if (after.items.count(key) == 0) lines.push_back(Describe(item.first, item.second));
  }
  return lines;
}

std::vector<std::string> Kept(const Snapshot& before, const Snapshot& installed,
                              const Snapshot& after) {
  std::vector<std::string> lines;
  for (const auto& [key, item] : installed.items) {
    auto earlier = before.items.find(key);
    // An item counts as made when before lacks it or held it differently. It is listed whenever
    // after still has it, even if the uninstall set it back to its earlier look, and it is shown
    // as after holds it.
    bool made = earlier == before.items.end() || !(earlier->second.second == item.second);
    auto now = after.items.find(key);
    if (made && now != after.items.end()) {
      lines.push_back(Describe(now->second.first, now->second.second));
    }
  }
  return lines;
}

}  // namespace pack
