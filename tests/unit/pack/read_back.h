// For tests and the fuzz target of the installer reader: an installer read back whole (its
// layout and the entries the launcher can place), and one that breaks while it is read.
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

// Bytes in memory whose nth read fails (0: none), as a file that breaks while it is read.
class BreakingSource : public pack::ByteSource {
 public:
  BreakingSource(std::span<const uint8_t> bytes, int failingRead)
      : bytes_(bytes), failingRead_(failingRead) {}
  uint64_t Size() const override { return bytes_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const override {
    return ++reads_ != failingRead_ && bytes_.ReadAt(offset, into);
  }
  int Reads() const { return reads_; }

 private:
  pack::MemorySource bytes_;
  int failingRead_;
  mutable int reads_ = 0;
};

// The compressed contents of entry.
inline std::span<const uint8_t> StreamOf(std::span<const uint8_t> installer,
                                         const pack::PackageEntry& entry) {
  return installer.subspan(entry.streamOffset, entry.streamSize);
}

}  // namespace pack_test
