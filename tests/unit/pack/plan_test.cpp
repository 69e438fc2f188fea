// tarnwick-pack plan as a producer runs it: both examples planned from their recipes, their
// raw projects and the installers built from them, chosen folders and users, what the
// uninstall leaves, the refusals, and the printout the plan reference shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/pack/fenced_blocks.h"
#include "tests/unit/pack/pe_builder.h"
#include "tests/unit/pack/tool_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// The lines of one "== heading ==" section of a printout.
Lines Section(const std::string& printout, const std::string& heading) {
  Lines lines;
  std::istringstream in(printout);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("== ", 0) == 0) {
      inside = line.rfind("== " + heading, 0) == 0;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct Result {
  int exitCode;
  std::string out;
  std::string err;
};

// Three HotSync users, as the Wine tests lay them out.
const char kThreeUsers[] =
    "directory=C:\\Palm\nhotsync=C:\\Palm\\HotSync.exe\n"
    "user=1001,Ann Smith,SmithA\nuser=0xDEADBEEF,Bob, Jr.,BobJ\nuser=7,Carla,Carla\n";

// Both examples copied with the two libraries the win32 build would have made beside them, a
// launcher and an engine stand-in, and the three users' machine.
class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    dir_ = scratch_.Path();
    fs::create_directories(dir_ / "examples");
    fs::copy(TARNWICK_EXAMPLES, dir_ / "examples", fs::copy_options::recursive);
    WriteBytes(dir_ / "build/win32/bin/plcore.dll", pack_test::BuildImage({}));
    WriteBytes(dir_ / "build/win32/bin/plsync.dll",
               pack_test::BuildImage({.exports = {"OpenConduit"}}));
    Bytes launcher(2048, 0x90);
    launcher[0] = 'M';
    launcher[1] = 'Z';
    std::memcpy(&launcher[512], "RUTANGISTANG", 12);  // the empty package locator
    WriteBytes(dir_ / "launcher.exe", launcher);
    EngineOfSize(5000);
    WriteText(dir_ / "three.txt", kThreeUsers);
  }

  void EngineOfSize(size_t size) {
    Bytes engine(size, 0xCC);
    engine[0] = 'M';
    engine[1] = 'Z';
    WriteBytes(dir_ / "engine.exe", engine);
  }

  // Runs a program in a folder of the test directory.
  Result RunIn(const std::string& folder, const Lines& command) const {
    std::string line = "cd '" + (dir_ / folder).string() + "' &&";
    for (const std::string& word : command) line += " '" + word + "'";
    line += " >'" + (dir_ / "out.txt").string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir_ / "out.txt"),
            ReadText(dir_ / "err.txt")};
  }

  // Runs the tool in the test directory.
  Result Run(const Lines& args) const {
    Lines command = {TARNWICK_PACK_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return RunIn(".", command);
  }

  static std::string Example(const std::string& name) { return "examples/" + name; }

  Result PlanBuilt(const std::string& example, const Lines& choices) const {
    Result built = Run({"build", Example(example) + "/recipe.toml", "--launcher", "launcher.exe",
                        "--engine", "engine.exe", "-o", example + ".exe"});
    EXPECT_EQ(built.exitCode, 0) << built.err;
    Lines args = {"plan", example + ".exe"};
    args.insert(args.end(), choices.begin(), choices.end());
    return Run(args);
  }

  Result PlanRecipe(const std::string& example, const Lines& choices) const {
    Lines args = {"plan", Example(example) + "/recipe.toml", "--engine", "engine.exe"};
    args.insert(args.end(), choices.begin(), choices.end());
    return Run(args);
  }

  pack_test::ScratchFolder scratch_{"plan-test"};
  fs::path dir_;
};

// ---- both examples, three ways ----

