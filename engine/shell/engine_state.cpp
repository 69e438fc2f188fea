#include "engine/shell/engine_state.h"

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

bool FindEngineDirectory() {
  FixedString<kEngineDirectoryCapacity>& directory = gEngine.EngineDirectory;
  uint32_t length = platform::ModulePath(directory.buffer(), kEngineDirectoryCapacity);
  directory.Adopt();
  size_t cut = directory.size();
  while (cut > 0 && directory.c_str()[cut - 1] != '\\') --cut;
  // A name that does not fit comes back cut, with the full capacity as its length; one that
  // could not be read, or has no backslash, names no directory.
  if (length >= kEngineDirectoryCapacity || cut == 0) {
    directory.Clear();
    gEngine.EngineModulePath.Clear();
    return false;
  }
  gEngine.EngineModulePath.Assign(directory.c_str());
  directory.buffer()[cut] = '\0';
  directory.Adopt();
  return true;
}

const char* EngineFilePath(const char* name) {
  FixedString<kEngineFilePathCapacity>& path = gEngine.engineFilePath;
  if (!path.Assign(gEngine.EngineDirectory.c_str()) || !path.Append(name)) path.Clear();
  return path.c_str();
}

}  // namespace engine
