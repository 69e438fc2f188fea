// The engine's process from its command line to its exit code: the uninstaller when the line
// asks for it, otherwise start-up, the backdrop with the wizard, and the exit path.
#pragma once

namespace engine {

// Exit codes. Nobody waits for the engine (the launcher starts it and ends), so they are for
// whoever looks: 0 after a wizard run, an uninstall, or COM refusing to start (as before); -1
// when the engine's own file name could not be read; 1 when start-up failed after its message
// (a project that does not load, no usable Palm Desktop, the Application files not laid out,
// the backdrop that could not be registered or made).
inline constexpr int kExitDone = 0;
inline constexpr int kExitNameUnreadable = -1;
inline constexpr int kExitStartUpFailed = 1;

// The whole run of the engine for the command line that follows the program's name.
int EngineMain(const char* commandLine);

}  // namespace engine
