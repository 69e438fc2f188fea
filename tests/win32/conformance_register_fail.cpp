// A self-registering test library whose registration fails with E_FAIL after leaving its
// marker file, so a result of 0 is known to come from the entry point's answer.
#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" __declspec(dllimport) void ConformanceDropMarker(HMODULE caller);

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
  ConformanceDropMarker(reinterpret_cast<HMODULE>(&__ImageBase));
  return E_FAIL;
}
