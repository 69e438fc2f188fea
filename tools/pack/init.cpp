/*
 * Turns a folder of files into a starter recipe for the init command. ScanForStarter walks the
 * folder, leaving out hidden entries, and orders top-level files first, then deeper ones by path.
 * It drops files whose names the engine could not install or that would collide in a shared
 * folder, and gives each kept file a role from its extension, its name and, for .dll files, its
 * exports. StarterRecipe then writes TOML text grouped by role (a handheld array, application
 * tables, then system tables), with commented hints around them. Only the first read-me and the
 * first licence in walk order take those roles.
 */
#include "tools/pack/init.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "engine/project/file_names.h"
#include "tools/pack/host_files.h"
#include "tools/pack/pe_image.h"
#include "tools/pack/windows_1252.h"

namespace pack {

namespace {

namespace fs = std::filesystem;

// The widths the engine keeps, less the terminating byte.
constexpr size_t kTitleWidth = 79;
constexpr size_t kNameWidth = 259;

// Used to compare names and extensions without regard to case.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Why the engine could not install a file under this name in this sub-folder; empty when it can.
std::string Unusable(const std::string& name, const std::string& folder) {
  // Collects the first character Windows-1252 lacks, from either the name or the folder, for the
  // message.
  std::string missing;
  std::optional<std::string> ansiName = ToWindows1252(name, &missing);
  std::optional<std::string> ansiFolder = ToWindows1252(folder, &missing);
  if (!ansiName || !ansiFolder) return "Windows-1252 has no '" + missing + "'";
  std::string backslashed = *ansiFolder;
  // The folder comes from generic_string with '/' separators, while the engine checks backslashed
  // paths.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  if (!engine::IsPlainName(ansiName->c_str()) || !engine::IsSubFolderPath(backslashed.c_str())) {
    return "not a name Windows keeps as it is";
  }
  // Checks the name and the whole folder path separately; for example, a 260-byte name is too
  // long.
  if (ansiName->size() > kNameWidth || backslashed.size() > kNameWidth) return "too long";
  return "";
}

bool SelfRegistering(const fs::path& path) {
  std::vector<uint8_t> bytes;
  std::string ignored;
  // A file that cannot be read, or is not a 32-bit library, is not self-registering and falls
  // through to Application.
  return ReadWholeFile(path.string(), &bytes, nullptr, &ignored) && InspectImage(bytes).library32 &&
         ExportsFunction(bytes, "DllRegisterServer");
}

StarterRole RoleOf(const fs::path& path, bool readmeTaken, bool licenceTaken) {
  const std::string name = Lower(path.filename().string());
  const std::string extension = Lower(path.extension().string());
  // The extension test comes first, so a file named readme.prc is a handheld file.
  if (extension == ".prc" || extension == ".pdb" || extension == ".pqa") {
    return StarterRole::kHandheld;
  }
  // Only a .dll is read and inspected, which keeps other files from being read whole.
  if (extension == ".dll" && SelfRegistering(path)) return StarterRole::kSharedLibrary;
  if (extension != ".txt") return StarterRole::kApplication;
  // Once a read-me is taken, later readme*.txt files become Application files; the read-me test
  // also comes before the licence test.
  if (!readmeTaken && (StartsWith(name, "readme") || StartsWith(name, "read me"))) {
    return StarterRole::kReadme;
  }
  std::error_code failure;
  const uintmax_t size = fs::file_size(path, failure);
  // A size that cannot be read counts as empty, so such a file never becomes the licence.
  const bool hasText = !failure && size > 0;  // the engine shows no page for an empty licence
  if (!licenceTaken && hasText &&
      (StartsWith(name, "license") || StartsWith(name, "licence") || StartsWith(name, "eula"))) {
    return StarterRole::kLicence;
  }
  return StarterRole::kApplication;
}

// The first count characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters. Example: "Café" cut to 3 stops at the lead byte of 'é' and gives "Caf".
    const bool leadByte = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (leadByte && ++seen > count) return text.substr(0, i);
  }
  return text;
}

