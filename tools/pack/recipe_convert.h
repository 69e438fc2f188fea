// Turns an existing project file, with its sub-projects, into a recipe: the tree is loaded
// with the engine's own loader, and every entry number becomes the path of its file.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pack {

// The files behind the entry numbers come from the manifest; without one, a sub-project is
// found by its component's source name and a data file by its installed name, both beside the
// project file that names them. Paths are written relative to the recipe's folder. False with
// one line per fault in *errors.
bool ConvertToRecipe(const std::string& projectPath, const std::optional<std::string>& manifest,
                     const std::string& recipePath, std::string* recipe,
                     std::vector<std::string>* errors);

}  // namespace pack
