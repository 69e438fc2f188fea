// The operating system as our modules see it. Two backends implement it: platform/win32
// (the real Windows calls) and platform/sim (a simulated Windows for host tests).
// Texts are single-byte ANSI strings; paths use '\' separators.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// An open file (or other kernel object); kNoHandle when an open failed.
using Handle = void*;
inline constexpr Handle kNoHandle = nullptr;

// A cursor as the system hands it out; only ever given back.
using Cursor = void*;

// A FILETIME: 100-nanosecond intervals since 1601-01-01 00:00 UTC.
using FileTime = uint64_t;

inline constexpr uint32_t kMaxPath = 260;

// ---- files and directories --------------------------------------------------------------

// CreateFileA: write access, no sharing, always create (truncates), normal attributes.
Handle CreateOutputFile(const char* path);
// CreateFileA: read access, sharing read and write, existing file only, normal attributes.
Handle OpenInputFile(const char* path);
// ReadFile: *got receives the count actually read (fewer at the end of the file).
bool ReadBytes(Handle file, void* buffer, uint32_t count, uint32_t* got);
// WriteFile, no overlapped I/O.
bool WriteBytes(Handle file, const void* data, uint32_t count, uint32_t* written);
// SetFilePointer from the beginning of the file.
bool SeekTo(Handle file, uint32_t offset);
// GetFileSize. False for a file of 4 GiB or more: 32 bits cannot hold its size, and every
// file we read addresses its contents with 32-bit offsets.
bool QueryFileSize(Handle file, uint32_t* size);
// SetFileTime through an open handle.
bool SetFileTimes(Handle file, FileTime creation, FileTime lastAccess, FileTime lastWrite);
// CloseHandle.
bool CloseFile(Handle file);
// SetFileAttributesA, by path.
bool SetAttributes(const char* path, uint32_t attributes);
// CreateDirectoryA with default security.
bool MakeDirectory(const char* path);
// DeleteFileA.
bool RemoveFile(const char* path);
// GetTempPathA into a buffer of kMaxPath; the length, 0 on failure.
uint32_t TempFolderPath(char* buffer);
// GetTempFileNameA with unique number 0: creates an empty file "<folder>\<prefix><hex>.TMP"
// and writes its path into a buffer of kMaxPath; the number used, 0 on failure.
uint32_t UniqueTempName(const char* folder, const char* prefix, char* buffer);
// GetModuleFileNameA of the running program into a buffer of capacity; the length (a name
// that does not fit is cut to capacity - 1 and the result is capacity, as the real call does).
uint32_t ModulePath(char* buffer, uint32_t capacity = kMaxPath);

// CreateFileA: read access, no sharing, existing file only (fails while anyone has it open).
Handle OpenInputFileExclusive(const char* path);
// CreateFileA: write access, no sharing, normal attributes, existing file only.
Handle OpenExistingOutputFile(const char* path);
// CreateFileA: write access, no sharing, normal attributes, only when the file is new.
Handle CreateNewOutputFile(const char* path);
// SetFilePointer to the end of the file.
bool SeekToEnd(Handle file);

inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;
inline constexpr uint32_t kAttributeDirectory = 0x10;

// What a directory search (FindFirstFileA + FindClose) reports for one path.
struct FoundFile {
  uint32_t attributes;
  FileTime creationTime;
  FileTime lastAccessTime;
  FileTime lastWriteTime;
};
// FindFirstFileA for path itself (no wild cards expected); false when nothing is found.
bool FindFile(const char* path, FoundFile* found);
// GetFileAttributesA; kInvalidAttributes when the path names nothing.
uint32_t QueryAttributes(const char* path);
// CopyFileA with replacing allowed: content, attributes and times travel with the copy.
bool CopyFileReplacing(const char* source, const char* target);
// RemoveDirectoryA: fails when the folder is not empty or does not exist.
bool RemoveFolder(const char* path);
// GetSystemDirectoryA / GetWindowsDirectoryA into buffer of capacity; the length, or the size
// needed (more than capacity - 1) when it does not fit, 0 on failure.
uint32_t SystemFolderPath(char* buffer, uint32_t capacity);
uint32_t WindowsFolderPath(char* buffer, uint32_t capacity);
// GetFullPathNameA into a buffer of kMaxPath: the path as the file system completes it ('/'
// read as '\', "." and ".." walked, trailing dots and blanks dropped, a path that is not full
// placed below the current directory). The length, 0 on failure or when it does not fit.
uint32_t FullPathName(const char* path, char* buffer);
// GetLongPathNameA into a buffer of kMaxPath: an existing file's path with every short (8.3)
// name in it written long, and otherwise as given (so give it FullPathName's result). The
// length, 0 on failure (also for a file that does not exist) or when it does not fit.
uint32_t LongPathName(const char* path, char* buffer);

