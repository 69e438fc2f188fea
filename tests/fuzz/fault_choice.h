// The first two bytes of a fuzz input, little-endian, choose a fault for the simulated
// Windows: the number of the platform call that fails, counting every call the code makes
// (0 for none). So the fuzzer reaches the error path of each call it can reach at all
// (opens, reads, writes, the registry, memory) along with the bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sim/world.h"

namespace fuzz {

struct Input {
  const uint8_t* data;
  size_t size;
  bool faulted;  // a fault was chosen
};

// Call after sim::Reset(); the rest of the input comes back. Inputs shorter than two bytes
// choose no fault and give nothing.
inline Input InjectFault(const uint8_t* data, size_t size) {
  if (size < 2) return Input{data, 0, false};
  const int nth = data[0] | data[1] << 8;
  sim::TheWorld().FailCallOfAny(nth);
  return Input{data + 2, size - 2, nth != 0};
}

}  // namespace fuzz