// The folder's name in words, "sample-planner" as "Sample Planner", cut to what a title holds;
// a name that gives no title the engine can show is "New Product".
std::string TitleOf(const fs::path& directory) {
  std::string title;
  bool wordStart = true;
  for (char c : directory.filename().string()) {
    if (c == '-' || c == '_' || c == ' ') {
      wordStart = true;
      continue;
    }
    // Separators collapse, and a leading separator adds no space: "my--app" becomes "My App".
    if (wordStart && !title.empty()) title += ' ';
    // Only the first byte of each word is upper-cased; the rest is kept as it is.
    title += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  title = FirstCharacters(title, kTitleWidth);
  std::string missing;
  // Quoted writes the title without escaping, so a quote, backslash or control character would
  // break the TOML string and makes the title fall back instead.
  const bool printable = std::none_of(title.begin(), title.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || c == 0x7F;
  });
  if (title.empty() || !printable || !ToWindows1252(title, &missing)) return "New Product";
  return title;
}

// The regular files below directory, its own first, then each sub-folder's, in name order;
// hidden files and folders left out.
std::vector<fs::path> FilesBelow(const fs::path& directory, std::error_code* error) {
  std::vector<fs::path> files;
  fs::recursive_directory_iterator walk(directory, fs::directory_options::skip_permission_denied,
                                        *error);
  // skip_permission_denied passes over unreadable sub-folders; any other error stops the walk and
  // is left in *error.
  for (; !*error && walk != fs::recursive_directory_iterator(); walk.increment(*error)) {
    const bool hidden = walk->path().filename().string().front() == '.';
    // Called before the next increment, which keeps the walk out of a hidden folder.
    if (hidden && walk->is_directory()) walk.disable_recursion_pending();
    if (!hidden && walk->is_regular_file()) files.push_back(walk->path());
  }
  // Counts path parts below the root: a top-level file has depth 1, and a/b.txt has depth 2.
  auto depth = [&](const fs::path& file) {
    const fs::path relative = file.lexically_relative(directory);
    return std::distance(relative.begin(), relative.end());
  };
  // Sorts by depth, then by full path within each depth; depth is recomputed in every comparison.
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
    return std::make_pair(depth(a), a) < std::make_pair(depth(b), b);
  });
  return files;
}

// A TOML string of text that holds no quote, backslash or control character.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The folder key is omitted for a file at the top of the folder.
void AddTable(const char* section, const StarterFile& file, std::string* out) {
  *out += std::string("[[") + section + "]]\nfile = " + Quoted(file.path) + "\n";
  if (!file.folder.empty()) *out += "folder = " + Quoted(file.folder) + "\n";
}

std::vector<StarterFile> InRole(const Starter& starter, StarterRole role) {
  std::vector<StarterFile> found;
  for (const StarterFile& file : starter.files) {
    if (file.role == role) found.push_back(file);
  }
  return found;
}

}  // namespace

bool ScanForStarter(const std::string& directory, const std::string& recipePath, Starter* starter,
                    std::string* error) {
  std::error_code failure;
  // canonical resolves links and fails on a missing path, so failure also covers a folder that
  // does not exist.
  const fs::path root = fs::canonical(directory, failure);
  if (failure || !fs::is_directory(root)) {
    *error = directory + ": not a folder that can be read";
    return false;
  }
  // weakly_canonical accepts a recipe that does not exist yet, so it can be compared with the
  // canonical paths the walk yields.
  const fs::path recipe = fs::weakly_canonical(fs::absolute(recipePath));
  const fs::path recipeFolder = recipe.parent_path();
  starter->title = TitleOf(root);
  std::set<std::string> takenNames;  // handheld and system files land in one folder each
  bool readme = false;
  bool licence = false;
  for (const fs::path& path : FilesBelow(root, &failure)) {
    // Leaves out the recipe itself when it lies inside the scanned folder, for example when init
    // is run again with --force.
    if (path == recipe) continue;
    StarterFile file;
    // Stored relative to the recipe's folder, which is how the recipe names its files.
    file.path = path.lexically_relative(recipeFolder).generic_string();
    file.folder = path.parent_path().lexically_relative(root).generic_string();
    // lexically_relative gives "." for the root itself, and the root means no sub-folder.
    if (file.folder == ".") file.folder.clear();
    const std::string name = path.filename().string();
    if (std::string why = Unusable(name, file.folder); !why.empty()) {
      starter->skipped.push_back(file.path + ": " + why);
      continue;
    }
    file.role = RoleOf(path, readme, licence);
    // Set after the role is chosen, so only the first match takes each of these roles.
    readme |= file.role == StarterRole::kReadme;
    licence |= file.role == StarterRole::kLicence;
    const bool oneFolder =
        file.role == StarterRole::kHandheld || file.role == StarterRole::kSharedLibrary;
    // Compared case-insensitively: Foo.prc and foo.prc in different sub-folders land in one place,
    // so the second is skipped.
    if (oneFolder && !takenNames.insert(Lower(name)).second) {
      starter->skipped.push_back(file.path + ": another file of that name goes to the same place");
      continue;
    }
    starter->files.push_back(file);
  }
  // A walk failure is reported after the loop; files already added stay in starter.
  if (failure) {
    *error = directory + ": " + failure.message();
    return false;
  }
  return true;
}

