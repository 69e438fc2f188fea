// Recipes: what a producer writes becomes the engine's project files, and every mistake is
// reported at its line and column with what would be right.
#include "tools/pack/recipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/unit/pack/tool_run.h"
#include "tools/pack/project_writer.h"
#include "tools/pack/recipe_convert.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh scratch folder holding the files that recipes name, each file containing
// its own name, plus a sub folder for paths with a slash.
class RecipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a scratch folder the files below cannot be made, so the ASSERT stops SetUp and with
    // it the test.
    ASSERT_FALSE(scratch_.Path().empty());
    dir_ = scratch_.Path();
    fs::create_directory(dir_ / "sub");
    for (const char* name : {"a.prc", "b.pdb", "readme.txt", "license.txt", "core.dll", "sync.dll",
                             "tides.pdb", "sub/whatsnew.txt"}) {
      // The content does not matter: LayOut records each file's path and leaves its content empty.
      std::ofstream(dir_ / name) << name;
    }
  }

  // recipe.toml is never written. ReadRecipe takes the text directly and uses this path for error
  // prefixes and as the folder that file paths are relative to.
  std::string RecipePath() const { return (dir_ / "recipe.toml").string(); }

  // Returns ReadRecipe's messages and checks that it reports success exactly when there are none.
  std::vector<std::string> Errors(const std::string& text) {
    pack::RecipeProject recipe;
    std::vector<std::string> errors;
    const bool read = pack::ReadRecipe(RecipePath(), text, &recipe, &errors);
    EXPECT_EQ(read, errors.empty());
    return errors;
  }

  pack_test::ScratchFolder scratch_{"recipe-test"};
  fs::path dir_;
};

// Lines joined with CR LF, as project files are written.
std::string Ini(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Entries are numbered from 2: the component's generated project file comes first, then each file
// in recipe order. a.prc keeps entry 3 when the component names it again. Traced through:
// atlas.pdb 4, whatsnew.txt 5, readme.txt 6, license.txt 7, core.dll 8, sync.dll 9, tides.pdb 10.
TEST_F(RecipeTest, ARecipeIsLaidOutAsProjectFilesWithNumberedEntries) {
  const std::string text = R"(title = "Heron Atlas"
version = "1.2"
company = "Heron Maps"
handheld = ["a.prc", { file = "b.pdb", name = "atlas.pdb" }]
launch = "sub/whatsnew.txt"
folders.application = ["Empty"]

[[application]]
file = "readme.txt"
folder = "Docs/Guide"
shortcut = true
readme = true

[[application]]
file = "./license.txt"
licence = true
copy = "never"

[[system]]
file = "core.dll"
kind = "self-registering"
copy = "if-newer"

[[conduit]]
file = "sync.dll"
copy = "ask-if-newer"
conduit.creator = "HRNA"
conduit.name = "Heron"
conduit.priority = 2

[[component]]
title = "World maps"
source = "maps.ini"
selected = false
main-folders = false
handheld = ["a.prc", "tides.pdb"]
)";
  pack::RecipeProject recipe;
  std::vector<std::string> errors;
  ASSERT_TRUE(pack::ReadRecipe(RecipePath(), text, &recipe, &errors)) << errors.front();
  pack::Layout layout = pack::LayOut(recipe, "recipe.toml");
  // Folders from folders.application come first, so Empty is Folder1 and Docs/Guide, written with
  // a backslash, is Folder2. Copy modes: never gives 0, if-newer 1, ask-if-newer 3, and readme.txt
  // takes the default 2. Shortcut true is the 1 that ends readme.txt's value. The creator HRNA is
  // read big-endian, so 0x48 0x52 0x4E 0x41 gives 1213353537. Launch keeps only the file name,
  // with entry 5.
  EXPECT_EQ(layout.rootProject,
            Ini({"[Project]",
                 "Title=Heron Atlas",
                 "Version=1.2",
                 "Company=Heron Maps",
                 "Launch=\"whatsnew.txt\",5",
                 "Multicomp=1",
                 "Component1=\"maps.ini\",2,0,0",
                 "Readme=0,0",
                 "EULA=0,1",
                 "[Palm]",
                 "File1=\"a.prc\",3",
                 "File2=\"atlas.pdb\",4",
                 "[Application]",
                 "Folder0=\"\",",
                 "Folder1=\"Empty\",",
                 "Folder2=\"Docs\\Guide\",",
                 "File0=\"readme.txt\",2,6,0,2,1,",
                 "File1=\"license.txt\",0,7,0,0,0,",
                 "[System]",
                 "Folder0=\"\",",
                 "File0=\"core.dll\",0,8,2,1,0,1,",
                 "[Conduit]",
                 "Folder0=\"\",",
                 "File0=\"sync.dll\",0,9,1,3,0,\"\",1213353537,\"\",\"\",\"\",0,\"\",\"Heron\",2,"
                 "\"\","}));
  // A component's project file has empty Version and Company, no launch file and only Folder0 in
  // each desktop section, since the recipe gives it none of these.
  const std::string component =
      Ini({"[Project]", "Title=World maps", "Version=", "Company=", "Launch=\"\",-1", "Multicomp=0",
           "[Palm]", "File1=\"a.prc\",3", "File2=\"tides.pdb\",10", "[Application]",
           "Folder0=\"\",", "[System]", "Folder0=\"\",", "[Conduit]", "Folder0=\"\","});
  // Entry 2 the component's project file, then the files in order, a.prc once.
  const std::vector<std::string> paths = {
      "",         "a.prc",    "b.pdb",    "sub/whatsnew.txt", "readme.txt", "license.txt",
      "core.dll", "sync.dll", "tides.pdb"};
  // layout.data[i] is entry i + 2. data[0] carries generated content and a label naming the recipe
  // and the component; the others carry a path under dir_ and no content, and ./license.txt
  // resolves to the same path as license.txt.
  ASSERT_EQ(layout.data.size(), paths.size());
  EXPECT_EQ(layout.data[0].content, component);
  EXPECT_EQ(layout.data[0].label, "recipe.toml, component \"World maps\"");
  for (size_t i = 1; i < paths.size(); ++i) {
    EXPECT_EQ(layout.data[i].path, (dir_ / paths[i]).string());
    EXPECT_EQ(layout.data[i].content, "");
  }
}

