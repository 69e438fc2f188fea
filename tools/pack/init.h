// tarnwick-pack init: a starter recipe from a folder of files. What each file becomes is read
// from its name (and, for a library, its exports), so the recipe builds as it stands and the
// producer edits what a folder cannot say: titles, conduits, components.
#pragma once
#include <string>
#include <vector>

namespace pack {

// What init makes of one file.
enum class StarterRole { kHandheld, kReadme, kLicence, kApplication, kSharedLibrary };

struct StarterFile {
  std::string path;    // as the recipe names it: relative to the recipe's folder, '/' between
  std::string folder;  // below the scanned folder, '/' between; empty for its top level
  StarterRole role = StarterRole::kApplication;
};

struct Starter {
  std::string title;
  std::vector<StarterFile> files;
  std::vector<std::string> skipped;  // "NAME: why", for files a recipe cannot carry
};

// Scans directory (sub-folders too, leaving out hidden ones and the recipe itself) for a recipe
// to be written at recipePath. False with *error when the folder cannot be read.
bool ScanForStarter(const std::string& directory, const std::string& recipePath, Starter* starter,
                    std::string* error);

// The commented recipe text.
std::string StarterRecipe(const Starter& starter, const std::string& recipeName);

}  // namespace pack
