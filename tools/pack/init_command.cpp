/*
 * Runs the init command end to end. It refuses to replace an existing recipe unless forced, then
 * scans the folder into a Starter and renders it as recipe text. It parses that text with the same
 * reader the build uses, and writes the file only when parsing succeeds. Skipped files are
 * reported on stderr, and a one-line summary goes to stdout.
 */
#include "tools/pack/init_command.h"

#include <filesystem>
#include <iostream>
#include <span>
#include <vector>

#include "tools/pack/cli.h"
#include "tools/pack/host_files.h"
#include "tools/pack/init.h"
#include "tools/pack/recipe.h"

namespace pack {

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::cerr << "tarnwick-pack: init: " << message << "\n";
  return kExitFailure;
}

// Counts the files with the given role; each comparison adds 0 or 1.
int Count(const Starter& starter, StarterRole role) {
  int count = 0;
  for (const StarterFile& file : starter.files) count += file.role == role;
  return count;
}

}  // namespace

int RunInit(const std::string& directory, const std::optional<std::string>& output, bool force) {
  const std::string recipePath = output.value_or((fs::path(directory) / "recipe.toml").string());
  std::error_code ignored;
  // symlink_status is used rather than status, so a dangling link at the path also counts as
  // already there. A query that fails leaves the status unknown, which exists reports as absent.
  if (!force && fs::exists(fs::symlink_status(recipePath, ignored))) {
    return Fail(recipePath + " is already there: --force replaces it");
  }
  Starter starter;
  std::string error;
  if (!ScanForStarter(directory, recipePath, &starter, &error)) return Fail(error);
  for (const std::string& skipped : starter.skipped) {
    std::cerr << "tarnwick-pack: init: left out " << skipped << "\n";
  }
  const std::string text = StarterRecipe(starter, fs::path(recipePath).filename().string());
  // Read back as build reads it, so what is written builds as it stands.
  RecipeProject recipe;
  std::vector<std::string> errors;
  if (!ReadRecipe(recipePath, text, &recipe, &errors)) {
    for (const std::string& line : errors) std::cerr << "error: " << line << "\n";
    return Fail(recipePath + ": nothing written");
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!WriteFileWhole(recipePath, bytes, &error)) return Fail(error);
  // The summary counts readme and licence files together with the applications.
  std::cout << recipePath << ": written for \"" << starter.title
            << "\": " << Count(starter, StarterRole::kHandheld) << " handheld, "
            << Count(starter, StarterRole::kApplication) + Count(starter, StarterRole::kReadme) +
                   Count(starter, StarterRole::kLicence)
            << " application, " << Count(starter, StarterRole::kSharedLibrary)
            << " self-registering files\n";
  return kExitOk;
}

}  // namespace pack
