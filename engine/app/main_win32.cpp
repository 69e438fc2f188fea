// WinMain of the installation engine: the module handle is the running program's, which the
// platform finds by itself; the show mode is not used (the backdrop is always maximised).
#include "engine/app/engine_main.h"

extern "C" int __stdcall WinMain(struct HINSTANCE__*, struct HINSTANCE__*, char* commandLine, int) {
  return engine::EngineMain(commandLine);
}