// Each recipe holds one mistake and must yield exactly one error that starts with the recipe path,
// line and column and contains the message. Columns point at the value: in title = "" the value
// starts at column 9, after the eight characters of "title = ", and in version = 2.0.1 column 14
// is the second dot.
TEST_F(RecipeTest, MistakesAreReportedAtTheirLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    const char* place;  // line:column
    const char* message;
  };
  // One character past what the engine keeps: 80 against the 79 named in the error.
  const std::string longTitle(80, 't');
  const Case cases[] = {
      {"TOML syntax", "title = \"A\"\nversion = 2.0.1\n", "2:14",
       "expected decimal digit or exponent, saw '.'"},
      {"no title", "version = \"1\"\n", "1:1", "'title' is missing: write title = \"...\""},
      {"empty title", "title = \"\"\n", "1:9", "the engine refuses an empty title"},
      {"unknown key", "title = \"A\"\nlicense = true\n", "2:11",
       "unknown key 'license': the recipe's top level takes title, version"},
      {"a number for a text", "title = 5\n", "1:9",
       "title: expected a string in double quotes, not an integer"},
      {"a double quote", "title = 'A \"B\"'\n", "1:9", "a project file cannot hold a double quote"},
      {"a line break", "title = \"A\\nB\"\n", "1:9",
       "a project file cannot hold a control character such as a line break"},
      {"a character outside the code page", "title = \"Heron \u263A\"\n", "1:9",
       "title: \"\u263A\" is not in Windows-1252, the code page project files are written in"},
      {"a title too long", "title = \"" + longTitle + "\"\n", "1:9",
       "80 characters, but the engine keeps 79"},
      {"a copy mode",
       "title = \"A\"\n[[application]]\nfile = \"readme.txt\"\ncopy = \"sometimes\"\n", "4:8",
       "copy: write one of never, if-newer, always, ask-if-newer"},
      {"a missing file", "title = \"A\"\nhandheld = [\"nothere.prc\"]\n", "2:13",
       "nothere.prc is not a file; give a path from the recipe's folder"},
      {"a name with a folder",
       "title = \"A\"\nhandheld = [{ file = \"a.prc\", name = \"x/a.prc\" }]\n", "2:38",
       "name \"x/a.prc\" is not a plain file name"},
      {"a folder that climbs",
       "title = \"A\"\n[[application]]\nfile = \"readme.txt\"\nfolder = \"../x\"\n", "4:10",
       "\"../x\" is not a sub-folder"},
      {"a creator of three characters",
       "title = \"A\"\n[[conduit]]\nfile = \"sync.dll\"\nconduit.creator = \"HRN\"\nconduit.name = "
       "\"H\"\n",
       "4:19", "creator: expected four characters (\"HRNA\") or a number"},
      {"a creator past 32 bits",
       "title = \"A\"\n[[conduit]]\nfile = \"sync.dll\"\nconduit.creator = 4294967296\n"
       "conduit.name = \"H\"\n",
       "4:19", "expected a whole number from 0 to 4294967295"},
      {"a conduit without its name",
       "title = \"A\"\n[[conduit]]\nfile = \"sync.dll\"\nconduit.creator = \"HRNA\"\n", "4:1",
       "'name' is missing"},
      {"a conduit kind without registration",
       "title = \"A\"\n[[conduit]]\nfile = \"sync.dll\"\nkind = \"conduit\"\n", "2:1",
       "a conduit needs its registration: add a conduit table with creator and name"},
      {"registration for a plain file",
       "title = \"A\"\n[[system]]\nfile = \"core.dll\"\nkind = \"plain\"\nself-register = true\n",
       "5:17", "self-register: only a file of kind \"self-registering\" takes it"},
      {"two read-mes",
       "title = \"A\"\n[[application]]\nfile = \"readme.txt\"\nreadme = true\n[[application]]\n"
       "file = \"license.txt\"\nreadme = true\n",
       "6:8", "readme: \"readme.txt\" ("},
      {"a component without a title", "title = \"A\"\n[[component]]\nselected = false\n", "2:1",
       "'title' is missing"},
      {"a file list that is a text", "title = \"A\"\napplication = \"readme.txt\"\n", "2:15",
       "application: expected a list ([[application]] tables or [ ... ]), not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors = Errors(c.text);
    // The ASSERT stops the test when there are no errors or several, so front() below always has
    // an element.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
    const std::string prefix = RecipePath() + ":" + c.place;
    // compare returns 0 only when the error begins with the path, line and column.
    EXPECT_EQ(errors.front().compare(0, prefix.size(), prefix), 0) << errors.front();
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
  }
}

