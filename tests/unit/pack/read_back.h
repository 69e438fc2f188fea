// An installer read back whole for a test to look at: its layout and the entries the
// launcher can place.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "tools/pack/package_reader.h"

namespace pack_test {

struct ReadBack {
  pack::PackageView view;
  std::vector<pack::PackageEntry> entries;
};

inline ReadBack ReadInstaller(std::span<const uint8_t> installer) {
  pack::MemorySource source(installer);
  ReadBack result{pack::ReadPackage(source), {}};
  pack::ForEachEntry(source, result.view, [&](const pack::PackageEntry& entry) {
    result.entries.push_back(entry);
    return true;
  });
  return result;
}

// The compressed contents of entry.
inline std::span<const uint8_t> StreamOf(std::span<const uint8_t> installer,
                                         const pack::PackageEntry& entry) {
  return installer.subspan(entry.streamOffset, entry.streamSize);
}

}  // namespace pack_test
