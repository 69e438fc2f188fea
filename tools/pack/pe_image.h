// What the check needs to know of a Windows image: whether a conduit or a self-registering
// file is a 32-bit library the engine and HotSync Manager can load, and whether it exports
// the registration function. The bytes come from the producer and may be anything, so every
// offset is checked against the file before it is read.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace pack {

struct ImageFacts {
  bool library32 = false;  // a 32-bit x86 Windows library (PE32, i386, the DLL flag)
  std::string notLibrary;  // why not, when it is not: "it does not start with MZ", ...
};

ImageFacts InspectImage(std::span<const uint8_t> bytes);

// Whether the image's export table names the function (a 32-bit library's only).
bool ExportsFunction(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace pack
