// tarnwick-pack init: what it makes of a folder's files, read back as build reads the recipe,
// and that the recipe it writes checks and builds as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/unit/pack/pe_builder.h"
#include "tests/unit/pack/tool_run.h"
#include "tools/pack/recipe.h"

namespace {

namespace fs = std::filesystem;
using pack_test::FileText;
using pack_test::RunIn;
using pack_test::ToolRun;
using pack_test::WriteText;

// The image bytes go through WriteText inside a std::string, which holds them as they are, zero
// bytes included.
void WriteImage(const fs::path& path, const std::vector<std::string>& exports) {
  const std::vector<uint8_t> image = pack_test::BuildImage({.exports = exports});
  WriteText(path, std::string(image.begin(), image.end()));
}

// What a recipe installs, one line a file: "handheld NAME", "application [FOLDER/]NAME
// [readme|licence]", "system NAME self-registering".
std::vector<std::string> Describe(const pack::RecipeProject& recipe) {
  // Handheld files come first, then the three sections in kRecipeSections order, each in the
  // recipe's own order, so the expected lists in kFolderCases follow that same order.
  std::vector<std::string> lines;
  for (const pack::RecipeHandheld& file : recipe.handheld) lines.push_back("handheld " + file.name);
  for (int section = 0; section < 3; ++section) {
    for (const pack::RecipeDesktopFile& file : recipe.files[section]) {
      std::string folder = file.folder;
      // Backslashes in a folder become slashes, so expected lines can use "/" as the case paths
      // do.
      for (char& c : folder) c = c == '\\' ? '/' : c;
      std::string line = std::string(pack::kRecipeSections[section]) + " " +
                         (folder.empty() ? "" : folder + "/") + file.name;
      if (file.readme) line += " readme";
      if (file.licence) line += " licence";
      // Only a kind-2 file that self-registers reads " self-registering"; any other kind-2 file
      // gets " kind 2", which no expected line contains, so it fails the comparison.
      if (file.kind == 2) line += file.selfRegister ? " self-registering" : " kind 2";
      lines.push_back(line);
    }
  }
  return lines;
}

// scratch_ is declared before dir_, so the folder is set up before dir_ takes its path from it.
class InitTest : public ::testing::Test {
 protected:
  // Each test needs a scratch path to run in; an empty one stops it here.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  ToolRun Tool(const std::vector<std::string>& args) const {
    // The tool runs with dir_ as its working directory, so relative arguments such as "product" or
    // "-o starter.toml" resolve inside the scratch folder.
    return RunIn(dir_, TARNWICK_PACK_BINARY, args);
  }
  pack_test::ScratchFolder scratch_{"init-test"};
  const fs::path dir_ = scratch_.Path();
};

// files is a std::map, so the files are written in sorted path order; installed is compared line
// for line with Describe's output, and each leftOut name must appear in init's standard error as
// "left out NAME:".
struct FolderCase {
  const char* what;
  std::map<std::string, std::string> files;  // path below the folder -> contents; "PE:EXPORT"
                                             // makes a 32-bit library exporting EXPORT
  std::vector<std::string> installed;        // as Describe says it
  std::vector<std::string> leftOut;          // named in init's messages
};

