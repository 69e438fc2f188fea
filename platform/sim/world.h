// A simulated Windows for host tests: files and directories, the temporary folder, the
// screen, cursors, message boxes, the registry and other programs (platform/sim/programs.h),
// with a fault that can be injected into any call and an account of every handle and
// allocation still open.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/dialogs.h"
#include "platform/sim/profile_text.h"
#include "platform/sim/programs.h"
#include "platform/sim/registry.h"
#include "platform/sim/window_system.h"

namespace sim {

// Every operation of the platform interface that can be made to fail.
enum class Op : int {
  kCreateOutputFile,
  kOpenInputFile,
  kReadBytes,
  kWriteBytes,
  kSeekTo,
  kQueryFileSize,
  kSetFileTimes,
  kCloseFile,
  kSetAttributes,
  kMakeDirectory,
  kRemoveFile,
  kTempFolderPath,
  kUniqueTempName,
  kModulePath,
  kAllocateMemory,
  kCopyBitmapToScreen,
  kReadProfileString,
  kReadProfileInt,
  kOpenInputFileExclusive,
  kOpenExistingOutputFile,
  kCreateNewOutputFile,
  kSeekToEnd,
  kFindFile,
  kQueryAttributes,
  kCopyFile,
  kRemoveFolder,
  kSystemFolderPath,
  kWindowsFolderPath,
  kFullPathName,
  kLongPathName,
  kOpenRegistryKey,  // fault paths of registry calls: "HKEY_CURRENT_USER\A\B"
  kCreateRegistryKey,
  kQueryRegistryValue,
  kSetRegistryValue,
  kDeleteRegistryValue,
  kEnumerateRegistrySubkey,
  kDeleteRegistrySubkey,
  kLoadStringResource,
  kCreateFont,
  kWindowRect,
  kMoveWindow,
  kInitializeCom,
  kCreateShellLink,
  kSetShellLinkTarget,
  kSetShellLinkIcon,
  kSaveShellLink,  // fault path: the link file's
  // Other programs. Fault paths: the command line for StartProgram, the window's class for
  // the window calls, the program file of the process for the process calls.
  kStartProgram,
  kFindTopLevelWindow,
  kSendMessage,
  kWindowProcessId,
  kOpenProcess,
  kWaitForProcessEnd,
  kCloseProcess,
  // Dialogs, controls and the shell's user interface. Fault path: the file for OpenWithShell.
  kRunModalDialog,
  kEndModalDialog,
  kDialogControl,
  kSetControlText,
  kSetWindowTitle,
  kReadWindowText,
  kSendToWindow,
  kPostToWindow,
  kOpenWithShell,
  kBrowseForFolder,
  kPathFromItemList,
  kFreeItemList,
  kAllocateZeroedBlock,
  // The program's own window. Fault path: the class name for the class and window calls.
  kRegisterWindowClass,
  kCreateMainWindow,
  kCreateBrush,
  kCount
};
const char* OpName(Op op);

inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrNormal = 0x80;

struct FileRecord {
  std::string path;  // as first created: the case is kept
  bool directory = false;
  uint32_t attributes = kAttrArchive;
  platform::FileTime creationTime = 0;
  platform::FileTime lastAccessTime = 0;
  platform::FileTime lastWriteTime = 0;
  std::vector<uint8_t> data;
  bool heldOpenByOtherProgram = false;  // opened elsewhere without sharing
  uint32_t readLimit = UINT32_MAX;      // at most this many bytes per read (a short read)
  // The size query counts this many bytes more than data holds: a file larger than a test
  // can keep in memory. Reads still end with data.
  uint64_t sizeBeyondData = 0;
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  uint32_t style;
  void* owner;  // always null for the platform's boxes
};

struct SplashCopy {
  int bitmapId;
  int sourceX, sourceY, width, height;  // the block taken from the bitmap
  int x, y;                             // where it lands on the screen
};

struct CreatedFont {
  platform::FontRequest request;  // face points into faceName
  std::string faceName;
};

// What a shell link object holds while the program sets it up, and what its saved file
// holds (ReadShellLinkFile gives that back).
struct ShellLinkFields {
  std::string target;
  std::string iconPath;
  int iconIndex = 0;
};

// A library that can be loaded, and what its registration export answers.
struct ScriptedLibrary {
  bool hasRegisterExport = true;
  int32_t registerResult = 0;  // S_OK
  int calls = 0;               // how often the export was called
};

// A command line the program asked the system to start, and what the start gave.
struct StartedProgram {
  std::string commandLine;
  int showMode;
  std::string currentDirectory;
  uint32_t result;  // as WinExec's: above 31 when started
};

// The cursors the simulation hands out.
inline const platform::Cursor kArrowCursor = reinterpret_cast<platform::Cursor>(0xA1);
inline const platform::Cursor kWaitCursor = reinterpret_cast<platform::Cursor>(0xA2);

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the file system: drive letters, '\' separators, names compared without case ----
  void AddDrive(char letter);
  bool AddDirectory(const std::string& path);  // and any missing parents
  bool AddFile(const std::string& path, std::vector<uint8_t> data,
               uint32_t attributes = kAttrArchive);
  FileRecord* Find(const std::string& path);
  bool Erase(const std::string& path);
  const FileRecord* Find(const std::string& path) const;
  bool Exists(const std::string& path) const { return Find(path) != nullptr; }
  // A directory, or the root of a drive the world has.
  bool IsDirectory(const std::string& path) const;
  // Paths of the direct members of a directory, in name order.
  std::vector<std::string> List(const std::string& directory) const;
  // How the file system completes a path, as GetFullPathName does: '/' reads as '\', runs of
  // separators as one, "." and ".." are walked, trailing dots and blanks go as Windows drops
  // them, and a path that is not full lies below the current directory (or the current
  // drive's root). An empty path stays empty: it names nothing. Records keep their path so.
  static std::string Normal(const std::string& path);
  // The same in upper case: names compare without case.
  static std::string Key(const std::string& path);
  static std::string Parent(const std::string& path);
  // The INI file of that key parsed, once until any file may have changed: one was added or
  // erased, or handed out to be changed (the non-const Find). A test that changes a file
  // through a record it found before a profile read finds it again first.
  const Profile& ParsedProfile(const std::string& key, const FileRecord& file);

