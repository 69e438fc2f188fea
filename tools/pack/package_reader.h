// Reads an installer back the way the launcher does: the locator, the entry table and each
// entry's place, with the launcher's own bounds rules, and says what makes it refuse. The
// installer is read a piece at a time and the table as it is walked, so the memory taken
// does not grow with the installer or its table.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/package_format.h"
#include "tools/pack/byte_source.h"

namespace pack {

enum class Fault {
  kInstallerTooLarge,  // 4 GiB or more: beyond what the package's 32-bit offsets address
  kReadFailed,         // the file could not be read
  kNoLocator,          // no "RU" ... "ISTANG" in the file
  kDuplicateLocator,   // more than one inside the launcher's image
  kEmptyLocator,       // the offset is still the sentinel: no package attached
  kLocatorInPackage,   // the package would begin before the locator's end
  kTablePastEnd,       // the table cannot be read whole
  kNoEntries,          // the first offset leaves no room for a table of one entry
  kOffsetsNotIncreasing,
  kEntryShorterThanHeader,
  kEntryPastEnd,
  kEntryTooLarge,  // a stream of 2 GiB or more, which the launcher will not decode
};

struct Problem {
  Fault fault;
  int64_t entry;  // the entry concerned, -1 for the package as a whole
  std::string message;
};

struct PackageEntry {
  uint32_t index;
  package::EntryExtent extent;
  package::EntryHeader header;
  uint64_t streamOffset;  // the compressed contents, in the installer
  uint32_t streamSize;
};

struct PackageView {
  // A table of a billion broken entries would otherwise make a billion messages; the
  // launcher stops at the first anyway.
  static constexpr size_t kMaxProblemsKept = 20;

  uint64_t fileSize = 0;
  size_t locatorPosition = 0;
  uint32_t packageOffset = 0;
  uint32_t entryCount = 0;        // 0 unless the table lies inside the file
  uint32_t spareBytes = 0;        // between the table and entry 0, ignored by the launcher
  std::vector<Problem> problems;  // the first kMaxProblemsKept
  uint64_t problemCount = 0;      // all of them; 0 when the launcher extracts everything

  bool Readable() const { return problemCount == 0; }
};

PackageView ReadPackage(const ByteSource& installer);

// Gives visit each entry the launcher can place, in order, until visit returns false. False
// when the installer could not be read (it was changed or failed since ReadPackage).
bool ForEachEntry(const ByteSource& installer, const PackageView& view,
                  const std::function<bool(const PackageEntry&)>& visit);

// The name entry index is extracted under ("tarnwick.exe", "00000001", ...).
std::string MemberName(uint32_t index);

}  // namespace pack
