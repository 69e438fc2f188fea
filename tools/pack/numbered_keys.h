// The numbered keys a project file's text holds, read from the text itself: the loader reads
// a list only up to its first gap, so what lies beyond one it never sees.
#pragma once
#include <cstdint>
#include <set>
#include <span>
#include <string>

namespace pack {

// The numbers N for which the section holds a non-empty "<prefix>N" (written as "%d" writes
// it), section and key matched regardless of case.
std::set<int64_t> NumberedKeys(std::span<const uint8_t> text, const std::string& section,
                               const std::string& prefix);

}  // namespace pack
