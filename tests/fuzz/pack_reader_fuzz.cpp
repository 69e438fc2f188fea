// tarnwick-pack's reading of an installer. Byte 0 chooses which read of the file fails (0 for
// none), the rest is the installer. Whatever it holds, the reader keeps its problems bounded,
// calls the package readable only when it found none, and places only entries inside the
// file, one behind the other when it is readable (a broken table can place entries that
// overlap); decoding each yields at most nine bytes per stream byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tests/unit/pack/read_back.h"
#include "tools/pack/package_reader.h"
#include "tools/pack/stream_decoder.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> installer(data + 1, size - 1);
  pack_test::BreakingSource source(installer, data[0]);
  const pack::PackageView view = pack::ReadPackage(source);
  Require(view.problems.size() <= pack::PackageView::kMaxProblemsKept);
  Require(view.problems.size() <= view.problemCount);
  Require(view.Readable() == view.problems.empty());
  uint64_t end = 0;
  pack::ForEachEntry(source, view, [&](const pack::PackageEntry& entry) {
    Require(entry.index < view.entryCount);
    Require(!view.Readable() || entry.extent.start >= end);
    end = uint64_t{entry.extent.start} + entry.extent.size;
    Require(end <= installer.size());
    Require(entry.streamOffset + entry.streamSize == end);
    pack::Decoded decoded =
        pack::DecodeStream(source, entry.streamOffset, entry.streamSize, nullptr);
    Require(decoded.size <= 9ull * entry.streamSize);
    return true;
  });
  return 0;
}
