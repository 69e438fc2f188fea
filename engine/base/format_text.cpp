/*
 * Expands %s, %d, %u and %% from a list of operands into a fixed buffer. It writes through a
 * Writer that keeps room for the terminator and marks the text cut when a character does not fit.
 * The Writer writes the NUL when it is destroyed, after FormatTextList has taken its result.
 */
#include "engine/base/format_text.h"

namespace engine {

namespace {

class Writer {
 public:
  Writer(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  ~Writer() { buffer_[length_] = '\0'; }

  void Put(char c) {
    // One byte is kept for the NUL: capacity 4 holds three characters, and each later character
    // only sets cut_.
    if (length_ + 1 < capacity_) {
      buffer_[length_++] = c;
    } else {
      cut_ = true;
    }
  }
  void PutText(const char* text) {
    while (text != nullptr && *text != '\0') Put(*text++);
  }
  void PutUnsigned(uint32_t value) {
    char digits[kMaxDecimalDigits];
    int count = DecimalDigitsReversed(value, digits);
    while (count > 0) Put(digits[--count]);
  }
  void PutSigned(uint32_t bits) {
    if (bits & 0x80000000u) {
      Put('-');
      PutUnsigned(~bits + 1);  // also right for -2147483648
    } else {
      PutUnsigned(bits);
    }
  }
  bool cut() const { return cut_; }
  void Refuse() {
    // A length of zero makes the destructor leave an empty text.
    length_ = 0;
    cut_ = true;
  }

 private:
  char* buffer_;
  size_t capacity_;
  size_t length_ = 0;
  bool cut_ = false;
};

}  // namespace

bool FormatTextList(char* buffer, size_t capacity, const char* format, const FormatArg* args,
                    size_t count) {
  if (capacity == 0) return false;
  Writer out(buffer, capacity);
  size_t next = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out.Put(*p);
      continue;
    }
    char conversion = p[1];
    if (conversion == '%') {
      out.Put('%');
      ++p;
      continue;
    }
    if (conversion != 's' && conversion != 'd' && conversion != 'u') {
      out.Refuse();  // a conversion we do not know must not turn into text silently
      return false;
    }
    ++p;
    // Operands have run out: the conversion is dropped without counting as cut or refused.
    if (next >= count) continue;
    const FormatArg& arg = args[next++];
    if (arg.kind == FormatArg::kText) {
      out.PutText(arg.text);
    } else if (conversion == 'u') {
      out.PutUnsigned(arg.bits);
    } else {
      out.PutSigned(arg.bits);
    }
  }
  return !out.cut();
}

}  // namespace engine