// ---- INI files ----------------------------------------------------------------------

// GetPrivateProfileStringA: the value of key in section of the INI file at path, or
// defaultText when the key, the section or the file is absent; cut to capacity - 1
// characters (capacity >= 1). Section and key names match without regard to case; the
// value loses the blanks around it and one pair of enclosing quotes. The characters stored.
uint32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                           char* buffer, uint32_t capacity, const char* path);
// GetPrivateProfileIntA: the number at the start of the key's value, or defaultValue when
// the key is absent.
uint32_t ReadProfileInt(const char* section, const char* key, int32_t defaultValue,
                        const char* path);

// ---- registry ---------------------------------------------------------------------------

// An open key (HKEY). The two roots the engine uses are predefined.
using RegistryKey = void*;
inline RegistryKey const kCurrentUser = reinterpret_cast<RegistryKey>(0x80000001);
inline RegistryKey const kLocalMachine = reinterpret_cast<RegistryKey>(0x80000002);

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegDword = 4;
// Registry error codes the callers look at (the values Windows uses).
inline constexpr int32_t kRegOk = 0;
inline constexpr int32_t kRegNotFound = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr int32_t kRegMoreData = 234;  // ERROR_MORE_DATA

// RegOpenKeyExA with KEY_ALL_ACCESS; false when the key is missing or refuses full access.
bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* key);
// RegCreateKeyExA with KEY_ALL_ACCESS: opens the key, creating it (and missing parents).
bool CreateRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* key);
// RegQueryValueExA: *size holds the buffer's capacity and receives the value's size; *type
// receives its type. The registry's error code: kRegOk, kRegNotFound for a missing value,
// kRegMoreData when the value is larger than the buffer (the buffer's contents are undefined
// then: Wine leaves it alone, Windows may not).
int32_t QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* buffer,
                           uint32_t* size);
// RegSetValueExA: REG_SZ of the text's length + 1 bytes; REG_DWORD of 4 bytes.
bool SetRegistryString(RegistryKey key, const char* name, const char* text);
bool SetRegistryDword(RegistryKey key, const char* name, uint32_t value);
// RegDeleteValueA.
bool DeleteRegistryValue(RegistryKey key, const char* name);
// RegEnumKeyA: the name of the index-th subkey; false when there is none (or it does not fit).
bool EnumerateRegistrySubkey(RegistryKey key, uint32_t index, char* name, uint32_t capacity);
// RegDeleteKeyA of a direct or deeper subkey.
bool DeleteRegistrySubkey(RegistryKey parent, const char* subkey);
// RegCloseKey.
bool CloseRegistryKey(RegistryKey key);

// ---- memory -----------------------------------------------------------------------------

// HeapAlloc on the process heap; nullptr when memory is exhausted.
void* AllocateMemory(size_t size);
void FreeMemory(void* block);

// ---- screen, cursor, messages, programs -------------------------------------------------

struct ScreenSize {
  int width;
  int height;
};
// GetDeviceCaps HORZRES and VERTRES of the whole screen's device context.
ScreenSize QueryScreenSize();
// Copies the top-left width x height block of the module's bitmap resource onto the screen
// at (x, y) with SRCCOPY; no window is involved. False when the bitmap cannot be loaded.
bool CopyBitmapToScreen(int bitmapId, int width, int height, int x, int y);

