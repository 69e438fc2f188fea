// The real Windows behind the shell's user interface: the "open" verb and the folder browser
// with its item lists. A unit of its own, so only programs that use them import shell32.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include "platform/platform.h"

namespace platform {

namespace {

// The browser calls back with the system's calling convention; the caller's callback and data
// ride in the browser's own parameter.
struct BrowseContext {
  BrowseCallback callback;
  intptr_t data;
};

int CALLBACK BrowseThunk(HWND browser, UINT message, LPARAM lParam, LPARAM context) {
  const BrowseContext* browse = reinterpret_cast<const BrowseContext*>(context);
  return browse->callback(browser, message, lParam, browse->data);
}

}  // namespace

uintptr_t OpenWithShell(Window owner, const char* file) {
  return reinterpret_cast<uintptr_t>(
      ShellExecuteA(static_cast<HWND>(owner), "open", file, nullptr, nullptr, SW_SHOWNORMAL));
}

ItemList BrowseForFolder(Window owner, char* displayName, const char* title,
                         BrowseCallback callback, intptr_t data) {
  BrowseContext context{callback, data};
  BROWSEINFOA info{};
  info.hwndOwner = static_cast<HWND>(owner);
  info.pszDisplayName = displayName;
  info.lpszTitle = title;
  info.lpfn = callback != nullptr ? BrowseThunk : nullptr;
  info.lParam = reinterpret_cast<LPARAM>(&context);
  return SHBrowseForFolderA(&info);
}

bool PathFromItemList(ItemList list, char* path) {
  return SHGetPathFromIDListA(static_cast<LPCITEMIDLIST>(list), path) != 0;
}

bool FreeItemList(ItemList list) {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator))) return false;
  allocator->Free(list);
  allocator->Release();
  return true;
}

}  // namespace platform
