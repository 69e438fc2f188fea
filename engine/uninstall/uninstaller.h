// The engine's uninstall mode: started with "-u" and the path of an installation's script
// (the copy of its log in the application folder), it undoes the script's lines from the last
// to the first and ends with one message.
//
// A run stopped by an error (Cancel while Palm Desktop is open, an Uninstall entry that cannot
// be removed, a line it cannot read) leaves the script in place, holding the lines it has not
// undone yet, so running the same command again finishes the job; a run that gets through
// deletes the script and then the folders the script alone kept standing.
#pragma once

namespace engine {

inline constexpr const char kScriptMissingText[] = "The specified uninstall script does not exist";
inline constexpr const char kUninstallFailedText[] = "Error during uninstall";
inline constexpr const char kUninstalledText[] = "The application was uninstalled successfully";
inline constexpr const char kErrorCaption[] = "Error";

// 0 when the command line is no uninstall request (the engine then starts its wizard): one
// must begin with "-u" (lower case) and name a script, the whole rest of the line, blanks and
// quotes included. 1 when it is, whatever the outcome.
int RunUninstall(const char* commandLine);

// A message box without owner: caption "Error", the stop icon, an OK button.
void ShowErrorBox(const char* text);

}  // namespace engine
