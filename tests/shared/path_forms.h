// Spellings of a path and the file each names, as the file system completes them. The simulated
// Windows' tests and the conformance program under Wine walk the same table, so the two
// cannot drift apart: every spelling is taken relative to one folder, which is also the
// current directory.
#pragma once

namespace path_forms {

struct PathForm {
  const char* label;
  bool belowFolder;      // the spelling follows the folder's path; otherwise it stands alone
  const char* spelling;  // the same file, spelled another way
  const char* names;     // where it lies, below the folder
};

inline constexpr PathForm kPathForms[] = {
    {"forward slashes", true, "/sub/f.txt", "sub\\f.txt"},
    {"a dot folder", true, "\\sub\\.\\f.txt", "sub\\f.txt"},
    {"a dot-dot folder", true, "\\sub\\gone\\..\\f.txt", "sub\\f.txt"},
    {"a dot-dot above the folder and back", true, "\\..\\PathForms\\sub\\f.txt", "sub\\f.txt"},
    {"trailing dots", true, "\\sub\\f.txt..", "sub\\f.txt"},
    {"trailing blanks", true, "\\sub\\f.txt  ", "sub\\f.txt"},
    {"trailing dot and blank", true, "\\sub\\f.txt .", "sub\\f.txt"},
    {"a folder's trailing dot", true, "\\sub.\\f.txt", "sub\\f.txt"},
    {"relative to the current directory", false, "sub\\f.txt", "sub\\f.txt"},
    {"relative with a dot-dot", false, "sub\\..\\sub\\f.txt", "sub\\f.txt"},
};

// The folder's own name: the table's dot-dot case climbs out of it and back in.
inline constexpr char kFolderName[] = "PathForms";

}  // namespace path_forms
