/*
 * Scans project-file text line by line, tracking which bracketed section each line falls in. It
 * collects the numbers of keys shaped "<prefix>N" that carry a non-empty value in the wanted
 * section. Section and prefix match regardless of ASCII case, and blanks around names and values
 * are trimmed.
 */
#include "tools/pack/numbered_keys.h"

#include <string_view>

namespace pack {

namespace {

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot return npos here, because first already found a non-blank.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The number of "<prefix>N" as "%d" writes N (no sign, no leading zero), or -1.
int64_t KeyNumber(std::string_view key, std::string_view prefix) {
  // The key must be longer than the prefix, so a bare "File" with prefix "File" gives -1.
  if (key.size() <= prefix.size() || !SameText(key.substr(0, prefix.size()), prefix)) return -1;
  std::string_view digits = key.substr(prefix.size());
  // At most ten digits keeps the number below 10^10, well inside int64_t. "File012" is refused
  // because %d never writes "012", while "file12" gives 12.
  if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::set<int64_t> NumberedKeys(std::span<const uint8_t> bytes, const std::string& section,
                               const std::string& prefix) {
  std::set<int64_t> numbers;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool inSection = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.front() == '[') {
      size_t close = line.find(']');
      // A '[' line with no ']' leaves every section, so no key counts until the next well-formed
      // header.
      inSection =
          close != std::string_view::npos && SameText(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos || Trim(line.substr(equals + 1)).empty()) {
      continue;
    }
    if (int64_t number = KeyNumber(Trim(line.substr(0, equals)), prefix); number >= 0) {
      numbers.insert(number);
    }
  }
  return numbers;
}

}  // namespace pack
