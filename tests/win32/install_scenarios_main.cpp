// install_scenarios: the Wine half of the whole-installation comparison
// (tests/shared/install_scenario.h). The installer is extracted as the launcher extracts it,
// with this program as its engine, so the program runs as "tarnwick.exe" from the extraction
// directory and its uninstaller copy "tnwu.exe" is this program again. Like the engine's
// entry point, it first offers its command line (the text after the program's name) to the
// uninstaller:
//
//   -u<script>                      the uninstall, as the Uninstall entry starts it
//   install OUT                     the engine's part: start-up's state as start-up sets it,
//                                   then the Completing page's calls; lines appended to OUT
//   phase install DESCRIPTION OUT   starts "<extraction>\tarnwick.exe install OUT", answers
//                                   every message box it shows until it ends, then prints the
//                                   boxes and the dump
//   phase uninstall DESCRIPTION OUT starts the registered "UninstallString" unchanged with
//                                   CreateProcessA, as the system starts it; boxes, dump
//   clean                           removes what an earlier run left outside the folders
//                                   the harness removes itself
//
// Exit codes: 0 done, 1 the started program did not end in time or could not start, 2 usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/engine_state.h"
#include "engine/base/file_copy.h"
#include "engine/install/uninstall_registration.h"
#include "engine/uninstall/uninstaller.h"
#include "platform/platform.h"
#include "tests/shared/install_scenario.h"
#include "tests/win32/hotsync_standin_files.h"

namespace testing_support {

std::vector<std::string> FolderMembers(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) {
      names.push_back(found.cFileName);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

}  // namespace testing_support

namespace {

using testing_support::ShownBox;

constexpr DWORD kPollMs = 20;
// A whole installation takes about a second under Wine; a program still running after this
// is hanging on something nobody answers.
constexpr DWORD kRunLimitMs = 30000;

struct BoxSearch {
  DWORD processId;
  HWND box;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM param) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
  char className[64];
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == search->processId && IsWindowVisible(window) &&
      GetClassNameA(window, className, sizeof className) && std::strcmp(className, "#32770") == 0) {
    search->box = window;
    return FALSE;
  }
  return TRUE;
}

// Reads a message box (its caption, and its text: the static control 0xFFFF) and presses OK.
ShownBox Answer(HWND box) {
  char caption[512] = {};
  char text[1024] = {};
  GetWindowTextA(box, caption, sizeof caption);
  if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextA(label, text, sizeof text);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  return ShownBox{caption, text};
}

// Starts commandLine exactly as given and answers its message boxes until it ends; false
// when it cannot start or does not end within the limit (it is then ended).
bool RunAnsweringBoxes(const std::string& commandLine, std::vector<ShownBox>* boxes) {
  std::vector<char> text(commandLine.begin(), commandLine.end());
  text.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "install_scenarios: cannot start [%s]: error %lu\n", commandLine.c_str(),
                 GetLastError());
    return false;
  }
  CloseHandle(process.hThread);
  DWORD started = GetTickCount();
  HWND answered = nullptr;
  bool ended = false;
  while (!(ended = WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) &&
         GetTickCount() - started < kRunLimitMs) {
    BoxSearch search{process.dwProcessId, nullptr};
    EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    // A box already answered may stay on screen a moment before it closes.
    if (search.box == nullptr || search.box == answered) continue;
    boxes->push_back(Answer(search.box));
    answered = search.box;
  }
  if (!ended) {
    std::fprintf(stderr, "install_scenarios: [%s] still runs after %lu ms\n", commandLine.c_str(),
                 kRunLimitMs);
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  return ended;
}

// The engine's part, in the extracted engine's process.
int Install(const char* outPath) {
  std::FILE* out = std::fopen(outPath, "ab");
  if (out == nullptr) return 2;
  if (engine::FindEngineDirectory() != engine::DirectoryResult::kFound) {
    std::fprintf(out, "install: FindEngineDirectory failed\n");
  } else {
    platform::InitializeCom();
    testing_support::RunCompletingPage(out);
  }
  std::fclose(out);
  return 0;
}

int Phase(const char* step, const char* descriptionPath, const char* outPath) {
  testing_support::PalmDescription description;
  std::string error;
  if (!testing_support::ReadPalmDescription(descriptionPath, &description, &error)) {
    std::fprintf(stderr, "install_scenarios: %s\n", error.c_str());
    return 2;
  }
  std::string command;
  if (std::strcmp(step, "install") == 0) {
    command = std::string(testing_support::kScenarioExtractionDirectory) + "\\tarnwick.exe " +
              step + " " + outPath;
  } else if (std::strcmp(step, "uninstall") == 0) {
    command = testing_support::UninstallCommand();
  } else {
    return 2;
  }
  std::vector<ShownBox> boxes;
  bool ended = RunAnsweringBoxes(command, &boxes);
  std::FILE* out = std::fopen(outPath, "ab");
  if (out == nullptr) return 2;
  testing_support::PrintBoxes(step, boxes, out);
  testing_support::DumpMachine(step, description, standin::HotSyncStarts(description.hotSyncPath),
                               out);
  std::fclose(out);
  return ended ? 0 : 1;
}

// What an earlier run may have left in the Windows folders and the registry, which stay
// between runs: the uninstaller copy, the shared library with its count (back at 0, it
// stays), and an Uninstall entry of a run that stopped.
int Clean() {
  char folder[MAX_PATH];
  GetWindowsDirectoryA(folder, sizeof folder);
  DeleteFileA((std::string(folder) + "\\" + engine::kUninstallerName).c_str());
  GetSystemDirectoryA(folder, sizeof folder);
  std::string library = std::string(folder) + "\\" + testing_support::kScenarioSharedLibrary;
  DeleteFileA(library.c_str());
  HKEY shared;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, engine::kSharedCountKey, 0, KEY_ALL_ACCESS, &shared) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(shared, library.c_str());
    RegCloseKey(shared);
  }
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(engine::kUninstallKey) + "\\" +
                                     testing_support::kScenarioUninstallName)
                                        .c_str());
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  if (engine::RunUninstall(commandLine)) return 0;
  int argc = __argc;
  char** argv = __argv;
  if (argc == 2 && std::strcmp(argv[1], "clean") == 0) return Clean();
  if (argc == 3 && std::strcmp(argv[1], "install") == 0) return Install(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "phase") == 0) return Phase(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: install_scenarios -u<script> | install OUT | "
               "phase install|uninstall DESCRIPTION OUT | clean\n");
  return 2;
}
