// A simulated machine ready for an installation, as the launcher leaves it: Windows with its
// Program Files and Programs folders, its SharedDLLs and Uninstall keys, a Palm Desktop with
// HotSync users, and a package extracted into the engine's directory with the engine state
// pointing at it. Tests install from it and compare what the machine holds before and after.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/shared/install_scenario.h"
#include "tests/shared/users_dat.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// The engine's directory (the extraction directory), ending in a backslash.
inline constexpr char kExtractionDirectory[] = "C:\\WINDOWS\\TEMP\\bks1A2B.TMP\\";
inline constexpr char kEngineProgram[] = "C:\\WINDOWS\\TEMP\\bks1A2B.TMP\\tarnwick.exe";
inline constexpr char kProgramFiles[] = "C:\\Program Files";
inline constexpr char kProgramsFolder[] = "C:\\WINDOWS\\Start Menu\\Programs";
inline constexpr char kUninstaller[] = "C:\\WINDOWS\\tnwu.exe";

// A new simulated Windows that has the engine's string table and wizard dialogs, and the
// engine's, the installation's and the wizard's state as at process start.
void ResetEngineWorld();

// Program Files and Programs (registry values and folders), the SharedDLLs and Uninstall
// keys, Palm Desktop with these users (and its "HotSync Manager" key), and HotSync Manager
// running (the system can start it again).
using PalmUser = PalmUserRecord;
void LayOutMachine(const std::vector<PalmUser>& users = {{42, "Ann", "AnnS"}, {7, "Bo", "BoK"}});

// The Windows part of that: where Windows, its system and temporary folders lie, and the
// Program Files and Programs folders with the registry values that name them, the SharedDLLs
// and Uninstall keys. The defaults are the machine the unit tests use.
struct WindowsLayout {
  std::string windowsFolder = "C:\\WINDOWS";
  std::string systemFolder = "C:\\WINDOWS\\SYSTEM";
  std::string tempFolder = "C:\\WINDOWS\\TEMP\\";
  std::string programFiles = kProgramFiles;
  std::string programs = kProgramsFolder;
};
void LayOutWindows(const WindowsLayout& layout);
// A Wine prefix's folders for a user of this name.
WindowsLayout WineLayout(const std::string& user);

// The package's entries written into the engine's directory under their extraction names
// (entry 0 as tarnwick.exe), and the engine state (its directory, its module path) set as
// start-up sets it. Texts given for entries are project files: written with CR LF line ends.
void ExtractPackage(const std::map<int32_t, Bytes>& entries);
Bytes ProjectText(const std::string& text);

// An installer's entries decoded into directory as the launcher places them (names, bytes,
// attributes, times), and the engine state set as start-up sets it with directory's
// tarnwick.exe the running program. False when the launcher would not extract it whole.
bool ExtractInstaller(const Bytes& installer, const std::string& directory);

// Loads entry 1 and its sub-projects into RootProject with the engine's loader, HotSync users
// into gUserList as start-up reads them; CurrentProject is RootProject. False when either fails.
bool LoadExtractedPackage();
// Frees what LoadExtractedPackage made (the project's lists, the user list).
void ReleaseLoadedPackage();

// The entries of examples/<name> as its manifest lists them (entry 1 its project.ini, entry 0
// an engine stand-in). A file this machine does not have (the Windows build's libraries) gets
// bytes of its own, so the entry still exists.
std::map<int32_t, Bytes> ExampleEntries(const std::string& name);

// What the machine holds: one line per file ("file C:\X size N") and folder ("folder C:\X"),
// per registry key ("HKLM\Key") and per value ("HKLM\Key\name = type:hex"), sorted.
std::vector<std::string> MachineState();

// The log of the design's example installation: Dictionary 1.5 of Example with one System
// file (dict.dll), one Application file with a shortcut (words.txt) and one conduit whose
// Creator is "dict", in the default folders of the simulated Windows.
extern const std::vector<std::string> kDictionaryLog;

// The message boxes shown since the last call, as the person saw them.
std::vector<ShownBox> TakeMessageBoxes();

// As CreateProcessA reads an unquoted command line: the program is the text before the first
// blank, and it gets what follows the blanks after it. The running program becomes that file,
// a fresh process that runs the uninstall; false when the command names no file.
bool StartUninstall(const std::string& command);

// The text of a file, or "<missing>".
std::string FileText(const std::string& path);
// A file's lines, without their CR LF.
std::vector<std::string> FileLines(const std::string& path);

}  // namespace testing_support
