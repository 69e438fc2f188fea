/*
 * Holds the whole simulated machine for one test. It keeps a file table keyed by normalised
 * upper-case paths, the drives, open file handles, tracked memory blocks and scripted failures. A
 * single World lives behind TheWorld; Reset replaces it with a fresh one. Paths pass through
 * Normal and then Key before any lookup, so every spelling of one path finds one record. Platform
 * calls ask Fails before acting, which counts each call per operation and overall. Parsed profiles
 * are cached per file and dropped whenever a file may change.
 */
#include "platform/sim/world.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace sim {

namespace {

// Indexed by the value of Op, so the names must stay in the order of Op; the assertion below
// checks only that the count matches.
const char* const kOpNames[] = {"CreateOutputFile",
                                "OpenInputFile",
                                "ReadBytes",
                                "WriteBytes",
                                "SeekTo",
                                "QueryFileSize",
                                "SetFileTimes",
                                "CloseFile",
                                "SetAttributes",
                                "MakeDirectory",
                                "RemoveFile",
                                "TempFolderPath",
                                "UniqueTempName",
                                "ModulePath",
                                "AllocateMemory",
                                "CopyBitmapToScreen",
                                "ReadProfileString",
                                "ReadProfileInt",
                                "OpenInputFileExclusive",
                                "OpenExistingOutputFile",
                                "CreateNewOutputFile",
                                "SeekToEnd",
                                "FindFile",
                                "QueryAttributes",
                                "CopyFile",
                                "RemoveFolder",
                                "SystemFolderPath",
                                "WindowsFolderPath",
                                "FullPathName",
                                "LongPathName",
                                "OpenRegistryKey",
                                "CreateRegistryKey",
                                "QueryRegistryValue",
                                "SetRegistryValue",
                                "DeleteRegistryValue",
                                "EnumerateRegistrySubkey",
                                "DeleteRegistrySubkey",
                                "LoadStringResource",
                                "CreateFont",
                                "WindowRect",
                                "MoveWindow",
                                "InitializeCom",
                                "CreateShellLink",
                                "SetShellLinkTarget",
                                "SetShellLinkIcon",
                                "SaveShellLink",
                                "StartProgram",
                                "FindTopLevelWindow",
                                "SendMessage",
                                "WindowProcessId",
                                "OpenProcess",
                                "WaitForProcessEnd",
                                "CloseProcess",
                                "RunModalDialog",
                                "EndModalDialog",
                                "DialogControl",
                                "SetControlText",
                                "SetWindowTitle",
                                "ReadWindowText",
                                "SendToWindow",
                                "PostToWindow",
                                "OpenWithShell",
                                "BrowseForFolder",
                                "PathFromItemList",
                                "FreeItemList",
                                "AllocateZeroedBlock",
                                "RegisterWindowClass",
                                "CreateMainWindow",
                                "CreateBrush"};
static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == static_cast<int>(Op::kCount));

// A function-local static is built on first use. Reset replaces the World it points to, so
// references taken from TheWorld before a Reset refer to the destroyed one.
std::unique_ptr<World>& Current() {
  static std::unique_ptr<World> world = std::make_unique<World>();
  return world;
}

// Expects a key, already upper-cased and normalised, such as "C:", which is how the world writes a
// drive's root.
bool IsDriveRoot(const std::string& key) {
  return key.size() == 2 && key[1] == ':' && std::isalpha(static_cast<unsigned char>(key[0]));
}

}  // namespace

// Capacity must be at least 1 to leave room for the terminator. For example, "HELLO" with capacity
// 4 copies "HEL" and returns 3.
uint32_t CopyText(const std::string& text, char* buffer, uint32_t capacity) {
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

const char* OpName(Op op) { return kOpNames[static_cast<int>(op)]; }

World& TheWorld() { return *Current(); }
void Reset() { Current() = std::make_unique<World>(); }

// These paths are all full, so PathRoot does not read the current directory here; AddDirectory
// makes the missing parents.
World::World() {
  AddDrive('C');
  AddDirectory("C:\\WINDOWS\\TEMP");
  AddDirectory("C:\\DOWNLOADS");
  AddDirectory(systemFolder);
}

// Blocks never released are freed here, so a leak in one test does not outlive its world.
World::~World() {
  for (void* block : allocations_) std::free(block);
}

namespace {

// Where a path starts, as the file system completes it: "\\server\share" stays a network
// path, "X:\" is a drive's root, a single leading '\' (or "X:" of the current drive without
// one) means the current drive's root (or directory), and anything else lies below the
// current directory. Returns the root ("C:", "\\server") and the rest to walk.
constexpr char kNetworkRoot[] = "\\\\";

// Example with current directory "C:\WORK": "\\srv\share" gives "\\" and "srv\share"; "C:\x" gives
// "C:" and "\x"; "\x" gives "C:" and "\x"; "C:x" gives "C:" and "\WORK\x"; "D:x" gives "D:" and
// "\x"; and "x" gives "C:" and "\WORK\x".
std::string PathRoot(const std::string& path, std::string* rest) {
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    *rest = path.substr(2);
    return kNetworkRoot;
  }
  // "X:" alone is how the world writes a drive's root.
  if (path.size() >= 2 && path[1] == ':' && (path.size() == 2 || path[2] == '\\')) {
    *rest = path.substr(2);
    return path.substr(0, 2);
  }
  // Only a path that is not full reads the current directory (the world's own set-up makes
  // full paths before it has one to read).
  const std::string& current = TheWorld().currentDirectory;
  if (!path.empty() && path[0] == '\\') {
    *rest = path;
    return current.substr(0, 2);
  }
  if (path.size() >= 2 && path[1] == ':') {
    bool currentDrive = std::toupper(static_cast<unsigned char>(path[0])) ==
                        std::toupper(static_cast<unsigned char>(current[0]));
    *rest = (currentDrive ? current.substr(2) : std::string()) + "\\" + path.substr(2);
    return path.substr(0, 2);
  }
  *rest = current.substr(2) + "\\" + path;
  return current.substr(0, 2);
}

}  // namespace

