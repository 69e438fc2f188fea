/*
 * Turns what a run left behind into text lines that can be compared between two machines. Escaped
 * renders raw bytes, and ReadWholeFile loads a file through the platform layer. DumpKey opens a
 * key, writes its header line, asks DumpValues for each value named in a caller-given list, and
 * then recurses into every subkey with the path extended. PalmDesktopValueNames builds that list
 * of names for a Palm Desktop tree from a description of its users. Every line is appended to a
 * vector the caller owns, and nothing is cleared first.
 */
#include "tests/shared/state_dump.h"

#include <cstdio>

#include "engine/base/registry_values.h"
#include "engine/palm/palm_desktop.h"

namespace testing_support {

namespace {

// Only the two types the dumps expect get a name; any other type is printed as its number, so an
// unexpected type still shows in the comparison.
std::string TypeName(uint32_t type) {
  if (type == platform::kRegSz) return "REG_SZ";
  if (type == platform::kRegDword) return "REG_DWORD";
  return "type " + std::to_string(type);
}

}  // namespace

std::string Escaped(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // Eight bytes hold the five characters of "\xNN" plus the terminator that snprintf writes.
    char hex[8];
    // Because the backslash is escaped as \x5C, a literal backslash in the data can never be read
    // back as the start of an escape. For example, the bytes 41 0A come out as "A\x0A".
    if (bytes[i] >= 0x20 && bytes[i] < 0x7F && bytes[i] != '\\') {
      text += static_cast<char>(bytes[i]);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", bytes[i]);
      text += hex;
    }
  }
  return text;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  platform::Handle file = platform::OpenInputFile(path.c_str());
  // A file that cannot be opened returns false before bytes is touched.
  if (file == platform::kNoHandle) return false;
  uint32_t size = 0;
  uint32_t got = 0;
  bool ok = platform::QueryFileSize(file, &size);
  if (ok) {
    bytes->resize(size);
    // An empty file skips the read entirely. A short read counts as a failure, though bytes has
    // already been resized to the reported size by then.
    ok = size == 0 || (platform::ReadBytes(file, bytes->data(), size, &got) && got == size);
  }
  // The file is closed on every path that got past the open, whether the size query or the read
  // failed.
  platform::CloseFile(file);
  return ok;
}

void DumpValues(platform::RegistryKey key, const std::string& path,
                const std::vector<std::string>& names, std::vector<std::string>* lines) {
  for (const std::string& name : names) {
    uint8_t buffer[platform::kMaxPath];
    uint32_t type = 0;
    // The query is given the buffer's capacity in size, and the code then uses size as the number
    // of bytes the value holds.
    uint32_t size = sizeof buffer;
    int32_t status = platform::QueryRegistryValue(key, name.c_str(), &type, buffer, &size);
    // A name the key does not hold produces no line at all. Any other status other than success
    // produces a line carrying the status number instead of the data.
    if (status == platform::kRegNotFound) continue;
    std::string line = "registry " + path + " value " + name + ": ";
    line += status == platform::kRegOk
                ? TypeName(type) + " " + std::to_string(size) + " [" + Escaped(buffer, size) + "]"
                : "query failed with " + std::to_string(status);
    lines->push_back(line);
  }
}

void DumpKey(platform::RegistryKey parent, const std::string& subkey, const std::string& path,
             const std::vector<std::string>& names, std::vector<std::string>* lines) {
  engine::OpenKey key;
  // A key that cannot be opened still leaves a line, and the descent stops at that key.
  if (!key.Open(parent, subkey.c_str())) {
    lines->push_back("registry " + path + " cannot be opened");
    return;
  }
  lines->push_back("registry " + path);
  DumpValues(key.get(), path, names, lines);
  char name[platform::kMaxPath];
  // Enumeration runs from index 0 upward until the call returns false. Each subkey's path is the
  // parent path plus a backslash and the subkey name, for example "Pilot Desktop" and "Core" give
  // "Pilot Desktop\Core".
  for (uint32_t index = 0; platform::EnumerateRegistrySubkey(key.get(), index, name, sizeof name);
       ++index) {
    DumpKey(key.get(), name, path + "\\" + name, names, lines);
  }
}

std::vector<std::string> PalmDesktopValueNames(const PalmDescription& description) {
  std::vector<std::string> names = {engine::kPathValue,
                                    engine::kHotSyncPathValue,
                                    engine::kConduitValue,
                                    engine::kCreatorValue,
                                    "Arguments",
                                    "Directory",
                                    "File0",
                                    "Information",
                                    "Integrate",
                                    "Module",
                                    "Name",
                                    "Priority",
                                    "Remote0"};
  for (const PalmUserRecord& user : description.users) {
    // One Install flag name per user: the prefix followed by the id cast to a signed number, so an
    // id of 0xFFFFFFFF adds the suffix "-1".
    names.push_back(engine::kInstallFlagPrefix + std::to_string(static_cast<int32_t>(user.id)));
  }
  return names;
}

}  // namespace testing_support
