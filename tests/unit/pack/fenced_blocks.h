// For the tests of the docs: the fenced blocks of a Markdown text.
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace pack_test {

struct Fenced {
  std::string language;
  std::string text;
};

// The fenced blocks of a Markdown text, in order.
inline std::vector<Fenced> FencedBlocks(const std::string& markdown) {
  std::vector<Fenced> blocks;
  std::istringstream in(markdown);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (!inside) blocks.push_back({line.substr(3), ""});
      inside = !inside;
    } else if (inside) {
      blocks.back().text += line + "\n";
    }
  }
  return blocks;
}

inline std::vector<Fenced> BlocksOf(const std::vector<Fenced>& blocks,
                                    const std::string& language) {
  std::vector<Fenced> found;
  for (const Fenced& block : blocks) {
    if (block.language == language) found.push_back(block);
  }
  return found;
}

}  // namespace pack_test
