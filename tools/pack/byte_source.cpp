/*
 * Reads a byte source in bounded pieces: MemorySource copies a range of a span it holds, and
 * SequentialReader pulls one chunk at a time into its buffer through ReadAt.
 */
#include "tools/pack/byte_source.h"

#include <algorithm>
#include <cstring>

namespace pack {

bool MemorySource::ReadAt(uint64_t offset, std::span<uint8_t> into) const {
  // Compares against the bytes left rather than adding offset and size, so the sum cannot
  // overflow. With 10 bytes, offset 8 and 3 wanted: 3 > 2, so false.
  if (offset > bytes_.size() || into.size() > bytes_.size() - offset) return false;
  if (!into.empty()) std::memcpy(into.data(), bytes_.data() + offset, into.size());
  return true;
}

SequentialReader::SequentialReader(const ByteSource& source, uint64_t begin, uint64_t end)
    : source_(source), position_(begin), end_(end), buffer_(kChunkSize) {}

bool SequentialReader::Refill() {
  // A failed read is sticky: after it, Next keeps returning -1.
  if (failed_ || position_ >= end_) return false;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(kChunkSize, end_ - position_));
  if (!source_.ReadAt(position_, std::span<uint8_t>(buffer_.data(), count))) {
    failed_ = true;
    return false;
  }
  // position_ moves past the chunk just read, so the next Refill continues where this one stopped.
  position_ += count;
  next_ = 0;
  filled_ = count;
  return true;
}

}  // namespace pack