// recipe.files holds one list per desktop section, 0 Application, 1 System and 2 Conduit, as the
// indexes below use. A conduit with no kind, copy or folder gets kind 1, copy mode 2, no shortcut,
// its file's name and the root folder. A System file with no kind gets 2. The creator 1399672940
// reads big-endian as SmPl, and 0x01020304 gives empty text.
TEST_F(RecipeTest, DefaultsAreTheEnginesAndCreatorsReadBigEndian) {
  pack::RecipeProject recipe;
  std::vector<std::string> errors;
  ASSERT_TRUE(pack::ReadRecipe(RecipePath(),
                               "title = \"A\"\n[[conduit]]\nfile = \"sync.dll\"\n"
                               "conduit = { creator = 1399672940, name = \"S\" }\n"
                               "[[system]]\nfile = \"core.dll\"\nself-register = false\n",
                               &recipe, &errors));
  const pack::RecipeDesktopFile& conduit = recipe.files[2].front();
  EXPECT_EQ(conduit.kind, 1);
  EXPECT_EQ(conduit.copyMode, 2);
  EXPECT_FALSE(conduit.shortcut);
  EXPECT_EQ(conduit.name, "sync.dll");
  EXPECT_EQ(conduit.folder, "");
  EXPECT_EQ(pack::CreatorText(conduit.conduit.creator), "SmPl");
  EXPECT_EQ(recipe.files[1].front().kind, 2);
  EXPECT_FALSE(recipe.files[1].front().selfRegister);
  // The recipe has no [[component]] tables, so it is not a container.
  EXPECT_FALSE(recipe.container);
  EXPECT_EQ(pack::CreatorText(0x01020304), "");
}

