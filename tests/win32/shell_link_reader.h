// Reads a saved shell link back with the shell's own link object, as Explorer would: for the
// Windows test programs that check the shortcuts the engine makes.
#pragma once
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

struct LinkReadBack {
  bool loaded = false;
  char path[MAX_PATH] = {};
  char icon[MAX_PATH] = {};
  int iconIndex = -1;
};

// COM must be initialised on the calling thread.
inline LinkReadBack ReadShellLink(const char* linkPath) {
  LinkReadBack back;
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    return back;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, linkPath, -1, wide, MAX_PATH);
    if (SUCCEEDED(file->Load(wide, STGM_READ))) {
      back.loaded = true;
      link->GetPath(back.path, MAX_PATH, nullptr, SLGP_RAWPATH);
      link->GetIconLocation(back.icon, MAX_PATH, &back.iconIndex);
    }
    file->Release();
  }
  link->Release();
  return back;
}
