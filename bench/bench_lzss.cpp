// Throughput of the decoder and both coders, and the coders' ratios, on the fixed corpus.
// Figures only: nothing here passes or fails.
#include <benchmark/benchmark.h>

#include "bench/corpus.h"
#include "tools/pack/lzss_compressor.h"
#include "tools/pack/stream_decoder.h"

namespace {

// One MiB per corpus; every benchmark below runs once on each of the three corpora.
constexpr size_t kCorpusSize = 1 << 20;

// DenseRange(kText, kRandom) passes these values as state.range(0), so they must stay consecutive
// from 0 to 2.
enum Corpus : int { kText, kPalmDatabase, kRandom };

// The statics are built once, on the first call, which comes before a timed loop, so corpus
// generation is never timed; the fixed seeds give the same bytes on every run. Any value other
// than kText or kPalmDatabase selects the random corpus.
const bench::Bytes& CorpusData(int which) {
  static const bench::Bytes text = bench::EnglishText(kCorpusSize, 0x5EED0001);
  static const bench::Bytes palm = bench::PalmDatabase(kCorpusSize, 0x5EED0002);
  static const bench::Bytes random = bench::RandomBytes(kCorpusSize, 0x5EED0003);
  return which == kText ? text : which == kPalmDatabase ? palm : random;
}

const char* CorpusName(int which) {
  return which == kText ? "text" : which == kPalmDatabase ? "palm_db" : "random";
}

template <pack::Bytes (*Coder)(std::span<const uint8_t>)>
void BM_Compress(benchmark::State& state) {
  const bench::Bytes& input = CorpusData(static_cast<int>(state.range(0)));
  size_t size = 0;
  for (auto _ : state) {
    pack::Bytes out = Coder(input);
    // Only the last iteration's output size feeds the counters below.
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(CorpusName(static_cast<int>(state.range(0))));
  // Counts input bytes, so the throughput is in uncompressed bytes: 10 iterations on the
  // 1,048,576-byte corpus report 10,485,760 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  // Below 1 means the output is smaller: 400,000 output bytes from 1,048,576 give about 0.38.
  state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(input.size());
  state.counters["out_bytes"] = static_cast<double>(size);
  // Only the pack::Compress instantiation runs this, once and after the timed loop. With 400,000
  // bytes against greedy's 500,000 it reports 20; it goes negative when Compress comes out larger.
  if (Coder == &pack::Compress) {
    double greedy = static_cast<double>(pack::CompressGreedy(input).size());
    state.counters["saved_vs_greedy_pct"] = 100.0 * (1.0 - static_cast<double>(size) / greedy);
  }
}

void BM_DecodeToMemory(benchmark::State& state) {
  const bench::Bytes& input = CorpusData(static_cast<int>(state.range(0)));
  // Compressed once, outside the loop, so only decoding is timed.
  const pack::Bytes stream = pack::Compress(input);
  for (auto _ : state) {
    std::vector<uint8_t> out = pack::DecodeToMemory(stream);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(CorpusName(static_cast<int>(state.range(0))));
  // Measured on the decoded side: what the launcher writes out.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(input.size());
}

BENCHMARK(BM_DecodeToMemory)->DenseRange(kText, kRandom)->Unit(benchmark::kMillisecond);
// Name replaces the template instantiation's name in the report.
BENCHMARK(BM_Compress<pack::CompressGreedy>)
    ->Name("BM_CompressGreedy")
    ->DenseRange(kText, kRandom)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compress<pack::Compress>)
    ->Name("BM_Compress")
    ->DenseRange(kText, kRandom)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
