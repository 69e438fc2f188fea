/*
 * Reads a TOML recipe into a RecipeProject, checking each value against what a project file can
 * hold and what the engine keeps of it. Reader::Project reads one level and recurses for each
 * component. Each helper records a problem as "file:line:column: message" in the shared error list
 * and carries on with a default, so one run reports every fault it meets. Texts are converted to
 * Windows-1252 and width-checked, and source paths are resolved from the recipe's folder and must
 * name regular files. ReadRecipe parses the text first and succeeds only when no error was
 * recorded.
 */
#include "tools/pack/recipe.h"

#include <sys/stat.h>
#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "engine/project/file_names.h"
#include "tools/pack/windows_1252.h"

namespace pack {

namespace {

namespace fs = std::filesystem;

// The widths the engine keeps, less the terminating byte.
constexpr size_t kPlainTextWidth = 79;
constexpr size_t kNameWidth = 259;
constexpr size_t kConduitTextWidth = 127;

// Describes a node's type for messages. Any type not listed, such as dates and times, falls to the
// default.
const char* TypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a decimal number";
    case toml::node_type::boolean:
      return "true or false";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    default:
      return "a date or time";
  }
}

// "a, b, c" of a list of names.
template <typename Names>
std::string Join(const Names& names) {
  std::string text;
  // Accepts an initializer_list or a C array of C strings: {"a", "b"} gives "a, b".
  for (const char* name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

class Reader {
 public:
  // directory_ is the recipe's folder, against which relative source paths are resolved.
  Reader(const std::string& recipePath, std::vector<std::string>* errors)
      : recipePath_(recipePath), directory_(fs::path(recipePath).parent_path()), errors_(errors) {}

  void Project(const toml::table& table, RecipeProject* project, bool isComponent) {
    // A component accepts every key the top level does, plus selected, main-folders and source.
    static const std::initializer_list<const char*> kRoot = {
        "title",  "version", "company", "launch",    "handheld", "application",
        "system", "conduit", "folders", "component", "container"};
    static const std::initializer_list<const char*> kComponent = {
        "title",   "version", "company",   "launch",    "handheld", "application",  "system",
        "conduit", "folders", "component", "container", "selected", "main-folders", "source"};
    AllowOnly(table, isComponent ? kComponent : kRoot,
              isComponent ? "a component" : "the recipe's top level");
    project->title = Text(table, "title", kPlainTextWidth, Required::kYes);
    // Text accepts an empty string, so an empty title needs this separate error. A missing title
    // was already reported because the key is required.
    if (const toml::node* title = table.get("title");
        title != nullptr && title->is_string() && title->as_string()->get().empty()) {
      Fail(*title, "title: the engine refuses an empty title; name the product");
    }
    project->version = Text(table, "version", kPlainTextWidth, Required::kNo);
    project->company = Text(table, "company", kPlainTextWidth, Required::kNo);
    if (const toml::node* launch = table.get("launch"))
      project->launch = Handheld(*launch, "launch");
    ForEachElement(table, "handheld", [&](const toml::node& element) {
      project->handheld.push_back(Handheld(element, "handheld"));
    });
    Folders(table, project);
    for (int section = 0; section < 3; ++section) {
      ForEachElement(table, kRecipeSections[section], [&](const toml::node& element) {
        // An element that is not a table is reported by Table and skipped.
        if (const toml::table* file = Table(element, kRecipeSections[section])) {
          project->files[section].push_back(DesktopFile(*file, section));
        }
      });
    }
    // This check runs after all three sections are read, because the limit of one read-me and one
    // licence holds across sections.
    OnlyOne(*project, &RecipeDesktopFile::readme, "readme");
    OnlyOne(*project, &RecipeDesktopFile::licence, "licence");
    ForEachElement(table, "component", [&](const toml::node& element) {
      if (const toml::table* component = Table(element, "component")) {
        project->components.push_back(Component(*component));
      }
    });
    // container defaults to true exactly when the project has components.
    project->container = Flag(table, "container", !project->components.empty());
  }

  RecipePlace Place(const toml::node& node) const {
    return RecipePlace{recipePath_, node.source().begin.line, node.source().begin.column};
  }

  void Fail(const toml::node& node, const std::string& message) {
    errors_->push_back(Place(node).Text() + ": " + message);
  }
  void Fail(const RecipePlace& place, const std::string& message) {
    errors_->push_back(place.Text() + ": " + message);
  }

 private:
  enum class Required { kNo, kYes };

  void AllowOnly(const toml::table& table, std::initializer_list<const char*> keys,
                 const std::string& what) {
    // Each unknown key gets its own error, naming all the allowed keys.
    for (auto&& [key, node] : table) {
      bool known = false;
      for (const char* allowed : keys) known = known || key.str() == allowed;
      if (!known) {
        Fail(node,
             "unknown key '" + std::string(key.str()) + "': " + what + " takes " + Join(keys));
      }
    }
  }

  RecipeComponent Component(const toml::table& table) {
    RecipeComponent component;
    Project(table, &component.project, true);
    // source is the name the writer puts in the parent's ComponentN line. It is optional and may
    // be empty.
    component.sourceName = Text(table, "source", kNameWidth, Required::kNo);
    component.selected = Flag(table, "selected", true);
    component.mainFolders = Flag(table, "main-folders", true);
    return component;
  }

  // A project file holds single bytes and cannot carry a double quote or a line break: a text
  // is written in Windows-1252, and must fit what the engine keeps of it.
  std::optional<std::string> ProjectText(const toml::node& at, const std::string& key,
                                         const std::string& utf8, size_t width) {
    std::string missing;
    // missing receives the character that has no Windows-1252 form. An empty missing means the
    // input was not valid UTF-8.
    std::optional<std::string> bytes = ToWindows1252(utf8, &missing);
    if (!bytes) {
      Fail(at, key + ": " + (missing.empty() ? "not UTF-8" : "\"" + missing + "\" is not in") +
                   " Windows-1252, the code page project files are written in; write it "
                   "another way");
      return std::nullopt;
    }
    for (unsigned char c : *bytes) {
      // Bytes below 0x20, 0x7F and the double quote are refused, since a project value is a quoted
      // text on one line.
      if (c < 0x20 || c == 0x7F || c == '"') {
        Fail(at, key + ": a project file cannot hold " +
                     (c == '"' ? "a double quote" : "a control character such as a line break") +
                     "; leave it out or write it another way");
        return std::nullopt;
      }
    }
    // Windows-1252 uses one byte per character, so this byte count is the character count the
    // width limits.
    if (bytes->size() > width) {
      Fail(at, key + ": " + std::to_string(bytes->size()) + " characters, but the engine keeps " +
                   std::to_string(width) + "; shorten it");
      return std::nullopt;
    }
    return bytes;
  }

  // A missing optional text is empty. A missing required one also records an error at the table.
  std::string Text(const toml::table& table, const char* key, size_t width, Required required) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      if (required == Required::kYes) {
        Fail(table, std::string("'") + key + "' is missing: write " + key + " = \"...\"");
      }
      return "";
    }
    return Text(*node, key, width);
  }

  std::string Text(const toml::node& node, const std::string& key, size_t width) {
    // A non-string node fails in Utf8, and its empty result then passes ProjectText, so only one
    // error is recorded.
    return ProjectText(node, key, Utf8(node, key), width).value_or("");
  }

  // A string as the recipe gives it.
  std::string Utf8(const toml::node& node, const std::string& key) {
    if (const toml::value<std::string>* text = node.as_string()) return text->get();
    Fail(node, key + ": expected a string in double quotes, not " + TypeName(node));
    return "";
  }

  bool Flag(const toml::table& table, const char* key, bool byDefault) {
    const toml::node* node = table.get(key);
    // A missing flag takes byDefault. A wrong type records an error and also falls back to
    // byDefault.
    if (node == nullptr) return byDefault;
    if (const toml::value<bool>* flag = node->as_boolean()) return flag->get();
    Fail(*node, std::string(key) + ": expected true or false, not " + TypeName(*node));
    return byDefault;
  }

  uint32_t Unsigned(const toml::table& table, const char* key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return 0;
    const toml::value<int64_t>* number = node->as_integer();
    // TOML integers are signed 64-bit, so both negatives and values above UINT32_MAX are refused.
    // A missing key is 0 with no error.
    if (number == nullptr || number->get() < 0 || number->get() > UINT32_MAX) {
      Fail(*node, std::string(key) + ": expected a whole number from 0 to 4294967295");
      return 0;
    }
    return static_cast<uint32_t>(number->get());
  }

  const toml::table* Table(const toml::node& node, const std::string& key) {
    const toml::table* table = node.as_table();
    // Returns null after recording the error, so callers skip the element.
    if (table == nullptr) {
      Fail(node, key + ": expected a table ([[" + key + "]] or { ... }), not " + TypeName(node));
    }
    return table;
  }

  template <typename Visit>
  void ForEachElement(const toml::table& table, const char* key, Visit visit) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return;
    const toml::array* array = node->as_array();
    // [[key]] tables and inline arrays both parse as arrays. Anything else is one error for the
    // whole key.
    if (array == nullptr) {
      Fail(*node, std::string(key) + ": expected a list ([[" + key + "]] tables or [ ... ]), not " +
                      TypeName(*node));
      return;
    }
    for (const toml::node& element : *array) visit(element);
  }

  // A file of the build machine, by the path the recipe gives.
  SourceFile Source(const toml::node& node, const std::string& key) {
    // The place is kept even on failure, so later messages such as OnlyOne's can point at the file
    // entry.
    SourceFile source{"", Place(node)};
    std::string text = Utf8(node, key);
    if (text.empty()) {
      // A non-string was already reported by Utf8, so only an empty string gets the empty-path
      // error.
      if (node.is_string()) Fail(node, key + ": the path is empty; name a file");
      return source;
    }
    // Relative paths are joined to the recipe's folder and normalised: "../lib/a.dll" in a recipe
    // under "pack" becomes "lib/a.dll".
    fs::path path = fs::path(text).is_absolute() ? fs::path(text) : directory_ / text;
    source.path = path.lexically_normal().string();
    struct stat info {};
    // stat must succeed and report a regular file. The path is kept even when it does not.
    if (stat(source.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      Fail(node, key + ": " + source.path + " is not a file; give a path from the recipe's folder");
    }
    return source;
  }

  std::string InstalledName(const toml::table* table, const SourceFile& source,
                            const toml::node& at) {
    const toml::node* given = table != nullptr ? table->get("name") : nullptr;
    // Without a name key, the installed name is the source file's own name. When the source is
    // empty that name is empty too, and the plain-name test is skipped.
    const std::string utf8 =
        given != nullptr ? Utf8(*given, "name") : fs::path(source.path).filename().string();
    const toml::node& place = given != nullptr ? *given : at;
    std::string name =
        ProjectText(place, given != nullptr ? "name" : "the file's name", utf8, kNameWidth)
            .value_or("");
    if (!name.empty() && !engine::IsPlainName(name.c_str())) {
      Fail(place, "name \"" + utf8 +
                      "\" is not a plain file name; give one without \\, / or :, not ending in a "
                      "dot or blank, and not a device such as NUL or COM1");
    }
    return name;
  }

  // A handheld or launch file: a path, or a table with file and name.
  RecipeHandheld Handheld(const toml::node& node, const std::string& key) {
    RecipeHandheld handheld;
    const toml::table* table = node.as_table();
    // A bare value is the path, and the installed name then comes from it.
    if (table == nullptr) {
      handheld.source = Source(node, key);
    } else {
      AllowOnly(*table, {"file", "name"}, key);
      if (const toml::node* file = table->get("file")) {
        handheld.source = Source(*file, "file");
      } else {
        // Without file, the source stays empty, so only an explicit name can name this file.
        Fail(node, key + ": 'file' is missing: write file = \"path\"");
      }
    }
    handheld.name = InstalledName(table, handheld.source, node);
    return handheld;
  }

  std::string Folder(const toml::node& node, const std::string& key) {
    std::string folder = Text(node, key, kNameWidth);
    // Forward slashes become backslashes before IsSubFolderPath, so "Docs/Manual" is checked as
    // "Docs\Manual".
    for (char& c : folder) c = c == '/' ? '\\' : c;
    if (!engine::IsSubFolderPath(folder.c_str())) {
      // The message quotes the recipe's original text, or nothing if the node was not a string.
      Fail(node, key + ": \"" + node.value_or(std::string()) +
                     "\" is not a sub-folder; give plain names joined by / (\"Docs/Manual\"), "
                     "without .., a drive or a leading /");
    }
    return folder;
  }

  void Folders(const toml::table& table, RecipeProject* project) {
    const toml::node* node = table.get("folders");
    if (node == nullptr) return;
    const toml::table* folders = Table(*node, "folders");
    if (folders == nullptr) return;
    // folders is a table of up to three lists, one per section, and any other key in it is an
    // error.
    AllowOnly(*folders, {"application", "system", "conduit"}, "folders");
    for (int section = 0; section < 3; ++section) {
      ForEachElement(*folders, kRecipeSections[section], [&](const toml::node& element) {
        project->folders[section].push_back(Folder(element, kRecipeSections[section]));
      });
    }
  }

  template <size_t N>
  int32_t Named(const toml::table& table, const char* key, const char* const (&names)[N],
                int32_t byDefault) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return byDefault;
    const toml::value<std::string>* text = node->as_string();
    // A non-string node skips the loop and falls to the error. A match returns its position, so
    // the order of names fixes the number that is written.
    for (size_t i = 0; text != nullptr && i < N; ++i) {
      if (text->get() == names[i]) return static_cast<int32_t>(i);
    }
    Fail(*node, std::string(key) + ": write one of " + Join(names));
    return byDefault;
  }

  RecipeConduit Conduit(const toml::table& table) {
    AllowOnly(table,
              {"arguments", "creator", "directory", "file0", "information", "integrate", "module",
               "name", "priority", "remote0"},
              "a conduit");
    RecipeConduit conduit;
    conduit.arguments = Text(table, "arguments", kConduitTextWidth, Required::kNo);
    conduit.creator = Creator(table);
    conduit.directory = Text(table, "directory", kConduitTextWidth, Required::kNo);
    conduit.file0 = Text(table, "file0", kConduitTextWidth, Required::kNo);
    conduit.information = Text(table, "information", kConduitTextWidth, Required::kNo);
    conduit.integrate = Unsigned(table, "integrate");
    conduit.module = Text(table, "module", kConduitTextWidth, Required::kNo);
    // name is the one required text of a conduit. All conduit texts are limited to 127 bytes.
    conduit.name = Text(table, "name", kConduitTextWidth, Required::kYes);
    conduit.priority = Unsigned(table, "priority");
    conduit.remote0 = Text(table, "remote0", kConduitTextWidth, Required::kNo);
    return conduit;
  }

  // Four characters read big-endian, as Palm OS writes creator codes, or a number.
  uint32_t Creator(const toml::table& table) {
    const toml::node* node = table.get("creator");
    if (node == nullptr) {
      // creator is required even though Unsigned treats a missing key as 0, so its absence is
      // checked here first.
      Fail(table, "'creator' is missing: write the conduit's creator code, creator = \"ABCD\"");
      return 0;
    }
    if (node->is_integer()) return Unsigned(table, "creator");
    const toml::value<std::string>* text = node->as_string();
    // The size counts UTF-8 bytes, so four characters pass only when each takes one byte. "ABCD"
    // becomes 0x41424344, with the first character in the top byte.
    if (text != nullptr && text->get().size() == 4) {
      uint32_t creator = 0;
      for (unsigned char c : text->get()) creator = creator << 8 | c;
      return creator;
    }
    Fail(*node, "creator: expected four characters (\"HRNA\") or a number from 0 to 4294967295");
    return 0;
  }

  RecipeDesktopFile DesktopFile(const toml::table& table, int section) {
    AllowOnly(table,
              {"file", "name", "folder", "kind", "copy", "shortcut", "readme", "licence", "conduit",
               "self-register"},
              std::string("an ") + kRecipeSections[section] + " file");
    RecipeDesktopFile file;
    if (const toml::node* path = table.get("file")) {
      file.source = Source(*path, "file");
    } else {
      Fail(table, "'file' is missing: write file = \"path\"");
    }
    file.name = InstalledName(&table, file.source, table);
    if (const toml::node* folder = table.get("folder")) file.folder = Folder(*folder, "folder");
    const toml::node* conduit = table.get("conduit");
    const toml::node* selfRegister = table.get("self-register");
    // The default kind follows from the keys present: a conduit table gives 1, a self-register key
    // gives 2, and otherwise 0. An explicit kind overrides this and is cross-checked below.
    int32_t implied = conduit != nullptr ? 1 : selfRegister != nullptr ? 2 : 0;
    file.kind = Named(table, "kind", kRecipeKinds, implied);
    file.copyMode = Named(table, "copy", kRecipeCopyModes, 2);
    file.shortcut = Flag(table, "shortcut", false);
    file.readme = Flag(table, "readme", false);
    file.licence = Flag(table, "licence", false);
    // self-register defaults to true, so a self-registering file registers unless it says false.
    file.selfRegister = Flag(table, "self-register", true);
    // Kind 1 needs the conduit table, and a conduit table on any other kind is refused. The table
    // is parsed only when the kind and the table agree.
    if (file.kind == 1 && conduit == nullptr) {
      Fail(table, "a conduit needs its registration: add a conduit table with creator and name");
    } else if (conduit != nullptr && file.kind != 1) {
      Fail(*conduit, "conduit: only a file of kind \"conduit\" is registered as one");
    } else if (conduit != nullptr) {
      if (const toml::table* fields = Table(*conduit, "conduit")) file.conduit = Conduit(*fields);
    }
    if (selfRegister != nullptr && file.kind != 2) {
      Fail(*selfRegister, "self-register: only a file of kind \"self-registering\" takes it");
    }
    return file;
  }

  // At most one read-me and one licence a project.
  void OnlyOne(const RecipeProject& project, bool RecipeDesktopFile::*role, const char* key) {
    const RecipeDesktopFile* first = nullptr;
    for (const auto& section : project.files) {
      for (const RecipeDesktopFile& file : section) {
        if (!(file.*role)) continue;
        // Every later marked file gets its own error citing the first, and the first pointer is
        // never replaced.
        if (first != nullptr) {
          Fail(file.source.place, std::string(key) + ": \"" + first->name + "\" (" +
                                      first->source.place.Text() + ") is the " + key +
                                      " already; mark only one file");
        }
        if (first == nullptr) first = &file;
      }
    }
  }

  std::string recipePath_;
  fs::path directory_;
  std::vector<std::string>* errors_;
};

}  // namespace

