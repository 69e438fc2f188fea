// The init command: writes the starter recipe of a folder (init.h), never over a file unless
// forced.
#pragma once
#include <optional>
#include <string>

namespace pack {

// DIR/recipe.toml unless output names another file. Returns the tool's exit code (cli.h).
int RunInit(const std::string& directory, const std::optional<std::string>& output, bool force);

}  // namespace pack