  // ---- settings a test may change before a run ----
  std::string tempFolder = "C:\\WINDOWS\\TEMP\\";
  std::string modulePath = "C:\\DOWNLOADS\\SETUP.EXE";
  std::string currentDirectory = "C:\\DOWNLOADS";
  uint32_t nextTempNumber = 0x1A2B;  // the unique number the next temp name tries first
  platform::ScreenSize screen{1024, 768};
  platform::FileTime clock = 0x01D0000000000000;  // the time new files get
  // Answers for message boxes shown outside a dialog script (a script's Answer comes first);
  // empty: a box answers IDOK, or, while a dialog runs, the script must answer it.
  std::deque<int> messageBoxAnswers;
  std::string windowsFolder = "C:\\WINDOWS";
  std::string systemFolder = "C:\\WINDOWS\\SYSTEM";
  std::map<uint32_t, std::string> strings;  // the running module's string table
  int pixelsPerInchY = 96;
  std::map<platform::Window, platform::Rect> windows;  // top-level windows and where they are
  std::map<std::string, ScriptedLibrary> libraries;    // by Key() of their full path

  // ---- what the program did ----
  std::vector<MessageBoxRecord> messageBoxes;
  std::vector<SplashCopy> splashCopies;
  std::vector<StartedProgram> startedPrograms;
  std::vector<platform::Cursor> cursorsShown;  // every cursor made current, in order
  platform::Cursor currentCursor = kArrowCursor;
  std::vector<CreatedFont> fonts;
  int comInitializations = 0;                       // CoInitialize calls not yet undone
  std::map<uintptr_t, ShellLinkFields> shellLinks;  // live link objects
  uintptr_t nextShellLink = 0x5000;

  // A link file saved by the platform: false when path holds none.
  bool ReadShellLinkFile(const std::string& path, ShellLinkFields* link) const;
  static std::vector<uint8_t> ShellLinkFileBytes(const ShellLinkFields& link);

  // ---- the registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE ----
  Registry registry;

  // ---- the running module's dialogs and the person who uses them ----
  Dialogs dialogs;

  // ---- the program's own top-level window, its message loop and painting ----
  MainWindows mainWindows;

  // ---- other programs: their files, processes and windows ----
  Programs programs;
  // Lays a program file at path and lets StartProgram start it as the script says.
  bool AddProgram(const std::string& path, ProgramScript script);

  // ---- faults ----
  // The nth call of op (1-based, counted since the world was made) fails.
  void FailCall(Op op, int nth);
  // The nth call of any operation, counting all of them together, fails.
  void FailCallOfAny(int nth) { failingCallOfAny_ = nth; }
  // Every call of op on this path fails (for handle calls, the path of the handle's file).
  void FailOnPath(Op op, const std::string& path);
  int CallCount(Op op) const { return callCounts_[static_cast<int>(op)]; }
  // Counts the call and says whether it is to fail.
  bool Fails(Op op, const std::string& path = std::string());

  // ---- accounting ----
  // An open file, or an open process (processId not 0; key "process <id>").
  struct OpenFile {
    std::string key;
    uint32_t position = 0;
    bool canRead = false;
    bool canWrite = false;
    bool sharesRead = false;
    bool sharesWrite = false;
    uint32_t processId = 0;
  };
  platform::Handle Open(const std::string& key, const OpenFile& how);
  OpenFile* Handle(platform::Handle handle);
  bool Close(platform::Handle handle);
  size_t OpenHandleCount() const { return handles_.size(); }
  std::vector<std::string> OpenHandlePaths() const;
  std::vector<OpenFile> OpenFilesOf(const std::string& key) const;
  bool IsOpen(const std::string& key) const { return !OpenFilesOf(key).empty(); }

  void* Allocate(size_t size);
  bool Release(void* block);
  size_t LiveAllocationCount() const { return allocations_.size(); }
  size_t LargestAllocation() const { return largestAllocation_; }

 private:
  std::set<char> drives_;
  std::map<std::string, FileRecord> files_;        // by Key()
  std::map<std::string, Profile> parsedProfiles_;  // by Key()
  std::map<uintptr_t, OpenFile> handles_;
  uintptr_t nextHandle_ = 0x100;
  std::set<void*> allocations_;
  size_t largestAllocation_ = 0;
  int callCounts_[static_cast<int>(Op::kCount)] = {};
  int callCountOfAny_ = 0;
  int failingCallOfAny_ = 0;
  std::multimap<int, int> failingCalls_;  // op -> nth
  std::set<std::pair<int, std::string>> failingPaths_;
};

// Copies text into a caller's buffer of capacity (>= 1) as the A functions do: cut to
// capacity - 1 characters and terminated. The characters copied.
uint32_t CopyText(const std::string& text, char* buffer, uint32_t capacity);

// The world every platform call acts on; Reset() makes a new one (every test starts so).
World& TheWorld();
void Reset();

}  // namespace sim
