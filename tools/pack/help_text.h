// tarnwick-pack's help: an overview, and one text per command.
#pragma once
#include <string>

namespace pack {

inline constexpr const char kToolVersion[] = "tarnwick-pack 1.0";

extern const char kOverviewHelp[];

// The help of one command, or nullptr for a command the tool does not have.
const char* CommandHelp(const std::string& command);

}  // namespace pack
