// What the simulated Windows holds, as plain lines a person can read and diff: every folder,
// file (with its size, and a shortcut's target), registry key and value, by path. Two
// snapshots tell what a run made, changed and removed.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace pack {

// One thing the machine holds, by its path ("C:\X", "HKLM\Software\X", "HKLM\Key\name").
struct Held {
  std::string kind;  // "folder", "file", "shortcut", "key", "value"
  std::string what;  // the file's size and target, the value's type and data; may be empty
  bool operator==(const Held&) const = default;
};
// Keyed by the path folded to upper case, so the order is the one a person expects.
struct Snapshot {
  std::map<std::string, std::pair<std::string, Held>> items;  // folded path -> (path, held)
};

Snapshot TakeSnapshot();

// "kind path what" for one item.
std::string Describe(const std::string& path, const Held& held);

// What after has that before had not ("folder C:\X"), or holds otherwise ("... (was ...)").
std::vector<std::string> Added(const Snapshot& before, const Snapshot& after);
// What before had and after has no longer.
std::vector<std::string> Removed(const Snapshot& before, const Snapshot& after);
// What a run made or changed (installed against before) that after still holds, as after
// holds it.
std::vector<std::string> Kept(const Snapshot& before, const Snapshot& installed,
                              const Snapshot& after);

}  // namespace pack