// LoadCursor(IDC_WAIT) + SetCursor; returns the cursor it replaced.
Cursor ShowWaitCursor();
// SetCursor.
void RestoreCursor(Cursor previous);

// MessageBoxA styles and answers (the values Windows uses).
inline constexpr uint32_t kMbOk = 0x00000000;
inline constexpr uint32_t kMbOkCancel = 0x00000001;
inline constexpr uint32_t kMbYesNo = 0x00000004;
inline constexpr uint32_t kMbIconStop = 0x00000010;  // also the error icon
inline constexpr uint32_t kMbIconQuestion = 0x00000020;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
// MessageBoxA with no owner window; the button pressed.
int ShowMessageBox(const char* text, const char* caption, uint32_t style);

// LoadStringA from the running module; the characters copied, 0 when there is no such string.
uint32_t LoadStringResource(uint32_t id, char* buffer, uint32_t capacity);

// A font (HFONT) and what CreateFontA is asked for.
using Font = void*;
struct FontRequest {
  int height;
  int width;
  int escapement;
  int orientation;
  int weight;
  uint32_t italic;
  uint32_t underline;
  uint32_t strikeOut;
  uint32_t charSet;
  uint32_t outputPrecision;
  uint32_t clipPrecision;
  uint32_t quality;
  uint32_t pitchAndFamily;
  const char* face;
};
// CreateFontA; nullptr on failure.
Font CreateFontFrom(const FontRequest& request);
// GetDC(nullptr) + GetDeviceCaps(LOGPIXELSY) + ReleaseDC: the screen's pixels per inch.
int ScreenPixelsPerInchY();

// A window (HWND) and its rectangle in screen coordinates.
using Window = void*;
struct Rect {
  int left;
  int top;
  int right;
  int bottom;
};
// GetWindowRect of GetDesktopWindow().
bool DesktopRect(Rect* rect);
// GetWindowRect.
bool WindowRect(Window window, Rect* rect);
// SetWindowPos to (x, y) with SWP_NOSIZE | SWP_NOZORDER.
bool MoveWindowTo(Window window, int x, int y);

// ---- COM, shell links and libraries -------------------------------------------------------

// CoInitialize(nullptr) for the calling thread; false when it failed. CoUninitialize.
bool InitializeCom();
void UninitializeCom();

// The shell's link object (IShellLinkA with its IPersistFile); nullptr when CoCreateInstance
// or QueryInterface failed.
using ShellLink = void*;
ShellLink CreateShellLink();
// IShellLinkA::SetPath and SetIconLocation.
bool SetShellLinkTarget(ShellLink link, const char* target);
bool SetShellLinkIcon(ShellLink link, const char* path, int index);
// IPersistFile::Save(remember = TRUE) to path, converted to UTF-16 with the ANSI code page.
bool SaveShellLink(ShellLink link, const char* path);
// Releases both interfaces.
void ReleaseShellLink(ShellLink link);

enum class LibraryCall { kNotLoaded, kNoExport, kCalled };
// LoadLibraryExA(path, LOAD_WITH_ALTERED_SEARCH_PATH), GetProcAddress(exportName), a call of
// the export as a function without arguments returning an HRESULT (*result), FreeLibrary.
LibraryCall CallLibraryExport(const char* path, const char* exportName, int32_t* result);

// ---- other programs: their windows and processes ------------------------------------------

// ShowWindow states, named after the Windows constants whose values they carry.
inline constexpr int kSwShowNormal = 1;  // SW_SHOWNORMAL
inline constexpr int kSwShow = 5;        // SW_SHOW
// WinExec: starts a command line in the caller's current directory; >31 on success.
uint32_t StartProgram(const char* commandLine, int showMode);

// FindWindowA(className, nullptr): the first top-level window of the class, or nullptr.
Window FindTopLevelWindow(const char* className);
// SendMessageTimeoutA(SMTO_NORMAL): sends the message and waits at most timeoutMs for the
// window's reply. False when it did not answer in time or the window is gone.
bool SendMessageTimed(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      uint32_t timeoutMs, intptr_t* reply);
// GetWindowThreadProcessId: the id of the process that owns the window; 0 when it is gone.
uint32_t WindowProcessId(Window window);
// OpenProcess(0x1F0FFF, no inheritance): a handle with all access rights, or kNoHandle.
Handle OpenProcessAllAccess(uint32_t processId);
// WaitForSingleObject on a process handle: true when the process ended within timeoutMs.
bool WaitForProcessEnd(Handle process, uint32_t timeoutMs);
// CloseHandle of a process handle.
bool CloseProcess(Handle process);

