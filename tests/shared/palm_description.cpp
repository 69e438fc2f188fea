/*
 * Reads a description file whole into its text, cuts it at each newline, and hands every line that
 * is not blank or a comment to ParseLine. ParseLine splits at the first '=', fills the matching
 * field, and appends each user in file order. The first refused line stops the read with that line
 * as the error, and both required keys are checked only once every line has been read.
 */
#include "tests/shared/palm_description.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

// The length byte in front of a name is read as a signed 8-bit number.
constexpr size_t kLongestName = 127;

// Appends to *text rather than replacing it, in 4096-byte chunks; false when the file cannot be
// opened or a read error occurs.
bool ReadText(const char* path, std::string* text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, count);
  bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// "ID,NAME,FOLDER": the name runs from the first comma to the last, so it may hold commas.
bool ParseUser(const std::string& value, PalmUserRecord* user) {
  size_t first = value.find(',');
  size_t last = value.rfind(',');
  // A single comma leaves no name, so "1001,SmithA" is refused.
  if (first == std::string::npos || first == last) return false;
  std::string id = value.substr(0, first);
  char* end = nullptr;
  // Base 0 takes decimal or 0x hexadecimal; *end must reach the end of the id, so "10a" is
  // refused.
  user->id = static_cast<uint32_t>(std::strtoul(id.c_str(), &end, 0));
  user->name = value.substr(first + 1, last - first - 1);
  user->directory = value.substr(last + 1);
  return !id.empty() && *end == '\0' && !user->directory.empty() &&
         user->name.size() <= kLongestName && user->directory.size() <= kLongestName;
}

bool ParseLine(const std::string& line, PalmDescription* description) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  std::string name = line.substr(0, equals);
  std::string value = line.substr(equals + 1);
  if (name == "directory") {
    description->directory = value;
  } else if (name == "hotsync") {
    description->hotSyncPath = value;
  } else if (name == "hotsync-program") {
    description->hotSyncProgram = value;
  } else if (name == "user") {
    PalmUserRecord user;
    if (!ParseUser(value, &user)) return false;
    description->users.push_back(user);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ReadPalmDescription(const char* path, PalmDescription* description, std::string* error) {
  if (!ReadText(path, &description->text)) {
    *error = std::string("cannot read: ") + path;
    return false;
  }
  size_t start = 0;
  while (start < description->text.size()) {
    size_t end = description->text.find('\n', start);
    if (end == std::string::npos) end = description->text.size();
    std::string line = description->text.substr(start, end - start);
    // Dropping a trailing '\r' lets CRLF files parse as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (!ParseLine(line, description)) {
      *error = "bad description line: " + line;
      return false;
    }
  }
  // A repeated key keeps its last value, and the required keys may appear on any line.
  if (description->directory.empty() || description->hotSyncPath.empty()) {
    *error = "the description needs: directory= and hotsync=";
    return false;
  }
  return true;
}

}  // namespace testing_support
