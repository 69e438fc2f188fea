/*
 * ReadPackage checks an installer in the launcher's order: file size, locator, table start, then
 * each entry. Every refusal is recorded in the PackageView through Refuse, and a step that fails
 * ends the read. A failed byte read with no reason of its own becomes kReadFailed. ForEachEntry
 * later walks the same table with the finished view and hands each placeable entry to a visitor.
 * Both share WalkTable, so they agree on which entries the launcher can place.
 */
#include "tools/pack/package_reader.h"

#include <cstdio>

#include "tools/pack/package_writer.h"

namespace pack {

namespace {

// Offsets in the format are 32-bit: a larger file cannot hold a package the launcher reads.
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;
constexpr uint32_t kMaxStreamSize = 0x7FFFFFFF;

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string Number(uint64_t value) { return std::to_string(value) + " (" + Hex(value) + ")"; }

// Keeps at most kMaxProblemsKept messages but counts every problem, so problemCount stays exact
// and Readable() stays false however many follow.
void Refuse(PackageView* view, Fault fault, int64_t entry, std::string message) {
  if (view->problems.size() < PackageView::kMaxProblemsKept) {
    view->problems.push_back(Problem{fault, entry, std::move(message)});
  }
  ++view->problemCount;
}

bool ReadLe32At(const ByteSource& source, uint64_t offset, uint32_t* value) {
  uint8_t bytes[4];
  if (!source.ReadAt(offset, bytes)) return false;
  *value = package::ReadLe32(bytes);
  return true;
}

// Walks the table in order, each entry with its neighbour's offset, reading the table through
// one buffer; entry gets each the launcher can place, broken the others. False when the
// table could not be read or entry asked to stop.
bool WalkTable(const ByteSource& installer, const PackageView& view,
               const std::function<bool(uint32_t, const package::EntryExtent&)>& entry,
               const std::function<void(uint32_t, uint32_t, uint32_t)>& broken) {
  // The view comes from ReadPackage, which refuses any file past kMaxFileSize before a walk, so
  // the size fits in 32 bits.
  const uint32_t fileSize = static_cast<uint32_t>(view.fileSize);
  SequentialReader table(installer, view.packageOffset,
                         view.packageOffset + 4ull * view.entryCount);
  // Takes the next offset from the buffered reader; a failed read is caught by table.Failed()
  // after the bytes are used.
  auto next = [&table]() {
    uint8_t bytes[4];
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(table.Next());
    return package::ReadLe32(bytes);
  };
  // pair[0] holds this entry's offset and pair[1] the next one's. The last entry has no successor,
  // so its window holds one offset and it runs to the end of the file.
  uint32_t pair[2] = {next(), 0};
  for (uint32_t i = 0; i < view.entryCount; ++i) {
    const bool last = i + 1 == view.entryCount;
    if (!last) pair[1] = next();
    if (table.Failed()) return false;
    // The launcher's own rules, over the two offsets this entry needs.
    package::EntryTable window{pair, last ? 1u : 2u};
    package::EntryExtent extent;
    if (package::LocateEntry(window, 0, fileSize, &extent)) {
      if (!entry(i, extent)) return false;
    } else {
      // A broken entry is reported with the span the launcher sees: from its offset to the next,
      // or to the file's end for the last.
      broken(i, pair[0], last ? fileSize : pair[1]);
    }
    pair[0] = pair[1];
  }
  return true;
}

// Why the launcher cannot place the entry index that spans [start, end).
void RefuseEntry(PackageView* view, uint32_t index, uint32_t start, uint32_t end) {
  // The checks run in order: outside the file first, then offsets that do not increase, and
  // otherwise an entry too short for its header. With start 0x200 and next 0x180, both inside the
  // file, the message says the offsets do not increase.
  const std::string name = "entry " + std::to_string(index) + " (" + MemberName(index) + ")";
  const uint64_t fileSize = view->fileSize;
  if (start >= fileSize || end > fileSize) {
    Refuse(view, Fault::kEntryPastEnd, index,
           name + " spans " + Hex(start) + ".." + Hex(end) + ", past the end of the file at " +
               Hex(fileSize));
  } else if (start >= end) {
    Refuse(view, Fault::kOffsetsNotIncreasing, index,
           name + " starts at " + Hex(start) + " but the next entry at " + Hex(end) +
               ": the offsets do not increase");
  } else {
    Refuse(view, Fault::kEntryShorterThanHeader, index,
           name + " is " + std::to_string(end - start) + " bytes, shorter than its " +
               std::to_string(package::kHeaderSize) + "-byte header");
  }
}

bool StreamTooLarge(const package::EntryExtent& extent) {
  // The header is taken off the extent's size, so the cap applies to the compressed stream alone.
  return extent.size - package::kHeaderSize > kMaxStreamSize;
}

// The locator, and whether the launcher's image around it is one the launcher could carry.
bool ReadLocator(const ByteSource& installer, PackageView* view) {
  std::vector<uint64_t> locators;
  // The first pass covers the whole file and stops at the first tag. Its offset field lies two
  // bytes in, after "RU".
  if (!FindLocatorTags(installer, view->fileSize, 1, &locators)) return false;
  if (locators.empty()) {
    Refuse(view, Fault::kNoLocator, -1, "no package locator (\"RU\" ... \"ISTANG\") in the file");
    return false;
  }
  view->locatorPosition = locators[0];
  uint32_t packageOffset = 0;
  if (!ReadLe32At(installer, locators[0] + 2, &packageOffset)) return false;
  if (packageOffset == package::kSentinel) {
    Refuse(view, Fault::kEmptyLocator, -1,
           "the locator at " + Hex(locators[0]) + " is empty: no package is attached");
    return false;
  }
  // Tags behind the package's start are entry bytes, not a second locator.
  if (!FindLocatorTags(installer, packageOffset, 2, &locators)) return false;
  // The second pass stops at packageOffset and at two matches, enough to tell one locator from
  // several.
  if (locators.size() > 1) {
    Refuse(view, Fault::kDuplicateLocator, -1,
           "the launcher's image carries more than one package locator (at " + Hex(locators[0]) +
               " and " + Hex(locators[1]) + ")");
    return false;
  }
  // The package must start no earlier than the locator's end, so the offset cannot point back into
  // the locator itself.
  if (view->locatorPosition + package::kLocatorSize > packageOffset) {
    Refuse(view, Fault::kLocatorInPackage, -1,
           "the locator at " + Hex(view->locatorPosition) + " points to " + Hex(packageOffset) +
               ", before its own end: the package would overlap the launcher's image");
    return false;
  }
  view->packageOffset = packageOffset;
  return true;
}

// The table's place and size, checked against the file before any of it is read.
bool ReadTableStart(const ByteSource& installer, PackageView* view) {
  const uint32_t fileSize = static_cast<uint32_t>(view->fileSize);
  const uint32_t packageOffset = view->packageOffset;
  // Testing fileSize < 4 first keeps fileSize - 4 from wrapping below zero.
  if (fileSize < 4 || packageOffset > fileSize - 4) {
    Refuse(view, Fault::kTablePastEnd, -1,
           "the package offset " + Number(packageOffset) +
               " leaves no room for the entry table in a file of " + Number(fileSize) + " bytes");
    return false;
  }
  uint32_t firstOffset = 0;
  if (!ReadLe32At(installer, packageOffset, &firstOffset)) return false;
  const uint32_t count = package::EntryCountFrom(firstOffset, packageOffset);
  if (count == 0) {
    Refuse(view, Fault::kNoEntries, -1,
           "the first entry offset " + Number(firstOffset) +
               " leaves no room for a table entry behind the package offset " +
               Number(packageOffset) + ": no entries");
    return false;
  }
  if (!package::TableFits(packageOffset, count, fileSize)) {
    std::string why = firstOffset < packageOffset ? " (it lies before the package)" : "";
    Refuse(view, Fault::kTablePastEnd, -1,
           "the first entry offset " + Number(firstOffset) + why + " makes a table of " +
               std::to_string(count) + " entries, which runs past the end of the file (" +
               Number(fileSize) + " bytes)");
    return false;
  }
  view->entryCount = count;
  // spareBytes is the gap between the table's end and entry 0. With packageOffset 0x1000,
  // firstOffset 0x100E and a count of 3, it is 0x100E - 0x1000 - 12 = 2.
  view->spareBytes = firstOffset - packageOffset - 4 * count;
  return true;
}

}  // namespace

std::string MemberName(uint32_t index) {
  PathBuffer name;
  package::AppendMemberName(index, &name);
  return name.c_str();
}

PackageView ReadPackage(const ByteSource& installer) {
  PackageView view;
  view.fileSize = installer.Size();
  if (view.fileSize > kMaxFileSize) {
    Refuse(&view, Fault::kInstallerTooLarge, -1,
           "the file is " + std::to_string(view.fileSize) +
               " bytes, 4 GiB or more; offsets in the package are 32-bit, so it cannot hold a "
               "package the launcher reads");
    return view;
  }
  // After the locator and table steps, this runs only when nothing was recorded, so a specific
  // refusal is not followed by a vague one. After the walk, any read failure is reported.
  auto unreadable = [&view] {
    Refuse(&view, Fault::kReadFailed, -1, "the file could not be read");
  };
  if (!ReadLocator(installer, &view)) {
    if (view.problemCount == 0) unreadable();
    return view;
  }
  if (!ReadTableStart(installer, &view)) {
    if (view.problemCount == 0) unreadable();
    return view;
  }
  // Always returns true, so the walk visits every entry and records every problem rather than
  // stopping at the first.
  auto entry = [&view](uint32_t index, const package::EntryExtent& extent) {
    if (StreamTooLarge(extent)) {
      Refuse(&view, Fault::kEntryTooLarge, index,
             "entry " + std::to_string(index) + " (" + MemberName(index) +
                 ") holds a stream of 2 GiB or more");
    }
    return true;
  };
  auto broken = [&view](uint32_t index, uint32_t start, uint32_t end) {
    RefuseEntry(&view, index, start, end);
  };
  if (!WalkTable(installer, view, entry, broken)) unreadable();
  return view;
}

bool ForEachEntry(const ByteSource& installer, const PackageView& view,
                  const std::function<bool(const PackageEntry&)>& visit) {
  bool stopped = false;
  auto entry = [&](uint32_t index, const package::EntryExtent& extent) {
    // Entries with oversized streams are passed over without calling visit; ReadPackage has
    // already counted them.
    if (StreamTooLarge(extent)) return true;
    uint8_t header[package::kHeaderSize];
    // A header that cannot be read ends the walk, and ForEachEntry then returns false.
    if (!installer.ReadAt(extent.start, header)) return false;
    stopped = !visit(PackageEntry{index, extent, package::ParseEntryHeader(header),
                                  uint64_t{extent.start} + package::kHeaderSize,
                                  extent.size - package::kHeaderSize});
    return !stopped;
  };
  // Broken entries go to a callback that does nothing. A walk ended by visit returning false still
  // counts as success through stopped.
  return WalkTable(installer, view, entry, [](uint32_t, uint32_t, uint32_t) {}) || stopped;
}

}  // namespace pack