// Recipes are UTF-8; project files hold the same text in Windows-1252, and convert turns it
// back.
TEST_F(RecipeTest, TextsAreCarriedInWindows1252BothWays) {
  pack::RecipeProject recipe;
  std::vector<std::string> errors;
  ASSERT_TRUE(pack::ReadRecipe(
      RecipePath(), "title = \"Caf\u00E9 Atlas\u2122\"\ncompany = \"\u20AC\"\n", &recipe, &errors));
  // é becomes byte 0xE9 and ™ becomes 0x99; € below becomes 0x80.
  EXPECT_EQ(recipe.title, "Caf\xE9 Atlas\x99");
  EXPECT_EQ(recipe.company, "\x80");
  std::ofstream(dir_ / "project.ini", std::ios::binary)
      << pack::LayOut(recipe, "recipe.toml").rootProject;
  std::string converted;
  ASSERT_TRUE(pack::ConvertToRecipe((dir_ / "project.ini").string(), std::nullopt, RecipePath(),
                                    &converted, &errors));
  EXPECT_NE(converted.find("title = \"Caf\u00E9 Atlas\u2122\"\ncompany = \"\u20AC\"\n"),
            std::string::npos)
      << converted;
}

// Each case edits one spot of a small project and converts it against the manifest in entries. It
// expects either a recipe or exactly one error equal to the project's path followed by the case's
// text.
TEST_F(RecipeTest, ConvertRefusesWhatARecipeCannotSay) {
  const std::string project =
      Ini({"[Project]", "Title=T", "[Palm]", "File1=\"a.prc\",2", "[Application]", "Folder0=\"\",",
           "File0=\"readme.txt\",0,3,0,2,0,"});
  // Manifest mapping entry numbers to file paths: 2 is a.prc and 3 is readme.txt, the entries the
  // project names.
  std::ofstream(dir_ / "entries") << "2=a.prc\n3=readme.txt\n";
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    const char* error;  // after the project's path; empty: converted
  };
  const Case cases[] = {
      {"a good project", "", "", ""},
      {"a copy mode out of range", ",0,3,0,2,0,", ",0,3,0,7,0,",
       ": [Application] File0: copy mode 7 is not 0 to 3; fix it first"},
      {"a folder that is not there", ",0,3,0,2,0,", ",4,3,0,2,0,",
       ": [Application] File0: folder 4 is not in the section; fix it first"},
      {"a read-me that names nothing", "Title=T", "Title=T\r\nReadme=0,5",
       ": [Project] Readme names no file; fix it first"},
      {"an entry the manifest lacks", "\"a.prc\",2", "\"a.prc\",9",
       ": [Palm] File1: entry 9 is not in the manifest"},
      {"a project the engine refuses", "Title=T",
       "Title=", ": the engine would refuse it; 'tarnwick-pack check' says where and why"},
      {"a byte a recipe cannot carry", "Title=T", "Title=T\x81",
       ": holds a byte that Windows-1252 leaves undefined, which a recipe cannot carry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = project;
    // Replaces the first occurrence only; an empty from keeps the project as written.
    if (!c.from.empty()) text.replace(text.find(c.from), c.from.size(), c.to);
    // trunc makes each case overwrite the previous case's project file.
    std::ofstream(dir_ / "project.ini", std::ios::binary | std::ios::trunc) << text;
    std::string recipe;
    std::vector<std::string> errors;
    const bool converted =
        pack::ConvertToRecipe((dir_ / "project.ini").string(), (dir_ / "entries").string(),
                              RecipePath(), &recipe, &errors);
    // An empty expected error, whose first character is 0, means the conversion must succeed.
    EXPECT_EQ(converted, *c.error == 0);
    if (*c.error == 0) {
      EXPECT_NE(recipe.find("handheld = [\"a.prc\"]\n\n[[application]]\nfile = \"readme.txt\"\n"),
                std::string::npos)
          << recipe;
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), (dir_ / "project.ini").string() + c.error);
  }
}

}  // namespace
