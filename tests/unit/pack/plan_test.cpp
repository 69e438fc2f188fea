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

#include "tests/unit/pack/pe_builder.h"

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
    char pattern[] = "/tmp/tarnwick-plan-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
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
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void EngineOfSize(size_t size) {
    Bytes engine(size, 0xCC);
    engine[0] = 'M';
    engine[1] = 'Z';
    WriteBytes(dir_ / "engine.exe", engine);
  }

  // Runs the tool in the test directory.
  Result Run(const Lines& args) const {
    std::string command = "cd '" + dir_.string() + "' && '" TARNWICK_PACK_BINARY "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir_ / "out.txt"),
            ReadText(dir_ / "err.txt")};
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

    // Every user receives the handheld files, and the uninstall takes back what it made in
    // the application folder.
    const Lines made = Section(recipe.out, "what the installation makes");
    for (const char* user : {"SmithA", "BobJ", "Carla"}) {
      EXPECT_TRUE(
          Has(made, std::string("file C:\\Palm\\") + user + "\\Install\\planner.prc 180 bytes"))
          << user;
    }
    const Lines stays = Section(recipe.out, "what stays of the installation");
    for (const std::string& line : stays) {
      EXPECT_EQ(line.find("C:\\Program Files\\Sample Software"), std::string::npos) << line;
    }
  }
}

}  // namespace