const FolderCase kFolderCases[] = {
    {"handheld files by extension, in any case",
     {{"planner.prc", "p"}, {"DATA.PDB", "d"}, {"clip.Pqa", "q"}},
     {"handheld DATA.PDB", "handheld clip.Pqa", "handheld planner.prc"},
     {}},
    {"a read-me and a licence by name; the first of each counts, in the top folder first",
     {{"Docs/readme.txt", "r"},
      {"Read Me First.TXT", "r"},
      {"EULA.txt", "l"},
      {"licence.txt", "l"}},
     {"application Read Me First.TXT readme", "application EULA.txt licence",
      "application licence.txt", "application Docs/readme.txt"},
     {}},
    {"names that only look like one: not .txt, an empty licence",
     {{"readme.md", "r"}, {"license.txt", ""}, {"license2.TXT", "l"}},
     {"application license2.TXT licence", "application license.txt", "application readme.md"},
     {}},
    {"libraries: only a 32-bit one exporting DllRegisterServer is shared and registered",
     {{"bin/core.dll", "PE:DllRegisterServer"},
      {"sync.DLL", "PE:OpenConduit"},
      {"text.dll", "not a library"}},
     {"application sync.DLL", "application text.dll", "system core.dll self-registering"},
     {}},
    {"sub-folders stay folders; hidden files and folders are left out",
     {{"Docs/Manual/guide.txt", "g"}, {".hidden", "h"}, {".git/config", "c"}, {"Maps/x.pdb", "x"}},
     {"handheld x.pdb", "application Docs/Manual/guide.txt"},
     {}},
    {"names the engine cannot install, and a second file for the same place, are left out",
     {{"aux.txt", "a"},
      {"back\\slash.txt", "b"},
      {"trailing.", "t"},
      {"ok.txt", "o"},
      {"a.prc", "1"},
      {"more/A.PRC", "2"}},
     {"handheld a.prc", "application ok.txt"},
     {"aux.txt", "back\\slash.txt", "trailing.", "more/A.PRC"}},
};

