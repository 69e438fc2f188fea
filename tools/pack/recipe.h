// A recipe: the producer's description of an installer in TOML, naming files by their paths
// on the build machine and everything else by name. The tool turns it into the engine's
// project files (project_writer.h); entry numbers are the tool's business.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

// Where a value stands in the recipe, for messages: "heron.toml:12:8".
struct RecipePlace {
  std::string file;
  int64_t line = 0;
  int64_t column = 0;

  std::string Text() const;
};

// A file of the build machine that the installer carries.
struct SourceFile {
  std::string path;  // as the tool opens it: the recipe's directory joined with what it says
  RecipePlace place;
};

struct RecipeConduit {
  std::string arguments;
  uint32_t creator = 0;
  std::string directory;
  std::string file0;
  std::string information;
  uint32_t integrate = 0;
  std::string module;
  std::string name;
  uint32_t priority = 0;
  std::string remote0;
};

struct RecipeHandheld {
  SourceFile source;
  std::string name;  // under which it is staged
};

struct RecipeDesktopFile {
  SourceFile source;
  std::string name;    // at the target
  std::string folder;  // below the section's folder, parts joined by '\'; empty: the folder itself
  int32_t kind = 0;    // the engine's FileKind
  int32_t copyMode = 2;
  bool shortcut = false;
  bool readme = false;
  bool licence = false;
  RecipeConduit conduit;      // kind 1
  bool selfRegister = false;  // kind 2
};

struct RecipeComponent;

struct RecipeProject {
  std::string title;
  std::string version;
  std::string company;
  std::optional<RecipeHandheld> launch;  // a launch file is copied like a handheld one is
  std::vector<RecipeHandheld> handheld;
  // Per section (Application, System, Conduit): folders to make even when no file lies in them.
  std::vector<std::string> folders[3];
  std::vector<RecipeDesktopFile> files[3];
  std::vector<RecipeComponent> components;
  bool container = false;
};

struct RecipeComponent {
  std::string sourceName;
  bool mainFolders = true;
  bool selected = true;
  RecipeProject project;
};

// Reads a recipe's text. Relative paths are taken from the recipe's directory and must name
// regular files. False with one line per fault ("file:line:column: what, and what would be
// right") in *errors.
bool ReadRecipe(const std::string& recipePath, const std::string& text, RecipeProject* recipe,
                std::vector<std::string>* errors);

// Reads a recipe file.
bool LoadRecipe(const std::string& recipePath, RecipeProject* recipe,
                std::vector<std::string>* errors);

// The names a recipe uses for the engine's numbers, index = number.
inline constexpr const char* kRecipeSections[3] = {"application", "system", "conduit"};
inline constexpr const char* kRecipeKinds[3] = {"plain", "conduit", "self-registering"};
inline constexpr const char* kRecipeCopyModes[4] = {"never", "if-newer", "always", "ask-if-newer"};

// "HRNA" for 'HRNA' (read big-endian), when all four bytes are printable ASCII; else empty.
std::string CreatorText(uint32_t creator);

}  // namespace pack
