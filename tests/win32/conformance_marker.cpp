// A library the conformance program's registering test libraries import: it sits in their
// folder only, so they load when the loader looks for dependencies in the folder of the
// library being loaded (LOAD_WITH_ALTERED_SEARCH_PATH) and not from the program's own folder.
#include <windows.h>

extern "C" {

// Creates "<temporary folder>\<the caller's file name>.called", proving its entry point ran.
// The temporary folder, not the caller's: the build tree need not be writable.
__declspec(dllexport) void ConformanceDropMarker(HMODULE caller) {
  char module[MAX_PATH];
  DWORD length = GetModuleFileNameA(caller, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const char* name = module;
  for (const char* c = module; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  char path[2 * MAX_PATH + 8];
  DWORD folder = GetTempPathA(MAX_PATH, path);
  if (folder == 0 || folder >= MAX_PATH) return;
  lstrcpyA(path + folder, name);
  lstrcatA(path, ".called");
  HANDLE marker =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

}  // extern "C"
