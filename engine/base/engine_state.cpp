#include "engine/base/engine_state.h"

namespace engine {

constinit EngineState gEngine{};

// Field by field: a whole-record assignment would copy some 1.4 KB through a temporary.
void ResetEngineState() {
  gEngine.EngineModulePath.Clear();
  gEngine.EngineDirectory.Clear();
  gEngine.engineFilePath.Clear();
  gEngine.HeadingFont = nullptr;
  gEngine.InstallationCancelled = false;
  gEngine.MainDestination.Clear();
  gEngine.LaunchPath.Clear();
}

DirectoryResult FindEngineDirectory() {
  FixedString<kEngineDirectoryCapacity>& directory = gEngine.EngineDirectory;
  directory.Clear();
  gEngine.EngineModulePath.Clear();
  // Only the length the platform reports tells a failed read: the buffer is then left as it
  // was, not emptied.
  uint32_t length = platform::ModulePath(directory.buffer(), kEngineDirectoryCapacity);
  if (length == 0) return DirectoryResult::kNameUnreadable;
  directory.Adopt();
  // A name that does not fit comes back cut, with the full capacity as its length.
  if (length >= kEngineDirectoryCapacity) {
    directory.Clear();
    return DirectoryResult::kNameTooLong;
  }
  size_t cut = directory.size();
  while (cut > 0 && directory.c_str()[cut - 1] != '\\') --cut;
  if (cut == 0) {
    directory.Clear();
    return DirectoryResult::kNoFolder;
  }
  gEngine.EngineModulePath.Assign(directory.c_str());
  directory.buffer()[cut] = '\0';
  directory.Adopt();
  return DirectoryResult::kFound;
}

const char* EngineFilePath(const char* name) {
  FixedString<kEngineFilePathCapacity>& path = gEngine.engineFilePath;
  if (!path.Assign(gEngine.EngineDirectory.c_str()) || !path.Append(name)) path.Clear();
  return path.c_str();
}

}  // namespace engine