// Case is kept. For example, "c:/a/./b/../c. " becomes root "c:" with the parts a, b, c. once the
// dot is skipped; ".." pops b, and the last part loses its dot and blank, giving "c:\a\c".
std::string World::Normal(const std::string& path) {
  if (path.empty()) return path;
  std::string slashed = path;
  for (char& c : slashed) {
    if (c == '/') c = '\\';  // either separator will do
  }
  std::string rest;
  std::string root = PathRoot(slashed, &rest);
  // The components: runs of separators read as one, "." is nothing, ".." goes up (never above
  // the root); a component loses one trailing dot, and the last one every trailing dot and
  // blank, as Windows completes names.
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop runs while start <= size, so the text after the last separator is read as well.
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Under a network root the first two parts are server and share, and ".." never removes
      // them: "\\srv\share\..\x" gives "\\srv\share\x".
      if (!parts.empty() && !(root == kNetworkRoot && parts.size() <= 2)) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string& part = parts[i];
    if (i + 1 < parts.size()) {
      if (part.size() > 1 && part.back() == '.') part.pop_back();
    } else {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
    }
  }
  std::string normal = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The network root "\\" already ends in separators, so its first part is joined without one:
    // "\\" + "srv" + "\share".
    if (i > 0 || root != kNetworkRoot) normal += '\\';
    normal += parts[i];
  }
  return normal;
}