TEST_F(PlanTest, EachExamplePlansAlikeFromItsRecipeItsProjectAndItsInstaller) {
  for (const std::string example : {"sample-planner", "planner-suite"}) {
    SCOPED_TRACE(example);
    const Lines machine = {"--machine", "three.txt"};
    Result recipe = PlanRecipe(example, machine);
    ASSERT_EQ(recipe.exitCode, 0) << recipe.err;
    EXPECT_EQ(recipe.err, "");
    Result project =
        Run({"plan", Example(example) + "/project.ini", "--entries", Example(example) + "/entries",
             "--engine", "engine.exe", "--machine", "three.txt"});
    EXPECT_EQ(project.exitCode, 0) << project.err;
    EXPECT_EQ(project.out, recipe.out);
    Result installer = PlanBuilt(example, machine);
    EXPECT_EQ(installer.exitCode, 0) << installer.err;
    EXPECT_EQ(installer.out, recipe.out);

    // Every user receives the handheld files and an Install flag.
    const Lines made = Section(recipe.out, "what the installation makes");
    for (const auto& [folder, id] :
         {std::pair{"SmithA", "1001"}, {"BobJ", "-559038737"}, {"Carla", "7"}}) {
      EXPECT_TRUE(
          Has(made, std::string("file C:\\Palm\\") + folder + "\\Install\\planner.prc 180 bytes"))
          << folder;
      EXPECT_TRUE(Has(made, std::string("value HKCU\\Software\\U.S. Robotics\\Pilot Desktop\\"
                                        "HotSync Manager\\Install") +
                                id + " number 1"))
          << folder;
    }
  }
}

// The person types another folder and picks two of the three users: the files, the script and
// the entry follow the folder, and only those two users receive the handheld files.
TEST_F(PlanTest, AChosenFolderAndChosenUsersAreWhatIsInstalled) {
  Result plan = PlanRecipe("sample-planner", {"--machine", "three.txt", "--destination",
                                              "C:\\Apps\\Planner", "--users", "Carla,Ann Smith"});
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  const Lines pages = Section(plan.out, "the pages");
  const Lines users = {"  the person deselects \"Bob, Jr.\"",
                       "  then:",
                       "  list:",
                       "    [x] Ann Smith",
                       "    [ ] Bob, Jr.",
                       "    [x] Carla"};
  EXPECT_NE(std::search(pages.begin(), pages.end(), users.begin(), users.end()), pages.end())
      << plan.out;
  EXPECT_TRUE(Has(pages, "  the person types \"C:\\Apps\\Planner\"")) << plan.out;

  const Lines made = Section(plan.out, "what the installation makes");
  EXPECT_TRUE(Has(made, "file C:\\Apps\\Planner\\Docs\\readme.txt 387 bytes")) << plan.out;
  EXPECT_TRUE(Has(made, "file C:\\Palm\\SmithA\\Install\\planner.prc 180 bytes"));
  EXPECT_TRUE(Has(made, "file C:\\Palm\\Carla\\Install\\planner.prc 180 bytes"));
  for (const std::string& line : made) {
    EXPECT_EQ(line.find("BobJ"), std::string::npos) << line;
    EXPECT_EQ(line.find("559038737"), std::string::npos) << line;
    EXPECT_EQ(line.find("Program Files\\Sample Software"), std::string::npos) << line;
  }
  const Lines script = Section(plan.out, "the uninstall script");
  ASSERT_GE(script.size(), 3u);
  EXPECT_EQ(script[1], "CreateFolder: C:\\Apps");
  EXPECT_EQ(script[2], "CreateFolder: C:\\Apps\\Planner");
  EXPECT_EQ(script.back(), "CopyFile: C:\\Apps\\Planner\\install.log");
  EXPECT_NE(
      plan.out.find("== the uninstall: C:\\WINDOWS\\tnwu.exe -uC:\\Apps\\Planner\\install.log"),
      std::string::npos);
}

// After the uninstall only what the engine leaves on purpose stays: the handheld copies in the
// application folder (and the folders holding them), the staged files and Install flags, the
// shared library with its count at 0, the uninstaller copy, and the launcher's extraction folder.
TEST_F(PlanTest, TheUninstallLeavesOnlyWhatTheEngineKeepsOnPurpose) {
  Result plan = PlanRecipe("planner-suite", {});
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  const std::string suite = "C:\\Program Files\\Sample Software\\Sample Planner Suite";
  const std::string temp = "C:\\WINDOWS\\TEMP\\bks1A2B.TMP";
  const Lines expected = {
      "folder C:\\Palm\\UserP\\Install",
      "file C:\\Palm\\UserP\\Install\\plandata.pdb 258 bytes",
      "file C:\\Palm\\UserP\\Install\\planner.prc 180 bytes",
      "folder C:\\Program Files\\Sample Software",
      "folder " + suite,
      "file " + suite + "\\plandata.pdb 258 bytes",
      "file " + suite + "\\planner.prc 180 bytes",
      "file C:\\WINDOWS\\SYSTEM\\plcore.dll " + std::to_string(pack_test::BuildImage({}).size()) +
          " bytes",
      "file " + temp + "\\install.log 1181 bytes",
      "file " + temp + "\\license.txt 381 bytes",
      "file " + temp + "\\readme.txt 493 bytes",
      "file C:\\WINDOWS\\tnwu.exe 5000 bytes",
      "value HKCU\\Software\\U.S. Robotics\\Pilot Desktop\\HotSync Manager\\Install1001 number 1",
      "value HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\C:\\WINDOWS\\SYSTEM\\"
      "plcore.dll number 0",
  };
  EXPECT_EQ(Section(plan.out, "what stays of the installation"), expected) << plan.out;
  const Lines removed = Section(plan.out, "what the uninstall removes");
  EXPECT_TRUE(
      Has(removed, "file C:\\Palm\\plsync.dll " +
                       std::to_string(pack_test::BuildImage({.exports = {"OpenConduit"}}).size()) +
                       " bytes"));
  EXPECT_TRUE(
      Has(removed, "key HKCU\\Software\\U.S. Robotics\\Pilot Desktop\\ApplicationSample Planner"));
  EXPECT_EQ(Section(plan.out, "what the uninstall changes or makes"),
            (Lines{"value HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\C:\\"
                   "WINDOWS\\SYSTEM\\plcore.dll number 0 (was number 1)"}));
}

