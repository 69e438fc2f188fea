// The producer's guide runs as written: its folder listing is laid out, its recipes written,
// and its commands run with the built tool, their output compared with what the guide shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/pack/pe_builder.h"
#include "tests/unit/pack/tool_run.h"

namespace {

namespace fs = std::filesystem;

struct Block {
  std::string info;  // the words after the opening fence
  std::string text;
  int line = 0;  // of the opening fence
};

std::vector<Block> BlocksOf(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  bool inside = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (!inside) blocks.push_back({line.substr(3), "", number});
      inside = !inside;
    } else if (inside) {
      blocks.back().text += line + "\n";
    }
  }
  return blocks;
}

// "```files": one path a line, and for a library "# ... exports NAME".
void LayOutFiles(const fs::path& root, const std::string& listing) {
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    const std::string path = line.substr(0, line.find(' '));
    std::smatch exported;
    std::vector<std::string> exports;
    if (std::regex_search(line, exported, std::regex("exports (\\w+)"))) {
      exports.push_back(exported[1]);
    }
    if (path.ends_with(".dll")) {
      const std::vector<uint8_t> image = pack_test::BuildImage({.exports = exports});
      pack_test::WriteText(root / path, std::string(image.begin(), image.end()));
    } else {
      pack_test::WriteText(root / path, "contents of " + path + "\n");
    }
  }
}

// The output a command shows, as a pattern: "..." stands for any text.
std::regex OutputPattern(const std::string& shown) {
  std::string pattern;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown.compare(i, 3, "...") == 0) {
      pattern += "[\\s\\S]*";
      i += 2;
    } else {
      if (std::string("\\^$.|?*+()[]{}").find(shown[i]) != std::string::npos) pattern += '\\';
      pattern += shown[i];
    }
  }
  return std::regex(pattern, std::regex::ECMAScript);
}

struct Command {
  std::vector<std::string> args;
  std::string shown;
};

// "```console": "$ tarnwick-pack ARGS" lines, each followed by the output it shows.
std::vector<Command> CommandsOf(const Block& block) {
  std::vector<Command> commands;
  std::istringstream in(block.text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("$ ", 0) != 0) {
      if (commands.empty()) ADD_FAILURE() << "line " << block.line << ": output before a command";
      if (!commands.empty()) commands.back().shown += line + "\n";
      continue;
    }
    std::istringstream words(line.substr(2));
    std::string program;
    words >> program;
    EXPECT_EQ(program, "tarnwick-pack") << "line " << block.line << ": " << line;
    commands.push_back({});
    for (std::string word; words >> word;) commands.back().args.push_back(word);
  }
  return commands;
}

class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    // A copy of the tool with a launcher and an engine beside it, as a producer gets it.
    fs::create_directories(dir_ / "tool");
    fs::copy_file(TARNWICK_PACK_BINARY, dir_ / "tool/tarnwick-pack");
    pack_test::WriteStandInCompanions(dir_ / "tool", "launcher.exe", "tarnwick.exe");
    fs::create_directories(dir_ / "work");
  }
  void Run(const Block& block) {
    for (const Command& command : CommandsOf(block)) {
      const pack_test::ToolRun run =
          pack_test::RunIn(dir_ / "work", (dir_ / "tool/tarnwick-pack").string(), command.args);
      // A terminal shows a command's warnings (standard error) before its result.
      const std::string output = run.err + run.out;
      EXPECT_EQ(run.exitCode, 0) << "line " << block.line << ":\n" << output;
      EXPECT_TRUE(std::regex_match(output, OutputPattern(command.shown)))
          << "line " << block.line << ": the guide shows\n"
          << command.shown << "the tool printed\n"
          << output;
    }
  }

  pack_test::ScratchFolder scratch_{"guide-test"};
  const fs::path dir_ = scratch_.Path();
};

// Blocks run in order in one folder: the listing is laid out first, each recipe written where
// its fence says (or, "as written", compared with the file a command wrote), each console
// block run there. A block of any other kind fails, so nothing in
// the guide escapes the test.
TEST_F(GuideTest, EveryRecipeAndCommandInTheGuideRunsAsShown) {
  const std::vector<Block> blocks =
      BlocksOf(pack_test::FileText(fs::path(TARNWICK_DOCS) / "guide.md"));
  ASSERT_FALSE(blocks.empty());
  for (const Block& block : blocks) {
    SCOPED_TRACE("docs/guide.md:" + std::to_string(block.line) + ": ```" + block.info);
    std::istringstream info(block.info);
    std::string kind;
    std::string path;
    std::string rest;
    info >> kind >> path;
    std::getline(info >> std::ws, rest);
    if (kind == "files") {
      LayOutFiles(dir_ / "work", block.text);
    } else if (kind == "toml" && rest == "as written") {
      EXPECT_EQ(pack_test::FileText(dir_ / "work" / path), block.text);
    } else if (kind == "toml" && !path.empty() && rest.empty()) {
      pack_test::WriteText(dir_ / "work" / path, block.text);
    } else if (kind == "console") {
      Run(block);
    } else {
      ADD_FAILURE() << "a block the test does not run: " << block.info;
    }
  }
}

// The README's quick start shows Sample Planner's recipe as it is committed.
TEST(QuickStartTest, TheReadmeShowsTheExampleRecipeAsItIs) {
  const std::vector<Block> blocks =
      BlocksOf(pack_test::FileText(fs::path(TARNWICK_DOCS) / ".." / "README.md"));
  const std::string recipe =
      pack_test::FileText(fs::path(TARNWICK_EXAMPLES) / "sample-planner/recipe.toml");
  EXPECT_NE(std::find_if(blocks.begin(), blocks.end(),
                         [&](const Block& b) { return b.info == "toml" && b.text == recipe; }),
            blocks.end());
}

}  // namespace
