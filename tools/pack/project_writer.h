// Lays a recipe out as the engine reads it: entry numbers for every file, and the project
// files, root and sub-projects, written in the canonical layout.
#pragma once
#include <string>
#include <vector>

#include "tools/pack/recipe.h"

namespace pack {

// A data entry: a file of the build machine, or a project file written here.
struct LaidOutEntry {
  std::string label;    // for messages: the file's path, or the component's recipe and title
  std::string path;     // the file to read; empty for a written project file
  std::string content;  // a written project file's text
};

struct Layout {
  std::string rootProject;         // entry 1
  std::vector<LaidOutEntry> data;  // entry i + 2
};

// Numbers the entries of each project in turn, depth-first: its components' project files,
// its Palm files, its launch file, its Application, System and Conduit files, then its
// components' own files. A file named twice is one entry.
Layout LayOut(const RecipeProject& recipe, const std::string& recipeLabel);

}  // namespace pack