// Only the chosen component is installed: Tides brings its own folder and program group, and
// the Destination page the Components page puts behind itself.
TEST_F(PlanTest, AChosenComponentIsInstalledInsteadOfThePreselectedOne) {
  Result plan = PlanRecipe("planner-suite", {"--components", "Sample Tides"});
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  const Lines pages = Section(plan.out, "the pages");
  EXPECT_TRUE(Has(pages, "  the person deselects \"Sample Planner\""));
  EXPECT_TRUE(Has(pages, "  the person selects \"Sample Tides\""));
  EXPECT_TRUE(Has(pages, "page Destination: \"Sample Planner Suite installation\""));
  const Lines script = Section(plan.out, "the uninstall script");
  EXPECT_TRUE(Has(script, "CopyFile: C:\\Program Files\\Sample Software\\Sample Tides\\tides.txt"));
  EXPECT_TRUE(Has(Section(plan.out, "what the installation makes"),
                  "file C:\\Palm\\UserP\\Install\\tides.pdb " +
                      std::to_string(fs::file_size(dir_ / "examples/planner-suite/tides.pdb")) +
                      " bytes"));
  for (const std::string& line : script) {
    EXPECT_EQ(line.find("plcore.dll"), std::string::npos) << line;
    EXPECT_EQ(line.find("InstallConduit"), std::string::npos) << line;
  }
}

// A library that exports DllRegisterServer is registered after its copy, and the Launch file is
// opened once the wizard is done.
TEST_F(PlanTest, SelfRegistrationAndTheLaunchFileAreShown) {
  WriteText(dir_ / "heron/heron.toml",
            "title = \"Heron\"\nversion = \"1.0\"\ncompany = \"Heron Software\"\n"
            "launch = \"whatsnew.txt\"\n"
            "[[application]]\nfile = \"whatsnew.txt\"\n"
            "[[system]]\nfile = \"heronmap.dll\"\nkind = \"self-registering\"\n");
  WriteText(dir_ / "heron/whatsnew.txt", "new");
  WriteBytes(dir_ / "heron/heronmap.dll",
             pack_test::BuildImage({.exports = {"DllRegisterServer"}}));
  Result plan = Run({"plan", "heron/heron.toml", "--engine", "engine.exe"});
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  EXPECT_EQ(Section(plan.out, "self-registered libraries"),
            (Lines{"C:\\WINDOWS\\SYSTEM\\heronmap.dll"}))
      << plan.out;
  EXPECT_EQ(Section(plan.out, "opened at the end"),
            (Lines{"C:\\Program Files\\Heron Software\\Heron\\whatsnew.txt"}))
      << plan.out;
}

// Laid out as a Wine prefix, the machine puts the System folder, the uninstaller and the program
// group where Wine has them, so a plan compares with a run under Wine.
TEST_F(PlanTest, AWineMachineHasWinesFolders) {
  Result plan = PlanRecipe("planner-suite", {"--wine", "alice"});
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  const Lines made = Section(plan.out, "what the installation makes");
  const std::string programs =
      "C:\\users\\alice\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\"
      "Programs\\Sample Planner Suite 2.0 for PalmOS";
  EXPECT_TRUE(Has(made, "folder " + programs)) << plan.out;
  EXPECT_TRUE(Has(made, "file C:\\windows\\tnwu.exe 5000 bytes"));
  EXPECT_TRUE(Has(made,
                  "value HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\"
                  "C:\\windows\\system32\\plcore.dll number 1"));
  EXPECT_TRUE(Has(Section(plan.out, "the uninstall script"),
                  "CreateShortcut: " + programs + "\\guide.lnk"));
}