std::string StarterRecipe(const Starter& starter, const std::string& recipeName) {
  std::string out =
      "# A starter recipe written by tarnwick-pack init: it builds as it stands; edit it.\n"
      "# Check it with: tarnwick-pack check " +
      recipeName +
      "\n"
      "# Build it with: tarnwick-pack build " +
      recipeName +
      " -o setup.exe\n"
      "# docs/guide.md shows each task, docs/recipe.md every key.\n"
      "\n"
      "# The product's name, version and maker: the program group and the Uninstall entry are\n"
      "# \"<title> <version> for PalmOS\", the default folder Program Files\\<company>\\<title>.\n"
      "title = " +
      Quoted(starter.title) +
      "\n"
      "version = \"1.0\"\n"
      "# company = \"Your Company\"\n";
  // The handheld array is written only when there are handheld files.
  if (std::vector<StarterFile> handheld = InRole(starter, StarterRole::kHandheld);
      !handheld.empty()) {
    out +=
        "\n# Staged into the Install folder of every HotSync user the person chooses.\nhandheld = "
        "[\n";
    for (const StarterFile& file : handheld) out += "  " + Quoted(file.path) + ",\n";
    out += "]\n";
  }
  // The order of this array sets the order of the sections in the recipe.
  const std::pair<StarterRole, const char*> desktop[] = {
      {StarterRole::kReadme, "# The read-me: the Welcome page's information button opens it.\n"},
      {StarterRole::kLicence,
       "# The licence: the Licence page shows it, and Next waits for \"I Accept\".\n"},
      {StarterRole::kApplication,
       "# Copied into the application folder the person chooses. Add shortcut = true for a\n"
       "# shortcut in the program group, copy = \"if-newer\" to keep a newer copy.\n"},
      {StarterRole::kSharedLibrary,
       "# Shared libraries that register themselves: copied into the Windows system folder,\n"
       "# counted as shared, registered after the copy.\n"}};
  for (const auto& [role, comment] : desktop) {
    std::vector<StarterFile> files = InRole(starter, role);
    if (!files.empty()) out += std::string("\n") + comment;
    for (const StarterFile& file : files) {
      // Puts a blank line between tables of one role but not before the first, which follows the
      // section comment.
      if (&file != &files.front()) out += "\n";
      // Shared libraries get a system table of their own and no folder key.
      if (role == StarterRole::kSharedLibrary) {
        out += "[[system]]\nfile = " + Quoted(file.path) +
               "\nkind = \"self-registering\"\ncopy = \"if-newer\"\n";
        continue;
      }
      AddTable("application", file, &out);
      if (role == StarterRole::kReadme) out += "readme = true\n";
      if (role == StarterRole::kLicence) out += "licence = true\n";
    }
  }
  // The conduit and component hints are always appended, whatever files were found.
  out +=
      "\n# A HotSync conduit is a library HotSync Manager loads for the handheld application\n"
      "# with the same creator code. Init takes it for an application file: move it into a\n"
      "# table of its own, with the creator code and a name:\n"
      "# [[conduit]]\n"
      "# file = \"mysync.dll\"\n"
      "# conduit.creator = \"ABCD\"  # four characters, as on the handheld\n"
      "# conduit.name = " +
      Quoted(starter.title) +
      "\n"
      "\n"
      "# Parts the person may leave out: move their files into [[component]] tables, each with\n"
      "# its title, and selected = false for one that starts unticked.\n";
  return out;
}

}  // namespace pack