// ---- dialogs, controls and the shell's user interface ----------------------------------------

inline constexpr int kSwHide = 0;  // SW_HIDE

// Messages and notifications the engine's dialogs send, receive or post (the Windows values).
inline constexpr uint32_t kWmSetFont = 0x0030;     // WM_SETFONT
inline constexpr uint32_t kWmInitDialog = 0x0110;  // WM_INITDIALOG
inline constexpr uint32_t kWmCommand = 0x0111;     // WM_COMMAND: LOWORD(wParam) id, HIWORD code
inline constexpr uint32_t kLbAddString = 0x0180;   // LB_ADDSTRING
inline constexpr uint32_t kLbSetSel = 0x0185;      // LB_SETSEL (wParam state, lParam index)
inline constexpr uint32_t kLbGetSel = 0x0187;      // LB_GETSEL (wParam index)
inline constexpr uint32_t kLbGetCount = 0x018B;    // LB_GETCOUNT
inline constexpr uint32_t kLbnSelChange = 1;       // LBN_SELCHANGE
inline constexpr uint32_t kPbmSetPos = 0x0402;     // PBM_SETPOS
inline constexpr uint32_t kBffmInitialized = 1;    // BFFM_INITIALIZED
inline constexpr uint32_t kBffmSetSelectionA = 0x0400 + 102;  // BFFM_SETSELECTIONA

