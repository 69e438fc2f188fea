// The real Windows behind COM, the shell's link object and the calls into libraries. A unit
// of its own, so only programs that make shortcuts or call libraries import ole32.
#include <windows.h>
// After windows.h, whose types they use.
#include <objidl.h>
#include <shobjidl.h>

#include "platform/platform.h"

namespace platform {

namespace {

// The identities of the shell's link object and the two interfaces we ask it for; defined
// here so that nothing needs the uuid library.
const CLSID kShellLinkClass = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kShellLinkA = {
    0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct LinkObject {
  IShellLinkA* link;
  IPersistFile* file;
};

LinkObject* ObjectOf(ShellLink link) { return static_cast<LinkObject*>(link); }

}  // namespace

bool InitializeCom() { return SUCCEEDED(CoInitialize(nullptr)); }

void UninitializeCom() { CoUninitialize(); }

ShellLink CreateShellLink() {
  void* link = nullptr;
  if (FAILED(
          CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkA, &link))) {
    return nullptr;
  }
  IShellLinkA* shellLink = static_cast<IShellLinkA*>(link);
  void* file = nullptr;
  if (FAILED(shellLink->QueryInterface(kPersistFile, &file))) {
    shellLink->Release();
    return nullptr;
  }
  LinkObject* object = static_cast<LinkObject*>(AllocateMemory(sizeof(LinkObject)));
  if (object == nullptr) {
    static_cast<IPersistFile*>(file)->Release();
    shellLink->Release();
    return nullptr;
  }
  object->link = shellLink;
  object->file = static_cast<IPersistFile*>(file);
  return object;
}

bool SetShellLinkTarget(ShellLink link, const char* target) {
  return SUCCEEDED(ObjectOf(link)->link->SetPath(target));
}

bool SetShellLinkIcon(ShellLink link, const char* path, int index) {
  return SUCCEEDED(ObjectOf(link)->link->SetIconLocation(path, index));
}

bool SaveShellLink(ShellLink link, const char* path) {
  WCHAR wide[kMaxPath];
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, kMaxPath) == 0) return false;
  return SUCCEEDED(ObjectOf(link)->file->Save(wide, TRUE));
}

void ReleaseShellLink(ShellLink link) {
  if (link == nullptr) return;
  LinkObject* object = ObjectOf(link);
  object->file->Release();
  object->link->Release();
  FreeMemory(object);
}

LibraryCall CallLibraryExport(const char* path, const char* exportName, int32_t* result) {
  HMODULE library = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return LibraryCall::kNotLoaded;
  // Exports such as DllRegisterServer: STDAPI, no arguments, an HRESULT back.
  using Export = HRESULT(WINAPI*)();
  FARPROC address = GetProcAddress(library, exportName);
  if (address == nullptr) {
    FreeLibrary(library);
    return LibraryCall::kNoExport;
  }
  Export call = reinterpret_cast<Export>(reinterpret_cast<void (*)()>(address));
  *result = call();
  FreeLibrary(library);
  return LibraryCall::kCalled;
}

}  // namespace platform