TEST_F(InitTest, MakesOfEachFileWhatItsNameAndContentsSay) {
  for (const FolderCase& c : kFolderCases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / "product";
    // The folder is emptied for each case so one case's files never show up in the next.
    fs::remove_all(folder);
    for (const auto& [path, contents] : c.files) {
      // A "PE:" value becomes a built image exporting the name after the prefix; any other value
      // is written as plain text.
      if (contents.rfind("PE:", 0) == 0) {
        WriteImage(folder / path, {contents.substr(3)});
      } else {
        WriteText(folder / path, contents);
      }
    }
    ToolRun init = Tool({"init", "product"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    for (const std::string& name : c.leftOut) {
      EXPECT_NE(init.err.find("left out " + name + ":"), std::string::npos) << init.err;
    }
    pack::RecipeProject recipe;
    std::vector<std::string> errors;
    // The recipe is read back with LoadRecipe, as build reads it, rather than compared as text.
    ASSERT_TRUE(pack::LoadRecipe((folder / "recipe.toml").string(), &recipe, &errors))
        << errors.front();
    // The title comes from the folder name "product".
    EXPECT_EQ(recipe.title, "Product");
    EXPECT_EQ(Describe(recipe), c.installed);
    ToolRun check = Tool({"check", "product/recipe.toml"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    // check must pass and report no warnings on the recipe init wrote.
    EXPECT_NE(check.out.find("0 warnings"), std::string::npos) << check.out << check.err;
  }
}

TEST_F(InitTest, TheTitleIsTheFolderNameInWords) {
  // Words split at '-', '_' and spaces take a capital first letter, so "heron_atlas v3.1" becomes
  // "Heron Atlas V3.1"; a name of separators only falls back to "New Product".
  const std::pair<std::string, std::string> cases[] = {
      {"sample-planner", "Sample Planner"},
      {"heron_atlas v3.1", "Heron Atlas V3.1"},
      {"_-_", "New Product"},
      {"caf\xC3\xA9-tools", "Caf\xE9 Tools"},       // é is in Windows-1252, as titles are kept
      {"\xE2\x82\xAC\xE2\x98\x83", "New Product"},  // the snowman is not
      {std::string(100, 'a'), "A" + std::string(78, 'a')},  // the 79 characters a title holds
  };
  for (const auto& [name, title] : cases) {
    SCOPED_TRACE(name);
    // Each folder gets a single .prc file before init runs on it.
    fs::create_directories(dir_ / name);
    WriteText(dir_ / name / "a.prc", "a");
    ASSERT_EQ(Tool({"init", name}).exitCode, 0);
    pack::RecipeProject recipe;
    std::vector<std::string> errors;
    ASSERT_TRUE(pack::LoadRecipe((dir_ / name / "recipe.toml").string(), &recipe, &errors));
    EXPECT_EQ(recipe.title, title);
  }
}

TEST_F(InitTest, NeverWritesOverAFileUnlessForced) {
  WriteText(dir_ / "product/a.prc", "a");
  WriteText(dir_ / "product/recipe.toml", "# mine\n");
  // A recipe already in the folder stops init with exit code 1, and the file keeps its contents.
  ToolRun refused = Tool({"init", "product"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("product/recipe.toml is already there: --force replaces it"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(FileText(dir_ / "product/recipe.toml"), "# mine\n");

  // Elsewhere: the paths are the files' own from there, and the old recipe is a file like any.
  ASSERT_EQ(Tool({"init", "product", "-o", "starter.toml"}).exitCode, 0);
  pack::RecipeProject recipe;
  std::vector<std::string> errors;
  ASSERT_TRUE(pack::LoadRecipe((dir_ / "starter.toml").string(), &recipe, &errors));
  ASSERT_EQ(recipe.handheld.size(), 1u);
  // Read back from dir_, the handheld source is dir_/product/a.prc.
  EXPECT_EQ(recipe.handheld[0].source.path, (dir_ / "product/a.prc").string());
  EXPECT_EQ(Describe(recipe),
            (std::vector<std::string>{"handheld a.prc", "application recipe.toml"}));
  // starter.toml exists now, so the same command is refused.
  EXPECT_EQ(Tool({"init", "product", "-o", "starter.toml"}).exitCode, 1);

  ToolRun forced = Tool({"init", "product", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // With --force, product/recipe.toml is replaced, and its handheld list is written one quoted
  // name a line with a trailing comma.
  EXPECT_NE(FileText(dir_ / "product/recipe.toml").find("handheld = [\n  \"a.prc\",\n]"),
            std::string::npos);

  // A missing folder or a file in place of a folder exits with 1; no folder, or a second one, is a
  // usage error with 2; --help prints the usage line on standard output.
  EXPECT_EQ(Tool({"init", "missing"}).exitCode, 1);
  EXPECT_EQ(Tool({"init", "product/a.prc"}).exitCode, 1);
  EXPECT_EQ(Tool({"init", "--help"}).out.rfind("usage: tarnwick-pack init DIR", 0), 0u);
  EXPECT_EQ(Tool({"init"}).exitCode, 2);
  EXPECT_EQ(Tool({"init", "product", "other"}).exitCode, 2);
}

// Each example's folder, as it lies: the starter recipe checks clean and builds.
TEST_F(InitTest, TheRecipeOfEachExampleFolderBuildsAsItStands) {
  // The examples are copied into the scratch folder, so the starter recipes are written there and
  // not into the committed examples.
  fs::copy(TARNWICK_EXAMPLES, dir_ / "examples", fs::copy_options::recursive);
  pack_test::WriteStandInCompanions(dir_, "launcher.exe", "engine.exe");
  for (const std::string example : {"sample-planner", "planner-suite"}) {
    SCOPED_TRACE(example);
    const std::string recipe = "examples/" + example + "/starter.toml";
    ToolRun init = Tool({"init", "examples/" + example, "-o", recipe});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    // An empty standard error means init left out no file of either example.
    EXPECT_EQ(init.err, "");
    ToolRun check = Tool({"check", recipe});
    ASSERT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("the engine loads it"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find(" 0 warnings"), std::string::npos) << check.out << check.err;
    // build writes EXAMPLE.exe in dir_, which verify then checks.
    ToolRun build = Tool({"build", recipe, "--launcher", "launcher.exe", "--engine", "engine.exe",
                          "-o", example + ".exe"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");
    EXPECT_EQ(Tool({"verify", example + ".exe"}).exitCode, 0);
  }
}

}  // namespace
