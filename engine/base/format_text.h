// A small formatter for the engine's texts: %s, %d, %u and %%, nothing else. The operands are
// always arguments, so a path holding '%' (a folder named 100%) comes out unchanged.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/fixed_string.h"

namespace engine {

// One operand. Texts print as text whatever the conversion; numbers print in decimal, as
// unsigned under %u and as signed under %d and %s.
struct FormatArg {
  enum Kind { kNone, kText, kNumber };
  Kind kind = kNone;
  const char* text = nullptr;
  uint32_t bits = 0;

  constexpr FormatArg() = default;
  constexpr FormatArg(const char* value) : kind(kText), text(value) {}
  constexpr FormatArg(int32_t value) : kind(kNumber), bits(static_cast<uint32_t>(value)) {}
  constexpr FormatArg(uint32_t value) : kind(kNumber), bits(value) {}
  template <size_t N>
  constexpr FormatArg(const FixedString<N>& value) : kind(kText), text(value.c_str()) {}
};

// Formats into buffer of capacity bytes (capacity >= 1), always terminated, cut when the text
// does not fit. A conversion without an operand left prints nothing. A format with any other
// conversion (or a lone '%' at its end) is refused: the buffer is left empty. False when the
// text was cut or refused.
bool FormatTextList(char* buffer, size_t capacity, const char* format, const FormatArg* args,
                    size_t count);

template <size_t N, typename... Args>
bool FormatText(FixedString<N>* out, const char* format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  bool fits = FormatTextList(out->buffer(), N, format, list, sizeof...(Args));
  out->Adopt();
  return fits;
}

}  // namespace engine
