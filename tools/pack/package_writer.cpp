/*
 * BuildInstaller copies a bare launcher image and writes the image's length into its one empty
 * locator. It then appends an entry table of absolute offsets, followed by each entry's header and
 * compressed stream. FindLocatorTags scans any ByteSource in overlapping windows and is shared
 * with the reader, which runs it on finished installers. Every size limit is checked before
 * anything is written to *installer.
 */
#include "tools/pack/package_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/pack/lzss_compressor.h"

namespace pack {

namespace {

// The launcher takes the file's size as 32 bits and hands each stream to its decoder with a
// signed 32-bit size.
constexpr uint64_t kMaxInstallerSize = 0xFFFFFFFFull;
constexpr uint64_t kMaxStreamSize = 0x7FFFFFFFull;

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

bool FindLocatorTags(const ByteSource& source, uint64_t end, size_t limit,
                     std::vector<uint64_t>* found) {
  constexpr size_t kStep = SequentialReader::kChunkSize;
  found->clear();
  // Clamps end to the source's size, so asking past it scans only what exists.
  end = std::min(end, source.Size());
  // Each window reaches a locator's length less one into the next, so a locator across the
  // boundary is found once, in the window where it starts.
  std::vector<uint8_t> window(kStep + package::kLocatorSize - 1);
  for (uint64_t start = 0; start + package::kLocatorSize <= end; start += kStep) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(window.size(), end - start));
    if (!source.ReadAt(start, std::span<uint8_t>(window.data(), count))) return false;
    // Tries starts only within the window's own kStep bytes. In a short final window, it tries
    // only where a whole locator still fits.
    const size_t last = std::min(kStep, count - package::kLocatorSize + 1);  // starts to try
    for (size_t i = 0; i < last; ++i) {
      // memchr jumps to the next 'R', and i is moved there so the loop's increment resumes just
      // past it.
      const void* r = std::memchr(&window[i], 'R', last - i);
      if (r == nullptr) break;
      i = static_cast<size_t>(static_cast<const uint8_t*>(r) - window.data());
      const uint8_t* at = &window[i];
      // Bytes 2 to 5 are the offset field and are not compared; the trailing tag starts at byte 6.
      if (at[1] != 'U' || std::memcmp(at + 6, "ISTANG", 6) != 0) continue;
      found->push_back(start + i);
      if (found->size() == limit) return true;
    }
  }
  return true;
}

uint32_t LocatorOffsetAt(std::span<const uint8_t> bytes, size_t position) {
  // The caller must give a position where a whole locator lies, because the field is read without
  // a bounds check.
  return package::ReadLe32(&bytes[position + 2]);
}

bool BuildInstaller(std::span<const uint8_t> launcherImage, const std::vector<PackEntry>& entries,
                    std::vector<uint8_t>* installer, std::string* error) {
  std::vector<uint64_t> locators;
  // SIZE_MAX as the limit collects every locator, so their number can be reported.
  FindLocatorTags(MemorySource(launcherImage), launcherImage.size(), SIZE_MAX, &locators);
  if (locators.empty()) {
    *error = "the launcher carries no package locator (\"RU\" ... \"ISTANG\")";
    return false;
  }
  uint32_t firstOffset = LocatorOffsetAt(launcherImage, locators[0]);
  // This check comes before the count check, so an installer passed as the launcher is named as
  // one even if it holds several tags.
  if (firstOffset != package::kSentinel) {
    *error = "the launcher's locator at " + Hex(locators[0]) +
             " is filled already (package offset " + Hex(firstOffset) +
             "): give the bare launcher, not an installer";
    return false;
  }
  if (locators.size() > 1) {
    *error = "the launcher carries " + std::to_string(locators.size()) + " package locators (at " +
             Hex(locators[0]) + " and " + Hex(locators[1]) +
             "); which one the launcher reads cannot be told";
    return false;
  }
  if (entries.empty()) {
    *error = "a package needs at least the engine";
    return false;
  }

  const uint64_t packageOffset = launcherImage.size();
  // An offset that reads as the sentinel would tell the launcher that no package follows.
  if (packageOffset == package::kSentinel) {
    *error = "a launcher of exactly " + Hex(packageOffset) +
             " bytes cannot carry a package: its offset reads as \"TANG\"";
    return false;
  }

  std::vector<std::vector<uint8_t>> streams;
  streams.reserve(entries.size());
  // end starts past the table, at four bytes per entry, and grows by each header and stream. That
  // gives the final size before anything is copied.
  uint64_t end = packageOffset + 4ull * entries.size();
  for (const PackEntry& entry : entries) {
    if (entry.content.size() > kMaxCompressInput) {
      *error = "'" + entry.label + "' is too large for a package entry";
      return false;
    }
    streams.push_back(Compress(entry.content));
    if (streams.back().size() > kMaxStreamSize) {
      *error = "'" + entry.label + "' compresses to more than the launcher reads in one entry";
      return false;
    }
    end += package::kHeaderSize + streams.back().size();
    if (end > kMaxInstallerSize) {
      *error = "the installer would exceed 4 GiB at '" + entry.label + "'";
      return false;
    }
  }

  std::vector<uint8_t>& out = *installer;
  out.assign(launcherImage.begin(), launcherImage.end());
  // No return below can fail, so *installer is left untouched on every failure above.
  out.reserve(end);
  package::WriteLe32(static_cast<uint32_t>(packageOffset), &out[locators[0] + 2]);

  // N absolute offsets, entry 0 right behind them: the launcher derives N from the first.
  uint64_t position = packageOffset + 4ull * entries.size();
  // With packageOffset 0x8000 and two entries, the table takes 8 bytes. Entry 0 then sits at
  // 0x8008, and entry 1 at 0x8008 plus one header and the first stream.
  for (const std::vector<uint8_t>& stream : streams) {
    uint8_t value[4];
    package::WriteLe32(static_cast<uint32_t>(position), value);
    out.insert(out.end(), value, value + 4);
    position += package::kHeaderSize + stream.size();
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t header[package::kHeaderSize];
    package::SerializeEntryHeader(entries[i].header, header);
    out.insert(out.end(), header, header + package::kHeaderSize);
    out.insert(out.end(), streams[i].begin(), streams[i].end());
  }
  return true;
}

}  // namespace pack