// What cannot be planned says why and ends with 1; a wrong command line with 2.
TEST_F(PlanTest, WhatCannotBePlannedSaysWhy) {
  WriteText(dir_ / "garbage.exe", "MZ and nothing of a package");
  WriteText(dir_ / "outside.ini",
            "[Project]\r\nTitle=Outside\r\n[Palm]\r\nFile1=\"..\\x.prc\",2\r\n");
  WriteText(dir_ / "x.prc", "x");
  const std::string planner = Example("sample-planner") + "/recipe.toml";
  const std::string suite = Example("planner-suite") + "/recipe.toml";
  struct Case {
    Lines args;
    int exitCode;
    std::string error;
  };
  const Case cases[] = {
      {{"garbage.exe"}, 1, "the installer does not unpack"},
      {{"outside.ini", "--engine", "engine.exe", "x.prc"},
       1,
       "the engine stops before its first page: There is data missing. Installation will "
       "terminate."},
      {{planner, "--engine", "engine.exe", "--users", "Nobody"},
       1,
       "no HotSync user 'Nobody': the machine has Palm User"},
      {{planner, "--engine", "engine.exe", "--machine", "three.txt", "--users", "Ann Smith,Bob"},
       1,
       "no HotSync user 'Bob': the machine has Ann Smith, Bob, Jr., Carla"},
      {{suite, "--engine", "engine.exe", "--components", "Maps"},
       1,
       "no component 'Maps': the page lists Sample Planner, Sample Tides"},
      {{planner, "--engine", "engine.exe", "--components", "Sample Planner"},
       1,
       "--components: the installation shows no Components page"},
      {{planner, "--engine", "engine.exe", "--destination", "Q:\\Apps"},
       1,
       "the Destination page came back after the message \"The destination folder cannot be "
       "used."},
      {{planner, "--engine", "engine.exe", "--machine", "missing.txt"}, 1, "cannot read"},
      {{"setup.exe", "--engine", "engine.exe"}, 2, "an installer holds its own files"},
      {{}, 2, "INPUT is missing"},
  };
  for (const Case& c : cases) {
    Lines args = {"plan"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result result = Run(args);
    SCOPED_TRACE(args.size() > 1 ? args[1] : "no input");
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
}

// The plan reference's printout is what its command prints, run as it is written from a build
// tree whose engine has the size the printout shows.
TEST_F(PlanTest, ThePlanReferenceShowsWhatTheToolPrints) {
  const std::vector<pack_test::Fenced> blocks =
      pack_test::FencedBlocks(ReadText(fs::path(TARNWICK_DOCS) / "plan.md"));
  const std::vector<pack_test::Fenced> machine = pack_test::BlocksOf(blocks, "txt");
  const std::vector<pack_test::Fenced> commands = pack_test::BlocksOf(blocks, "sh");
  const std::vector<pack_test::Fenced> printout = pack_test::BlocksOf(blocks, "text");
  ASSERT_EQ(machine.size(), 1u);
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_EQ(printout.size(), 1u);

  std::smatch engineSize;
  ASSERT_TRUE(std::regex_search(printout.front().text, engineSize,
                                std::regex("file C:\\\\WINDOWS\\\\tnwu\\.exe (\\d+) bytes")));
  Bytes engine(std::stoul(engineSize[1]), 0xCC);
  WriteBytes(dir_ / "build/win32/bin/tarnwick.exe", engine);
  fs::create_directories(dir_ / "build/host/bin");
  fs::copy_file(TARNWICK_PACK_BINARY, dir_ / "build/host/bin/tarnwick-pack");

  // "cd FOLDER" and the command line, its words without blanks in them.
  std::istringstream script(commands.front().text);
  std::string cd, folder, line;
  script >> cd >> folder;
  ASSERT_EQ(cd, "cd");
  std::getline(script >> std::ws, line);
  std::istringstream words(line);
  Lines command{std::istream_iterator<std::string>(words), {}};
  WriteText(dir_ / folder / "three-users.txt", machine.front().text);

  Result result = RunIn(folder, command);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, printout.front().text);
}

}  // namespace
