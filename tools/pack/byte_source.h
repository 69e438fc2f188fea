// Where the packaging tool reads an installer from: a file on the build machine or bytes in
// memory, read a piece at a time so that nothing holds the whole installer.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pack {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Fills into whole from offset; false when that cannot be done (a read error, or the range
  // runs past the end).
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> into) const = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const override;

 private:
  std::span<const uint8_t> bytes_;
};

// Reads [begin, end) of a source front to back through one buffer of kChunkSize bytes.
class SequentialReader {
 public:
  static constexpr size_t kChunkSize = 64 * 1024;

  SequentialReader(const ByteSource& source, uint64_t begin, uint64_t end);
  // The next byte 0..255, or -1 at the end or once a read has failed.
  int Next() {
    if (next_ == filled_ && !Refill()) return -1;
    return buffer_[next_++];
  }
  bool Failed() const { return failed_; }

 private:
  bool Refill();

  const ByteSource& source_;
  uint64_t position_;  // of the byte behind the buffer's contents
  uint64_t end_;
  std::vector<uint8_t> buffer_;
  size_t next_ = 0;
  size_t filled_ = 0;
  bool failed_ = false;
};

}  // namespace pack