std::string RecipePlace::Text() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

bool ReadRecipe(const std::string& recipePath, const std::string& text, RecipeProject* recipe,
                std::vector<std::string>* errors) {
  toml::table table;
  // toml::parse throws on a syntax error. Its source position is reported in the same
  // file:line:column form the Reader uses.
  try {
    table = toml::parse(text, recipePath);
  } catch (const toml::parse_error& e) {
    errors->push_back(
        RecipePlace{recipePath, e.source().begin.line, e.source().begin.column}.Text() + ": " +
        std::string(e.description()));
    return false;
  }
  Reader reader(recipePath, errors);
  reader.Project(table, recipe, false);
  // Success means the list is empty afterwards, so messages already in errors before the call also
  // make this false.
  return errors->empty();
}

bool LoadRecipe(const std::string& recipePath, RecipeProject* recipe,
                std::vector<std::string>* errors) {
  std::ifstream in(recipePath, std::ios::binary);
  if (!in) {
    errors->push_back(recipePath + ": cannot be read");
    return false;
  }
  // The file is read in binary, so its bytes reach the TOML parser unchanged.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return ReadRecipe(recipePath, text, recipe, errors);
}

std::string CreatorText(uint32_t creator) {
  // Reverses Creator: it takes the four bytes from the top down, so 0x41424344 gives "ABCD".
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>(creator >> shift & 0xFF);
    // Any byte that is not printable ASCII, or that would need escaping in a double-quoted TOML
    // string, gives "". Where char is signed, bytes from 0x80 up are negative and fail the first
    // test.
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return "";
    text += c;
  }
  return text;
}

}  // namespace pack
