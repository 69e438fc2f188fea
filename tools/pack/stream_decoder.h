// Decoding for the packaging tool: the launcher's own decoder loop, fed from a source a
// chunk at a time and handing its output on in chunks, so its memory stays the same
// whatever the size of the stream or of what it decodes to.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "tools/pack/byte_source.h"

namespace pack {

// Where decoded bytes go; false when they cannot be taken.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Put(std::span<const uint8_t> bytes) = 0;
};

struct Decoded {
  uint64_t size = 0;        // the bytes the stream yields (a stream of 2 GiB yields up to 18)
  bool readFailed = false;  // the source could not be read; size is then what came before
  bool sinkFailed = false;  // the sink refused a chunk; decoding stopped there
};

// Decodes the count bytes at offset in source; sink may be null to learn only the size.
// Holds a 64 KiB read buffer, the decoder's 4 KiB ring and a 64 KiB output buffer.
Decoded DecodeStream(const ByteSource& source, uint64_t offset, uint64_t count, ByteSink* sink);

// The bytes the launcher would extract from this stream.
std::vector<uint8_t> DecodeToMemory(std::span<const uint8_t> stream);

}  // namespace pack
