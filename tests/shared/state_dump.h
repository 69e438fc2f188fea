// Reading what a scenario left on a Windows, through platform calls only, so the same code
// prints it under Wine and on the simulated Windows and the two printouts can be compared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/shared/palm_description.h"

namespace testing_support {

// Printable ASCII as it is; every other byte, and the backslash itself, as \xNN, so a stray
// or missing byte shows.
std::string Escaped(const uint8_t* bytes, size_t count);

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

// One line per value of names that the key holds: "registry PATH value NAME: TYPE SIZE [BYTES]".
// The platform has no value enumeration, so the caller names the values that matter.
void DumpValues(platform::RegistryKey key, const std::string& path,
                const std::vector<std::string>& names, std::vector<std::string>* lines);

// The key ("registry PATH", or "registry PATH cannot be opened"), its values and every key
// below it. Subkeys are listed by name, not in the order the registry enumerates them, which
// the conformance program documents as the platform's: callers sort the lines.
void DumpKey(platform::RegistryKey parent, const std::string& subkey, const std::string& path,
             const std::vector<std::string>& names, std::vector<std::string>* lines);

// The values a Palm Desktop key and its conduit keys may hold, the users' Install flags
// included: the names DumpKey looks for below "Pilot Desktop".
std::vector<std::string> PalmDesktopValueNames(const PalmDescription& description);

}  // namespace testing_support