// A dialog procedure (DLGPROC): non-zero when it handled the message.
using DialogProc = intptr_t (*)(Window dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// InitCommonControls (comctl32, imported by ordinal 17): registers the progress bar's class.
void InitializeCommonControls();
// DialogBoxParamA with the running module's dialog resource id, owned by owner, run by
// procedure: the code the dialog was ended with, or -1 when it could not be made.
intptr_t RunModalDialog(uint32_t dialogId, Window owner, DialogProc procedure);
// EndDialog.
bool EndModalDialog(Window dialog, intptr_t code);
// GetDlgItem: the control of the dialog with that id, or nullptr.
Window DialogControl(Window dialog, int id);
// EnableWindow; ShowWindow with kSwShow or kSwHide; SetFocus.
void EnableControl(Window control, bool enable);
void ShowControl(Window control, int showMode);
void SetFocusTo(Window control);
// ShowWindow(SW_SHOW) and RedrawWindow(RDW_UPDATENOW | RDW_ALLCHILDREN): the dialog is on the
// screen, painted with all its controls, when this returns. A modal dialog is otherwise shown
// only once its message queue has run empty.
void ShowDialogNow(Window dialog);
// SetDlgItemTextA; SetWindowTextA.
bool SetControlText(Window dialog, int id, const char* text);
bool SetWindowTitle(Window window, const char* text);
// GetWindowTextA into a buffer of capacity (>= 1): the characters copied, cut to capacity - 1.
uint32_t ReadWindowText(Window window, char* buffer, uint32_t capacity);
// SendMessageA to a window of this program (a control or a page); its result.
intptr_t SendToWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// PostMessageA.
bool PostToWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ShellExecuteA(owner, "open", file, no parameters, no directory, SW_SHOWNORMAL): its result
// (above 32 on success).
uintptr_t OpenWithShell(Window owner, const char* file);

// The folder browser (SHBrowseForFolderA): owned by owner, rooted at the desktop, no flags,
// the display name written into displayName (kMaxPath bytes), callback called with data.
// The chosen item's list, or nullptr when the user cancelled.
using ItemList = void*;
using BrowseCallback = int (*)(Window browser, uint32_t message, intptr_t lParam, intptr_t data);
ItemList BrowseForFolder(Window owner, char* displayName, const char* title,
                         BrowseCallback callback, intptr_t data);
// SHGetPathFromIDListA into a buffer of kMaxPath; false when the item has no file-system path.
bool PathFromItemList(ItemList list, char* path);
// SHGetMalloc, IMalloc::Free(list), Release; false (the list not freed) when the shell's
// allocator cannot be had.
bool FreeItemList(ItemList list);

// GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT) and GlobalFree; nullptr when memory is exhausted.
void* AllocateZeroedBlock(size_t size);
void FreeBlock(void* block);

// ---- the program's own top-level window: class, creation, messages, painting ---------------

// A window procedure (WNDPROC): the message's result.
using WindowProc = intptr_t (*)(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Window messages and styles the engine's main window uses (the Windows values).
inline constexpr uint32_t kWmCreate = 0x0001;          // WM_CREATE
inline constexpr uint32_t kWmDestroy = 0x0002;         // WM_DESTROY
inline constexpr uint32_t kWmPaint = 0x000F;           // WM_PAINT
inline constexpr uint32_t kCsVredraw = 0x0001;         // CS_VREDRAW
inline constexpr uint32_t kCsHredraw = 0x0002;         // CS_HREDRAW
inline constexpr uint32_t kWsMaximize = 0x01000000;    // WS_MAXIMIZE
inline constexpr uint32_t kWsThickFrame = 0x00040000;  // WS_THICKFRAME
inline constexpr int kSwShowMaximized = 3;             // SW_SHOWMAXIMIZED

// RegisterClassA: the class name with these class styles and procedure, the running module's
// icon iconId, the arrow cursor, the stock hollow brush as background (nothing is erased before
// painting), no menu, no extra class or window bytes. False when the class cannot be registered.
bool RegisterWindowClass(const char* className, uint32_t classStyle, uint32_t iconId,
                         WindowProc procedure);
// CreateWindowExA: no extended styles, default position and size, no parent, menu or creation
// data; the class's procedure gets its creation message before this returns. nullptr on failure.
Window CreateMainWindow(const char* className, const char* title, uint32_t style);
// ShowWindow; UpdateWindow; InvalidateRect of the whole client area.
void ShowMainWindow(Window window, int showMode);
void UpdateMainWindow(Window window);
void InvalidateMainWindow(Window window, bool erase);
// PostMessageA to a window made by CreateMainWindow, for the program's message loop.
bool PostToMainWindow(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// GetMessageA, TranslateMessage and DispatchMessageA until the quit message: its exit code.
int RunMessageLoop();
// PostQuitMessage.
void PostQuit(int exitCode);
// DefWindowProcA.
intptr_t DefaultWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A device context (HDC), a GDI object (brush or font), and a colour as RGB(r, g, b) makes it.
using DeviceContext = void*;
using GdiObject = void*;
constexpr uint32_t Colour(uint8_t red, uint8_t green, uint8_t blue) {
  return red | (green << 8) | (static_cast<uint32_t>(blue) << 16);
}
// What BeginPaint hands out and EndPaint takes back (room for a PAINTSTRUCT).
struct Painting {
  DeviceContext context;
  alignas(8) unsigned char system[72];
};
// BeginPaint: the context to paint the window's invalid area with; EndPaint.
DeviceContext BeginPainting(Window window, Painting* painting);
void EndPainting(Window window, Painting* painting);
// GetClientRect.
bool ClientRect(Window window, Rect* rect);
// CreateSolidBrush; nullptr on failure. SelectObject: the object it replaced. DeleteObject.
GdiObject CreateSolidColourBrush(uint32_t colour);
GdiObject SelectIntoContext(DeviceContext context, GdiObject object);
void DeleteGdiObject(GdiObject object);
// Rectangle with the context's pen and brush.
void DrawRectangle(DeviceContext context, const Rect& rect);
// SetBkMode(TRANSPARENT); SetTextColor.
void SetTransparentBackground(DeviceContext context);
void SetTextColour(DeviceContext context, uint32_t colour);
// DrawTextA of the whole text into rect with the format flags (0: left, top, one line as is).
void DrawTextInto(DeviceContext context, const char* text, const Rect& rect, uint32_t format);

}  // namespace platform
