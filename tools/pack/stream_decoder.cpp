/*
 * Decodes an LZSS stream held in a ByteSource by hooking the base decoder's byte input and output.
 * StreamDecoder reads through a SequentialReader bounded to the given range, counts each output
 * byte, and gathers bytes into a 64 KiB buffer that goes to the sink whenever it fills.
 * DecodeStream calls Finish after Decode so the last partial chunk is delivered and any read
 * failure is recorded.
 */
#include "tools/pack/stream_decoder.h"

#include "lzss/lzss_decoder.h"

namespace pack {

namespace {

class StreamDecoder : public lzss::LzssDecoder {
 public:
  StreamDecoder(const ByteSource& source, uint64_t offset, uint64_t count, ByteSink* sink)
      : reader_(source, offset, offset + count), sink_(sink) {
    if (sink_ != nullptr) output_.reserve(kOutputSize);
  }

  // A refusing sink ends the stream here: nothing more would be kept anyway.
  int GetByte() override { return result_.sinkFailed ? -1 : reader_.Next(); }

  void PutByte(int c) override {
    // Counted before the null check, so a null sink still yields the size.
    ++result_.size;
    if (sink_ == nullptr) return;
    output_.push_back(static_cast<uint8_t>(c & 0xFF));
    if (output_.size() == kOutputSize) Flush();
  }

  Decoded Finish() {
    Flush();
    result_.readFailed = reader_.Failed();
    return result_;
  }

 private:
  static constexpr size_t kOutputSize = 64 * 1024;

  void Flush() {
    // After one refusal, later chunks are dropped rather than offered again.
    if (sink_ != nullptr && !output_.empty() && !result_.sinkFailed && !sink_->Put(output_)) {
      result_.sinkFailed = true;
    }
    // Cleared even when dropped, so the buffer never grows past 64 KiB.
    output_.clear();
  }

  SequentialReader reader_;
  ByteSink* sink_;
  std::vector<uint8_t> output_;
  Decoded result_;
};

class VectorSink : public ByteSink {
 public:
  bool Put(std::span<const uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace

Decoded DecodeStream(const ByteSource& source, uint64_t offset, uint64_t count, ByteSink* sink) {
  StreamDecoder decoder(source, offset, count, sink);
  decoder.Decode();
  return decoder.Finish();
}

std::vector<uint8_t> DecodeToMemory(std::span<const uint8_t> stream) {
  VectorSink sink;
  DecodeStream(MemorySource(stream), 0, stream.size(), &sink);
  return std::move(sink.bytes_);
}

}  // namespace pack