// Every map lookup uses this form, so "c:\a\" and "C:\A" find the same record.
std::string World::Key(const std::string& path) {
  std::string key = Normal(path);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Returns a key: the parent of "c:\a\b" is "C:\A", the parent of "C:\A" is "C:", and "C:" has none
// (empty).
std::string World::Parent(const std::string& path) {
  std::string key = Key(path);
  size_t slash = key.rfind('\\');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

void World::AddDrive(char letter) {
  drives_.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

const FileRecord* World::Find(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second;
}

// Callers may change a file's bytes through the returned pointer, so the profile cache is cleared
// here first.
FileRecord* World::Find(const std::string& path) {
  parsedProfiles_.clear();
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second;
}

bool World::IsDirectory(const std::string& path) const {
  std::string key = Key(path);
  // Drive roots have no file record; they exist once their letter has been added.
  if (IsDriveRoot(key)) return drives_.count(key[0]) != 0;
  const FileRecord* record = Find(key);
  return record != nullptr && record->directory;
}

// Recursive: missing parents are made first, down from the drive root. The call fails when the
// drive is missing or a file already has the name of the folder or of any ancestor, and answers
// true for a folder that already exists.
bool World::AddDirectory(const std::string& path) {
  std::string key = Key(path);
  if (IsDriveRoot(key)) return drives_.count(key[0]) != 0;
  if (const FileRecord* existing = Find(key)) return existing->directory;
  if (!AddDirectory(Parent(key))) return false;
  FileRecord record;
  record.path = Normal(path);
  record.directory = true;
  record.attributes = kAttrDirectory;
  record.creationTime = record.lastAccessTime = record.lastWriteTime = clock;
  files_[key] = record;
  return true;
}

// Each file is parsed once and reused until any mutable access or change clears the cache.
const Profile& World::ParsedProfile(const std::string& key, const FileRecord& file) {
  auto it = parsedProfiles_.find(key);
  if (it == parsedProfiles_.end()) {
    it = parsedProfiles_.try_emplace(key, file.data.data(), file.data.size()).first;
  }
  return it->second;
}

// An existing record under the same key is overwritten in place, and missing folders are made
// first. If a folder cannot be made, nothing is written.
bool World::AddFile(const std::string& path, std::vector<uint8_t> data, uint32_t attributes) {
  parsedProfiles_.clear();
  if (!AddDirectory(Parent(path))) return false;
  FileRecord& record = files_[Key(path)];
  record.path = Normal(path);
  record.attributes = attributes;
  record.creationTime = record.lastAccessTime = record.lastWriteTime = clock;
  record.data = std::move(data);
  return true;
}

bool World::AddProgram(const std::string& path, ProgramScript script) {
  // A program file holds just the bytes "MZ"; what it does when started comes from the script
  // registered under its path.
  if (!AddFile(path, {'M', 'Z'})) return false;
  programs.Register(path, std::move(script));
  return true;
}

// Only direct members match, by comparing each record's parent key; the paths returned keep their
// stored spelling.
std::vector<std::string> World::List(const std::string& directory) const {
  std::vector<std::string> members;
  std::string parent = Key(directory);
  for (const auto& [key, record] : files_) {
    if (Parent(key) == parent) members.push_back(record.path);
  }
  return members;
}

// nth counts calls of that operation from 1, so FailCall(op, 2) fails only the second call;
// several nths may be set for one operation.
void World::FailCall(Op op, int nth) { failingCalls_.emplace(static_cast<int>(op), nth); }

void World::FailOnPath(Op op, const std::string& path) {
  failingPaths_.emplace(static_cast<int>(op), Key(path));
}

// Every call is counted, including failing ones, and the count over all operations is checked
// first. A path rule applies only when a path is given, matched by key.
bool World::Fails(Op op, const std::string& path) {
  int index = static_cast<int>(op);
  int nth = ++callCounts_[index];
  if (++callCountOfAny_ == failingCallOfAny_) return true;
  auto [first, last] = failingCalls_.equal_range(index);
  for (auto it = first; it != last; ++it) {
    if (it->second == nth) return true;
  }
  return !path.empty() && failingPaths_.count({index, Key(path)}) != 0;
}

// Handles are numbers taken in sequence and never reused; the record stores the key so leaks and
// sharing can be read back by path.
platform::Handle World::Open(const std::string& key, const OpenFile& how) {
  uintptr_t id = nextHandle_++;
  handles_[id] = how;
  handles_[id].key = key;
  return reinterpret_cast<platform::Handle>(id);
}

World::OpenFile* World::Handle(platform::Handle handle) {
  auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
  return it == handles_.end() ? nullptr : &it->second;
}

// Answers false for an unknown handle or one already closed.
bool World::Close(platform::Handle handle) {
  return handles_.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}

std::vector<std::string> World::OpenHandlePaths() const {
  std::vector<std::string> paths;
  for (const auto& [id, open] : handles_) paths.push_back(open.key);
  return paths;
}

// The stored keys are compared with Key(key), so either a raw path or a key may be given.
std::vector<World::OpenFile> World::OpenFilesOf(const std::string& key) const {
  std::vector<OpenFile> found;
  std::string wanted = Key(key);
  for (const auto& [id, open] : handles_) {
    if (open.key == wanted) found.push_back(open);
  }
  return found;
}

bool World::Erase(const std::string& path) {
  parsedProfiles_.clear();
  // Removes only the record at that key.
  return files_.erase(Key(path)) != 0;
}

void* World::Allocate(size_t size) {
  // A zero size asks malloc for 1 byte, so each block has its own non-null address to track.
  if (size > largestAllocation_) largestAllocation_ = size;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) allocations_.insert(block);
  return block;
}

bool World::Release(void* block) {
  // Only blocks from Allocate are freed; an unknown pointer, or a second release, answers false
  // and leaves memory alone.
  if (allocations_.erase(block) == 0) return false;
  std::free(block);
  return true;
}

// A saved link file is three lines of text: the target, the icon path and the icon index.
std::vector<uint8_t> World::ShellLinkFileBytes(const ShellLinkFields& link) {
  std::string text = "[ShellLink]\r\nTarget=" + link.target + "\r\nIcon=" + link.iconPath +
                     "\r\nIconIndex=" + std::to_string(link.iconIndex) + "\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Reads what ShellLinkFileBytes writes. The header must start the text, and each field is found by
// "\r\n" + name + "=", so "Icon=" cannot match the "IconIndex=" line.
bool World::ReadShellLinkFile(const std::string& path, ShellLinkFields* link) const {
  const FileRecord* record = Find(path);
  if (record == nullptr || record->directory) return false;
  std::string text(record->data.begin(), record->data.end());
  auto field = [&text](const char* name, std::string* value) {
    std::string start = std::string("\r\n") + name + "=";
    size_t at = text.find(start);
    if (at == std::string::npos) return false;
    at += start.size();
    *value = text.substr(at, text.find("\r\n", at) - at);
    return true;
  };
  std::string index;
  if (text.rfind("[ShellLink]", 0) != 0 || !field("Target", &link->target) ||
      !field("Icon", &link->iconPath) || !field("IconIndex", &index)) {
    return false;
  }
  // An index that is not a number reads as 0.
  link->iconIndex = std::atoi(index.c_str());
  return true;
}

}  // namespace sim
