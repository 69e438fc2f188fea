// A self-registering test library whose registration succeeds; it leaves a marker file so
// the conformance program sees that the entry point really ran.
#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" __declspec(dllimport) void ConformanceDropMarker(HMODULE caller);

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
  ConformanceDropMarker(reinterpret_cast<HMODULE>(&__ImageBase));
  return S_OK;
}
