// Conformance of the real platform backend under Wine: calls our own platform functions (and
// the engine's message and self-registration helpers) the way the engine does, and checks
// each answer the simulated Windows of the host tests gives the same way. Where a result has
// to be confirmed independently (a value's stored type, a saved shell link, a message box on
// the screen) it is read back with the Windows API itself.
//
//   conformance [--root]
//
// --root  Wine runs as the Unix superuser, whom a read-only file does not stop: the check
//         that a read-only target refuses a copy is skipped then.
//
// Prints one "ok", "FAIL" or "skip" line per check and "N passed, M failed" last (with
// ", K skipped" when any were); exit code 0 only when no check failed. Works in a registry key
// under HKEY_CURRENT_USER\Software and a folder under the temporary folder, both removed at the
// end; the test libraries and the test program it starts are in the folder "conformance" beside
// the program.
#include <windows.h>
// After windows.h, whose types they use.
#include <objbase.h>
#include <shlobj.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/engine_ui.h"
#include "engine/base/file_copy.h"
#include "engine/base/messages.h"
#include "platform/platform.h"
#include "tests/shared/path_forms.h"
#include "tests/win32/shell_link_reader.h"

namespace {

using platform::FileTime;
using platform::FoundFile;
using platform::Handle;
using platform::kNoHandle;
using platform::RegistryKey;

int passed = 0;
int failed = 0;
int skipped = 0;
bool runAsRoot = false;

// The format attribute is a GCC and Clang extension; it has the compiler check each call's
// arguments against the format string, as it does for printf. The format is argument 1 and the
// variable arguments start at argument 2.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf cuts text longer than 2047 characters and still terminates it, so a returned string
  // never exceeds 2047 characters. The callers' labels and details are far shorter.
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// One check: its label, and on failure what was seen instead.
bool Check(bool ok, const std::string& label, const std::string& detail = std::string()) {
  // Prints and counts in one place, and hands ok back so that a caller can write if (!Check(...))
  // return; to stop a group whose setup failed. The checks after that point are then neither run
  // nor counted.
  if (ok) {
    ++passed;
    std::printf("ok   - %s\n", label.c_str());
  } else {
    ++failed;
    std::printf("FAIL - %s\n", label.c_str());
    // The detail line is printed only on failure, indented under the label; an empty detail adds
    // no line.
    if (!detail.empty()) std::printf("       %s\n", detail.c_str());
  }
  // The flush after every line keeps output visible even when stdout is a pipe. A run that hangs
  // in a message box or a process wait still shows which checks finished.
  std::fflush(stdout);
  return ok;
}

// A skipped check changes neither passed nor failed, so it can never change the exit code. Main
// prints the skipped count only when it is not zero.
void Skip(const std::string& label, const std::string& reason) {
  ++skipped;
  std::printf("skip - %s (%s)\n", label.c_str(), reason.c_str());
  std::fflush(stdout);
}

// The cast to unsigned long long matches %llX whether uint64_t is unsigned long or unsigned long
// long. Digits are upper case and unpadded: Hex(0x21) gives "0x21".
std::string Hex(uint64_t value) { return Format("0x%llX", static_cast<unsigned long long>(value)); }

// How many of the first count bytes differ from fill.
unsigned Touched(const unsigned char* bytes, size_t count, unsigned char fill) {
  // Callers first fill the buffer with a pattern byte (0xCC or 0x55), so a result of 0 means the
  // call wrote nothing. A byte rewritten with the fill value itself would go uncounted.
  unsigned touched = 0;
  // The comparison yields a bool, which adds 1 for each differing byte.
  for (size_t i = 0; i < count; ++i) touched += bytes[i] != fill;
  return touched;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // {"a", "b"} gives "a, b". An empty list gives an empty string, which the detail lines print as
  // nothing after "have: ".
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// ---- the registry -------------------------------------------------------------------------

constexpr char kScratchKey[] = "Software\\TarnwickConformance";

std::string ScratchKeyPath(const char* below) {
  // No backslash is added for an empty name, so "" gives the scratch key itself and never a path
  // with a trailing backslash. "Deep\\Er" gives the scratch key, a backslash, then "Deep\\Er".
  return std::string(kScratchKey) + (*below ? "\\" : "") + below;
}

bool KeyExists(const char* below) {
  // Reads with RegOpenKeyExA directly, not through the platform functions under test, so a key's
  // presence is confirmed independently of them. The handle is closed at once.
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ScratchKeyPath(below).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// One value for CheckValueRoundTrip. isString chooses whether text (REG_SZ) or number (REG_DWORD)
// is written; the other member is ignored.
struct ValueCase {
  const char* name;
  bool isString;
  const char* text;
  uint32_t number;
};

void CheckValueRoundTrip(RegistryKey key, const ValueCase& value) {
  std::string label =
      Format("registry: %s value \"%s\"", value.isString ? "REG_SZ" : "REG_DWORD", value.name);
  bool set = value.isString ? platform::SetRegistryString(key, value.name, value.text)
                            : platform::SetRegistryDword(key, value.name, value.number);
  // When setting fails, the two read checks that follow are neither run nor counted.
  if (!Check(set, label + " is set")) return;
  uint32_t wantType = value.isString ? platform::kRegSz : platform::kRegDword;
  // A REG_SZ's stored size counts its terminator, so a 12-character text is stored as 13 bytes and
  // "" as 1 byte. A REG_DWORD is always 4 bytes.
  uint32_t wantSize = value.isString ? static_cast<uint32_t>(std::strlen(value.text) + 1) : 4;

  // What the registry itself holds: the type and size written must be exactly these.
  DWORD rawType = 0, rawSize = 0;
  // A null data pointer asks RegQueryValueExA only for the type and the size. The value's bytes
  // are left to the platform read below.
  LONG raw =
      RegQueryValueExA(static_cast<HKEY>(key), value.name, nullptr, &rawType, nullptr, &rawSize);
  Check(raw == ERROR_SUCCESS && rawType == wantType && rawSize == wantSize,
        label + Format(" is stored with type %u and %u bytes", wantType, wantSize),
        Format("RegQueryValueExA: %ld, type %lu, %lu bytes", raw,
               static_cast<unsigned long>(rawType), static_cast<unsigned long>(rawSize)));

  // The buffer is larger than the 260 bytes offered, so the byte just past the value,
  // buffer[wantSize], can be checked. It must still hold 0xCC.
  unsigned char buffer[300];
  std::memset(buffer, 0xCC, sizeof buffer);
  // size goes in as the capacity and comes back as the bytes the value holds. 260 is enough for
  // every case, so each one takes the success path.
  uint32_t type = 0, size = 260;
  int32_t status = platform::QueryRegistryValue(key, value.name, &type, buffer, &size);
  // For a string the comparison includes the terminator, since wantSize counts it. For a number it
  // compares the four bytes of number in the machine's own byte order.
  bool same = value.isString ? std::memcmp(buffer, value.text, wantSize) == 0
                             : std::memcmp(buffer, &value.number, 4) == 0;
  Check(status == platform::kRegOk && type == wantType && size == wantSize && same &&
            buffer[wantSize] == 0xCC,
        label + " reads back with its type, size and bytes, and nothing after them",
        Format("status %d, type %u, size %u, bytes %s, byte after %s", status, type, size,
               same ? "same" : "differ", buffer[wantSize] == 0xCC ? "untouched" : "written"));
}

// A value larger than the buffer: kRegMoreData, its type and the size needed, and nothing
// copied (the engine's readers rely on the buffer keeping what it had).
void CheckValueTooLarge(RegistryKey key, const char* name, uint32_t capacity, uint32_t wantType,
                        uint32_t needed) {
  // Every capacity given here is at most 12, yet Touched scans all 64 bytes. A write anywhere,
  // even past the capacity, therefore fails the check.
  unsigned char buffer[64];
  std::memset(buffer, 0xCC, sizeof buffer);
  // size starts as the capacity and must come back as the number of bytes needed. The type must
  // come back as well, though nothing is copied.
  uint32_t type = 0, size = capacity;
  int32_t status = platform::QueryRegistryValue(key, name, &type, buffer, &size);
  unsigned touched = Touched(buffer, sizeof buffer, 0xCC);
  Check(status == platform::kRegMoreData && type == wantType && size == needed && touched == 0,
        Format("registry: \"%s\" (%u bytes) into %u bytes gives kRegMoreData, type %u, size %u "
               "and an untouched buffer",
               name, needed, capacity, wantType, needed),
        Format("status %d, type %u, size %u, %u bytes written", status, type, size, touched));
}

void CheckValues(RegistryKey scratch) {
  // The cases run in an order they depend on. "Text" is given another type only after the round
  // trips and the too-large reads, and "Number" is deleted only after the reopen check has read
  // it.
  RegistryKey values = nullptr;
  if (!Check(platform::CreateRegistryKey(scratch, "Values", &values),
             "registry: CreateRegistryKey below an open key")) {
    return;
  }
  // Includes the edge cases of an empty string, stored as its terminator alone (1 byte), and a
  // DWORD of zero, whose stored bytes are all zero.
  const ValueCase cases[] = {
      {"Text", true, "Palm Desktop", 0},
      {"Empty", true, "", 0},
      {"Number", false, nullptr, 0x12345678u},
      {"Zero", false, nullptr, 0},
  };
  for (const ValueCase& value : cases) CheckValueRoundTrip(values, value);

  // "Text" needs 13 bytes: 12 characters and the terminator. A capacity of 5 is well short.
  CheckValueTooLarge(values, "Text", 5, platform::kRegSz, 13);
  CheckValueTooLarge(values, "Text", 12, platform::kRegSz, 13);  // all but the terminator
  // A DWORD offered only 3 of its 4 bytes.
  CheckValueTooLarge(values, "Number", 3, platform::kRegDword, 4);
  // Even a capacity of 0 must report the 1 byte the empty string needs.
  CheckValueTooLarge(values, "Empty", 0, platform::kRegSz, 1);

  // Opening the existing key again sees the same values.
  RegistryKey again = nullptr;
  // A size of 4 holds the DWORD exactly.
  uint32_t type = 0, number = 0, size = 4;
  // CreateRegistryKey on an existing name must open the key rather than fail or empty it.
  bool reopened = platform::CreateRegistryKey(scratch, "Values", &again);
  // -1 serves only as a marker in the detail line when the key did not open.
  int32_t status =
      reopened ? platform::QueryRegistryValue(again, "Number", &type, &number, &size) : -1;
  Check(reopened && status == platform::kRegOk && number == 0x12345678u,
        "registry: CreateRegistryKey of an existing key opens it with its values",
        Format("opened %d, status %d, value %s", reopened, status, Hex(number).c_str()));
  if (reopened) platform::CloseRegistryKey(again);

  char buffer[16];
  size = sizeof buffer;
  status = platform::QueryRegistryValue(values, "Missing", &type, buffer, &size);
  Check(status == platform::kRegNotFound, "registry: a missing value gives kRegNotFound",
        Format("status %d", status));

  // A value set again with another type takes the new type and size.
  size = sizeof buffer;
  // Writing a DWORD under the name of the string replaces it. After this "Text" no longer holds
  // the string used above.
  bool retyped = platform::SetRegistryDword(values, "Text", 7);
  status = platform::QueryRegistryValue(values, "Text", &type, buffer, &size);
  Check(retyped && status == platform::kRegOk && type == platform::kRegDword && size == 4,
        "registry: a REG_SZ set again as REG_DWORD is a REG_DWORD of 4 bytes",
        Format("status %d, type %u, size %u", status, type, size));

  // Deleting twice: the first deletion must make the value unreadable, and the second, of a value
  // now missing, must fail.
  bool removed = platform::DeleteRegistryValue(values, "Number");
  size = sizeof buffer;
  status = platform::QueryRegistryValue(values, "Number", &type, buffer, &size);
  Check(removed && status == platform::kRegNotFound,
        "registry: DeleteRegistryValue removes the value", Format("status %d", status));
  Check(!platform::DeleteRegistryValue(values, "Number"),
        "registry: DeleteRegistryValue of a missing value fails");
  // Closing succeeds only once; the key is not used after this.
  Check(platform::CloseRegistryKey(values), "registry: CloseRegistryKey of an open key");
}

void CheckEnumeration(RegistryKey scratch) {
  // Case-insensitive sorting is checked against names that differ only in case or by a suffix.
  // "alpha2" follows "Alpha" because "alpha" is its prefix.
  RegistryKey order = nullptr;
  if (!Check(platform::CreateRegistryKey(scratch, "Order", &order), "registry: create Order")) {
    return;
  }
  // Created in a scrambled order, in mixed case. They come back sorted without regard to case,
  // each with its own case; the names are compared lower-cased, so "_" (between the upper and
  // the lower case letters) sorts before every letter.
  const char* const created[] = {"delta", "Alpha", "charlie", "_under", "Bravo", "ECHO", "alpha2"};
  const std::vector<std::string> sorted = {"_under",  "Alpha", "alpha2", "Bravo",
                                           "charlie", "delta", "ECHO"};
  // Each subkey is closed at once. A creation that fails shows up only as a missing name in the
  // enumeration check below.
  for (const char* name : created) {
    RegistryKey sub = nullptr;
    if (platform::CreateRegistryKey(order, name, &sub)) platform::CloseRegistryKey(sub);
  }
  std::vector<std::string> seen;
  char name[64];
  // The bound of 20 is well above the seven names, so an enumeration that never fails cannot loop
  // forever. Any extra name past the seven would show in seen.
  for (uint32_t index = 0; index < 20; ++index) {
    // Stops at the first index that fails, taken as the end of the list.
    if (!platform::EnumerateRegistrySubkey(order, index, name, sizeof name)) break;
    seen.push_back(name);
  }
  Check(seen == sorted, "registry: subkeys enumerate as " + Joined(sorted),
        "have: " + Joined(seen));

  char small[16];
  // Both index 7, one past the last, and a far index must fail.
  Check(!platform::EnumerateRegistrySubkey(order, static_cast<uint32_t>(sorted.size()), small,
                                           sizeof small) &&
            !platform::EnumerateRegistrySubkey(order, 1000, small, sizeof small),
        "registry: EnumerateRegistrySubkey past the end fails");

  // "charlie" (index 4) needs 8 bytes with its terminator.
  struct FitCase {
    uint32_t capacity;
    bool given;
  };
  // A capacity of 7 is one byte short of "charlie" with its terminator; 8 is exact.
  const FitCase fits[] = {{7, false}, {8, true}};
  for (const FitCase& fit : fits) {
    // Zeroing before each try makes the detail print an empty name when nothing was written.
    std::memset(small, 0, sizeof small);
    bool given = platform::EnumerateRegistrySubkey(order, 4, small, fit.capacity);
    // The name is compared only when the call succeeded; after a failure the buffer's content is
    // not checked.
    Check(given == fit.given && (!given || std::strcmp(small, "charlie") == 0),
          Format("registry: subkey \"charlie\" into %u bytes %s", fit.capacity,
                 fit.given ? "is given" : "fails"),
          Format("%s, \"%s\"", given ? "true" : "false", small));
  }
  platform::CloseRegistryKey(order);
}

void CheckKeyDeletion(RegistryKey scratch) {
  RegistryKey leaf = nullptr;
  if (!Check(platform::CreateRegistryKey(scratch, "Tree\\Leaf", &leaf),
             "registry: create Tree\\Leaf")) {
    return;
  }
  platform::CloseRegistryKey(leaf);
  // Deletion is not recursive: a key with a subkey must be refused, and both levels must remain.
  bool deleted = platform::DeleteRegistrySubkey(scratch, "Tree");
  Check(!deleted && KeyExists("Tree") && KeyExists("Tree\\Leaf"),
        "registry: DeleteRegistrySubkey of a key with a subkey fails and removes nothing",
        Format("result %d, Tree %d, Leaf %d", deleted, KeyExists("Tree"), KeyExists("Tree\\Leaf")));
  // A path two levels deep deletes only the last key named in it.
  Check(platform::DeleteRegistrySubkey(scratch, "Tree\\Leaf") && !KeyExists("Tree\\Leaf") &&
            KeyExists("Tree"),
        "registry: DeleteRegistrySubkey of a deeper subkey (Tree\\Leaf) removes only it");
  Check(platform::DeleteRegistrySubkey(scratch, "Tree") && !KeyExists("Tree"),
        "registry: the emptied key is deleted");
  // By now "Tree" is gone, so this is the missing-key case.
  Check(!platform::DeleteRegistrySubkey(scratch, "Tree"),
        "registry: DeleteRegistrySubkey of a missing key fails");

  // A handle to a deleted key reaches nothing, not even a key made again under its name.
  RegistryKey old = nullptr;
  RegistryKey again = nullptr;
  // Opens "Again", deletes it while that handle is still open, makes a new key of the same name,
  // and stores "v" in it. The old handle must not reach the new key.
  if (!Check(platform::CreateRegistryKey(scratch, "Again", &old) &&
                 platform::DeleteRegistrySubkey(scratch, "Again") &&
                 platform::CreateRegistryKey(scratch, "Again", &again) &&
                 platform::SetRegistryString(again, "v", "new"),
             "registry: a key deleted while open and made again")) {
    return;
  }
  char buffer[8];
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  // If the old handle followed the name, this query would find the new key's "v". It must answer
  // ERROR_KEY_DELETED instead.
  int32_t query = platform::QueryRegistryValue(old, "v", &type, buffer, &size);
  // A set through the old handle must fail. The check below confirms that "w" did not land in the
  // new key either.
  bool set = platform::SetRegistryString(old, "w", "x");
  RegistryKey child = nullptr;
  bool created = platform::CreateRegistryKey(old, "Sub", &child);
  size = sizeof buffer;
  Check(
      query == ERROR_KEY_DELETED && !set && !created &&
          platform::QueryRegistryValue(again, "w", &type, buffer, &size) == platform::kRegNotFound,
      "registry: the old handle answers ERROR_KEY_DELETED and changes nothing",
      Format("query %d, set %d, create %d", query, set, created));
  // Cleanup only: the outcome of these calls is not checked.
  if (created) platform::CloseRegistryKey(child);
  platform::CloseRegistryKey(old);
  platform::CloseRegistryKey(again);
  platform::DeleteRegistrySubkey(scratch, "Again");
}

void CheckRegistry() {
  // RegDeleteTreeA removes the key together with all its subkeys, so no earlier run's leftovers
  // affect the results. Its result is ignored, since the key may not exist.
  RegDeleteTreeA(HKEY_CURRENT_USER, kScratchKey);
  RegistryKey key = nullptr;
  // The key was just removed, so opening it must fail and leave key unused.
  Check(!platform::OpenRegistryKey(platform::kCurrentUser, kScratchKey, &key),
        "registry: OpenRegistryKey of a missing key fails");

  RegistryKey deep = nullptr;
  // The path is given from the root of HKEY_CURRENT_USER, with three levels below the scratch key.
  // None of them exist yet, and creating them also makes the scratch key itself.
  bool made = platform::CreateRegistryKey(platform::kCurrentUser,
                                          ScratchKeyPath("Deep\\Er\\Est").c_str(), &deep);
  Check(made && KeyExists("Deep") && KeyExists("Deep\\Er") && KeyExists("Deep\\Er\\Est"),
        "registry: CreateRegistryKey creates the missing parents too");
  if (made) platform::CloseRegistryKey(deep);

  RegistryKey scratch = nullptr;
  // The scratch key exists only because the deep creation above made it as a parent.
  if (Check(platform::OpenRegistryKey(platform::kCurrentUser, kScratchKey, &scratch),
            "registry: OpenRegistryKey of the key made with it")) {
    // The three groups share the open scratch key, and each works under its own subkey name.
    CheckValues(scratch);
    CheckEnumeration(scratch);
    CheckKeyDeletion(scratch);
    platform::CloseRegistryKey(scratch);
  }
  // Removes whatever the groups left, including the Deep chain.
  RegDeleteTreeA(HKEY_CURRENT_USER, kScratchKey);
}

// ---- files --------------------------------------------------------------------------------

// FILETIMEs of whole seconds since 1970 plus extra 100-ns ticks.
constexpr FileTime At(uint64_t unixSeconds, uint64_t ticks) {
  // 11644473600 is the number of seconds from the FILETIME epoch to the Unix epoch, and 10,000,000
  // ticks of 100 ns make a second. For example, At(0, 5) is 116444736000000005.
  return (unixSeconds + 11644473600ull) * 10000000ull + ticks;
}
// The three times carry different sub-second ticks. A time cut to whole seconds, or swapped with
// another of the three, therefore fails the comparisons.
constexpr FileTime kCreation = At(981173106, 1234567);     // 2001-02-03 04:05:06
constexpr FileTime kLastAccess = At(1015218367, 7654321);  // 2002-03-04 05:06:07
constexpr FileTime kLastWrite = At(1049522828, 1111111);   // 2003-04-05 06:07:08

// Set by CheckFiles. It stays empty when the scratch folder cannot be made, and main then skips
// the groups that need it.
std::string scratchFolder;  // "<temp>\TarnwickConformance"

std::string InScratch(const char* name) { return scratchFolder + "\\" + name; }

// Removes a folder tree with the Windows API, whatever its members' attributes.
void RemoveTree(const std::string& folder) {
  // Every member is visited before the folder itself is removed. Failures are ignored, so anything
  // left over surfaces in later checks, not here.
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = data.cFileName;
      // Skipping "." and ".." keeps the recursion from entering the folder itself or its parent.
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      // Attributes are reset before the delete, so that a read-only member does not stop
      // DeleteFileA or RemoveDirectoryA.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  // The folder goes last, once its members are gone, since RemoveDirectoryA removes only an empty
  // folder.
  RemoveDirectoryA(folder.c_str());
}

// A file with content, then (when times is set) the three times, then the attributes: the
// launcher's order.
bool MakeFile(const std::string& path, const std::string& bytes, uint32_t attributes = 0x20,
              bool times = true) {
  // Attributes default to 0x20, the archive flag. With times false the file keeps whatever times
  // the system gives it.
  Handle file = platform::CreateOutputFile(path.c_str());
  if (file == kNoHandle) return false;
  uint32_t written = 0;
  // All bytes must be written. The times are set through the still-open handle, after the content
  // and before the close.
  bool ok =
      platform::WriteBytes(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &written) &&
      written == bytes.size() &&
      (!times || platform::SetFileTimes(file, kCreation, kLastAccess, kLastWrite));
  // Close comes first in the expression, so the handle is closed even when writing failed, and a
  // failed close also fails the result.
  ok = platform::CloseFile(file) && ok;
  // Attributes are set by path after the close, and only when everything before succeeded.
  return ok && platform::SetAttributes(path.c_str(), attributes);
}

std::string FileContent(const std::string& path) {
  Handle file = platform::OpenInputFile(path.c_str());
  // No content used by the checks equals "<unreadable>", so a content check on a file that cannot
  // be opened fails.
  if (file == kNoHandle) return "<unreadable>";
  std::string bytes;
  char chunk[512];
  uint32_t got = 0;
  // Reads until a read fails or returns zero bytes, the end of the file.
  while (platform::ReadBytes(file, chunk, sizeof chunk, &got) && got != 0) {
    bytes.append(chunk, got);
  }
  platform::CloseFile(file);
  return bytes;
}

// Every byte value, and line ends of all kinds, so no text conversion goes unnoticed.
std::string TestBytes(const char* lead) {
  // The lead both starts and ends the content and tells the files apart. TestBytes("first") is 5 +
  // 256 + 4 + 5 = 270 bytes.
  std::string bytes = lead;
  // Value 0 is among the bytes, so the string holds NULs. All comparisons are on std::string,
  // which counts them.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\n\n\r" + lead;
}

void CheckCopy() {
  const std::string sourceA = InScratch("source-a.dat"), sourceB = InScratch("source-b.dat");
  const std::string fresh = InScratch("copy-new.dat");
  const std::string a = TestBytes("first"), b = TestBytes("second, and longer");
  // Source A is hidden and archive (0x22), B archive only (0x20). Both get the three At times, so
  // the copy's attributes and times can be compared with known values.
  if (!Check(MakeFile(sourceA, a, 0x22) && MakeFile(sourceB, b, 0x20),
             "files: two source files with content, times and attributes")) {
    return;
  }

  Check(platform::CopyFileReplacing(sourceA.c_str(), fresh.c_str()),
        "files: CopyFileReplacing to a new name");
  // Value-initialised, so the detail prints zeros when FindFile fails.
  FoundFile found{};
  bool seen = platform::FindFile(fresh.c_str(), &found);
  uint32_t attributes = platform::QueryAttributes(fresh.c_str());
  Check(attributes == 0x22, "files: the copy keeps the attributes (hidden, archive)",
        "attributes " + Hex(attributes));
  Check(seen && found.lastWriteTime == kLastWrite, "files: the copy keeps the last-write time",
        "last write " + Hex(found.lastWriteTime));
  Check(FileContent(fresh) == a, "files: the copy has the source's content");

  // Existing targets: a normal one is replaced, a read-only one refuses and stays as it was.
  struct Target {
    const char* name;
    uint32_t attributes;
    bool replaced;
  };
  // The second target is made read-only (0x21) and must refuse the copy.
  const Target targets[] = {
      {"target-normal.dat", 0x20, true},
      {"target-readonly.dat", 0x21, false},
  };
  for (const Target& target : targets) {
    std::string label =
        Format("files: CopyFileReplacing over an existing file with attributes %s %s",
               Hex(target.attributes).c_str(), target.replaced ? "replaces it" : "fails");
    // The Unix superuser is not held back by a read-only file, so the refusal cannot be expected;
    // the case is skipped, not failed.
    if (!target.replaced && runAsRoot) {
      Skip(label, "run as the Unix superuser");
      continue;
    }
    std::string path = InScratch(target.name);
    // MakeFile gives the target "old content" and its own attributes, read-only included.
    if (!Check(MakeFile(path, "old content", target.attributes),
               Format("files: make %s", target.name))) {
      continue;
    }
    bool result = platform::CopyFileReplacing(sourceB.c_str(), path.c_str());
    std::string content = FileContent(path);
    uint32_t after = platform::QueryAttributes(path.c_str());
    // A refused copy must leave "old content" in place; a replaced target must hold all of B's
    // bytes.
    std::string want = target.replaced ? b : std::string("old content");
    // The target's attributes must remain those it was made with. For the normal target these
    // equal B's 0x20 anyway.
    Check(result == target.replaced && content == want && after == target.attributes, label,
          Format("result %d, content %s, attributes %s", result,
                 (content == b ? "the source's" : "\"" + content.substr(0, 20) + "\"").c_str(),
                 Hex(after).c_str()));
  }

  std::string missingTarget = InScratch("copy-of-missing.dat");
  // A failed copy of a missing source must not leave even an empty target behind.
  Check(
      !platform::CopyFileReplacing(InScratch("no-such-file.dat").c_str(), missingTarget.c_str()) &&
          platform::QueryAttributes(missingTarget.c_str()) == platform::kInvalidAttributes,
      "files: CopyFileReplacing of a missing source fails and makes nothing");
}

void CheckFolders() {
  std::string file = InScratch("plain.dat");
  // The result is ignored here; the file only provides a name that already exists. The check after
  // the loop confirms it is there.
  MakeFile(file, "plain");
  struct MakeCase {
    const char* label;
    std::string path;
    bool made;
  };
  // Unlike CreateRegistryKey, MakeDirectory must not make a missing parent. An existing folder or
  // an existing file's name must also refuse.
  const MakeCase cases[] = {
      {"a parent that is missing", InScratch("missing\\child"), false},
      {"an existing folder", scratchFolder, false},
      {"an existing file's name", file, false},
      {"a new name", InScratch("made"), true},
  };
  for (const MakeCase& c : cases) {
    bool made = platform::MakeDirectory(c.path.c_str());
    Check(made == c.made,
          Format("files: MakeDirectory for %s %s", c.label, c.made ? "succeeds" : "fails"),
          Format("gave %d", made));
  }
  // QueryAttributes confirms what the loop's results claim: the new folder is a folder, "missing"
  // was not made, and the file is untouched.
  Check(
      (platform::QueryAttributes(InScratch("made").c_str()) & platform::kAttributeDirectory) &&
          platform::QueryAttributes(InScratch("missing").c_str()) == platform::kInvalidAttributes &&
          platform::QueryAttributes(file.c_str()) == 0x20,
      "files: MakeDirectory made the new folder, no missing parent, and left the file");

  std::string full = InScratch("full");
  // The results of these setup calls are ignored; a failure here shows in the check below.
  platform::MakeDirectory(full.c_str());
  MakeFile(full + "\\member.txt", "member");
  // RemoveFolder is not recursive: a folder with a member must fail, and the folder and its member
  // must remain.
  Check(!platform::RemoveFolder(full.c_str()) &&
            (platform::QueryAttributes(full.c_str()) & platform::kAttributeDirectory) &&
            platform::QueryAttributes((full + "\\member.txt").c_str()) == 0x20,
        "files: RemoveFolder of a folder that is not empty fails and leaves it");
  Check(!platform::RemoveFolder(InScratch("never-made").c_str()),
        "files: RemoveFolder of a missing folder fails");
  // RemoveFolder given a file's name must not delete the file.
  Check(!platform::RemoveFolder(file.c_str()) &&
            platform::QueryAttributes(file.c_str()) != platform::kInvalidAttributes,
        "files: RemoveFolder of a file fails and leaves it");
  Check(platform::RemoveFolder(InScratch("made").c_str()) &&
            platform::QueryAttributes(InScratch("made").c_str()) == platform::kInvalidAttributes,
        "files: RemoveFolder of an empty folder removes it");
}

// How paths are read: a doubled backslash after a folder (what "%s\%s" gives after a folder
// that already ends in one) names the same file as a single one, and a path that begins with
// one backslash lies at the root of the current drive. The simulated Windows reads paths so
// (World::Key); these checks keep the two alike.
void CheckPathForms() {
  std::string single = InScratch("double.txt");
  // InScratch adds its own backslash, so this path has two backslashes between the folder and the
  // name.
  std::string doubled = InScratch("\\double.txt");
  // Made through the doubled form and read through the single one.
  Check(MakeFile(doubled, "through two") &&
            platform::QueryAttributes(single.c_str()) != platform::kInvalidAttributes &&
            FileContent(single) == "through two",
        "paths: a file made through \\\\ after a folder is found through \\");
  FoundFile found;
  // The reverse direction. The file is rewritten through the single path, then found, read and
  // removed through the doubled one, so the single path must then find nothing.
  Check(MakeFile(single, "through one") && platform::FindFile(doubled.c_str(), &found) &&
            FileContent(doubled) == "through one" && platform::RemoveFile(doubled.c_str()) &&
            platform::QueryAttributes(single.c_str()) == platform::kInvalidAttributes,
        "paths: a file written through \\ is found, read and removed through \\\\");

  // Run from the scratch folder, so the drive is the prefix's C: and not the build tree's.
  char previous[MAX_PATH] = {};
  // The current directory is saved here and restored at the end, so later checks see the directory
  // they started with.
  if (!Check(GetCurrentDirectoryA(MAX_PATH, previous) != 0 &&
                 SetCurrentDirectoryA(scratchFolder.c_str()),
             "paths: the scratch folder becomes the current directory")) {
    return;
  }
  // Begins with one backslash and names no drive.
  constexpr char kRooted[] = "\\TarnwickRootCheck";
  // The first two characters of the scratch folder are its drive. "C:" followed by kRooted is
  // where the rooted name must land.
  std::string atRoot = scratchFolder.substr(0, 2) + kRooted;
  // Removes a folder left by an earlier run, so that a folder found afterwards was made by this
  // call.
  RemoveDirectoryA(atRoot.c_str());
  bool made = platform::MakeDirectory(kRooted);
  uint32_t attributes = platform::QueryAttributes(atRoot.c_str());
  // The drive-qualified path and the rooted name must report the same attributes, so both reach
  // the same folder.
  Check(made && attributes != platform::kInvalidAttributes &&
            (attributes & platform::kAttributeDirectory) != 0 &&
            platform::QueryAttributes(kRooted) == attributes,
        "paths: MakeDirectory(\"" + std::string(kRooted) + "\") makes " + atRoot,
        Format("made %d, attributes of %s: 0x%X", made, atRoot.c_str(), attributes));
  Check(platform::RemoveFolder(kRooted) &&
            platform::QueryAttributes(atRoot.c_str()) == platform::kInvalidAttributes,
        "paths: RemoveFolder(\"" + std::string(kRooted) + "\") removes it again");
  // Removes the folder in case RemoveFolder failed; the result is ignored.
  RemoveDirectoryA(atRoot.c_str());
  SetCurrentDirectoryA(previous);
}

// Every spelling of the shared table (forward slashes, "." and "..", trailing dots and blanks,
// paths relative to the current directory) reaches the file it names, FullPathName writes that
// file's path and LongPathName gives it back; LongPathName also writes a short (8.3) name long. The
// simulated Windows completes paths from the same table.
void CheckPathCompletion() {
  // All the spellings work inside this folder, with its subfolder "sub", which is also the current
  // directory for the relative ones.
  const std::string folder = InScratch(path_forms::kFolderName);
  char previous[MAX_PATH] = {};
  if (!Check(GetCurrentDirectoryA(MAX_PATH, previous) != 0 &&
                 platform::MakeDirectory(folder.c_str()) &&
                 platform::MakeDirectory((folder + "\\sub").c_str()) &&
                 SetCurrentDirectoryA(folder.c_str()),
             "paths: a folder for the spellings becomes the current directory")) {
    return;
  }
  for (const path_forms::PathForm& form : path_forms::kPathForms) {
    // Forms marked belowFolder are appended to the folder's path. The others are used as given,
    // relative to the current directory.
    std::string spelling = form.belowFolder ? folder + form.spelling : form.spelling;
    // names is the path the spelling must resolve to, below the folder.
    std::string names = folder + "\\" + form.names;
    char full[platform::kMaxPath] = {};
    char longName[platform::kMaxPath] = {};
    // The file's content is the form's label, so reading it back through names proves that the
    // spelling reached that very file.
    bool made = MakeFile(spelling, form.label);
    // The returned length must equal the length of names, so it does not count the terminator.
    uint32_t fullLength = platform::FullPathName(spelling.c_str(), full);
    // LongPathName is fed FullPathName's result, not the spelling.
    uint32_t longLength = platform::LongPathName(full, longName);
    // lstrcmpiA ignores case, so only the path itself is compared, not the case of its letters.
    Check(made && FileContent(names) == form.label && fullLength == names.size() &&
              lstrcmpiA(full, names.c_str()) == 0 && lstrcmpiA(longName, names.c_str()) == 0 &&
              longLength == names.size(),
          std::string("paths: ") + form.label + " (" + form.spelling + ") names " + form.names,
          Format("made %d, full %s, long %s", made, full, longName));
    // Removing the file keeps the next form from passing on a file this one made.
    platform::RemoveFile(names.c_str());
  }
  // A name with blanks and a long extension has a short (8.3) name different from itself.
  std::string longFile = folder + "\\a long file name.text";
  char shortName[MAX_PATH] = {};
  char longName[platform::kMaxPath] = {};
  bool made = MakeFile(longFile, "long");
  // The short name comes from the Windows API itself, independently of the platform functions.
  bool shortened = GetShortPathNameA(longFile.c_str(), shortName, MAX_PATH) != 0;
  // The short name must differ from the long one, or the check would prove nothing about
  // conversion.
  Check(made && shortened && lstrcmpiA(shortName, longFile.c_str()) != 0 &&
            platform::LongPathName(shortName, longName) == longFile.size() &&
            lstrcmpiA(longName, longFile.c_str()) == 0,
        "paths: LongPathName writes a short name long",
        Format("short %s, long %s", shortName, longName));
  char missing[platform::kMaxPath];
  // Returns 0 for a file that does not exist.
  Check(platform::LongPathName((folder + "\\missing.txt").c_str(), missing) == 0,
        "paths: LongPathName of a missing file fails");
  // The directory is restored before the folder is removed, since RemoveTree cannot remove the
  // folder while it is still the current directory.
  SetCurrentDirectoryA(previous);
  RemoveTree(folder);
}

FileTime Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Joins the two 32-bit halves into one 64-bit count, in the same unit as At.
  return (static_cast<FileTime>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

void CheckFindAndAttributes() {
  std::string path = InScratch("times.dat");
  // Read-only and archive (0x21), with the three At times.
  if (!Check(MakeFile(path, "times", 0x21), "files: a file with three times set")) return;
  FoundFile found{};
  bool seen = platform::FindFile(path.c_str(), &found);
  Check(seen && found.attributes == 0x21 && found.lastWriteTime == kLastWrite &&
            found.lastAccessTime == kLastAccess,
        "files: FindFile of a file reports its attributes, last-write and last-access times",
        Format("found %d, attributes %s, last write %s, last access %s", seen,
               Hex(found.attributes).c_str(), Hex(found.lastWriteTime).c_str(),
               Hex(found.lastAccessTime).c_str()));

  // A folder made now carries the time it was made in all three.
  std::string folderPath = InScratch("timed");
  // 20,000,000 ticks is two seconds of slack on each side.
  FileTime before = Now() - 20000000;  // file systems keep coarser times than the clock
  FoundFile folder{};
  bool folderSeen = platform::MakeDirectory(folderPath.c_str()) &&
                    platform::FindFile(folderPath.c_str(), &folder);
  FileTime after = Now() + 20000000;
  // The attributes must be exactly the directory flag, with nothing else set.
  Check(folderSeen && folder.attributes == platform::kAttributeDirectory &&
            folder.creationTime >= before && folder.creationTime <= after &&
            folder.lastAccessTime >= before && folder.lastAccessTime <= after &&
            folder.lastWriteTime >= before && folder.lastWriteTime <= after,
        "files: FindFile of a new folder reports the directory attribute and the time it was "
        "made",
        Format("found %d, attributes %s, times %s %s %s, now %s", folderSeen,
               Hex(folder.attributes).c_str(), Hex(folder.creationTime).c_str(),
               Hex(folder.lastAccessTime).c_str(), Hex(folder.lastWriteTime).c_str(),
               Hex(Now()).c_str()));

  // A folder's own times, not those of a member or of its parent.
  HANDLE handle =
      CreateFileA(folderPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A FILETIME holds the low 32 bits first, then the high ones.
  FILETIME access = {static_cast<DWORD>(kLastAccess), static_cast<DWORD>(kLastAccess >> 32)};
  FILETIME write = {static_cast<DWORD>(kLastWrite), static_cast<DWORD>(kLastWrite >> 32)};
  // The open uses FILE_FLAG_BACKUP_SEMANTICS, without which CreateFileA does not open a folder.
  // The creation time is passed as null and left unchanged.
  bool set = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, &access, &write);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  // times is false, so only the folder's own last-write time can move, through the member being
  // made.
  MakeFile(folderPath + "\\member.dat", "member", 0x20, false);
  // seen depends on set, so a failed set of the times fails this check too.
  seen = set && platform::FindFile(folderPath.c_str(), &folder);
  // The last-write time must have moved off the set value and must not lie before the folder was
  // made.
  Check(seen && folder.lastWriteTime != kLastWrite && folder.lastWriteTime >= before,
        "files: a file made in a folder moves the folder's last-write time on",
        Format("set %d, last write %s", set, Hex(folder.lastWriteTime).c_str()));
  // The times are set again, now that the member exists, so the folder must report exactly those
  // values.
  handle =
      CreateFileA(folderPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  set = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, &access, &write);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  seen = set && platform::FindFile(folderPath.c_str(), &folder);
  Check(seen && folder.lastWriteTime == kLastWrite && folder.lastAccessTime == kLastAccess,
        "files: FindFile of a folder reports the last-write and last-access times set on it",
        Format("set %d, last write %s, last access %s", set, Hex(folder.lastWriteTime).c_str(),
               Hex(folder.lastAccessTime).c_str()));

  // Nothing is found for a folder named with a trailing '\', nor for a drive's root.
  struct MissCase {
    const char* label;
    std::string path;
  };
  // For a scratch folder on drive C, the root case is "C:\\", its first three characters.
  const MissCase misses[] = {
      {"nothing", InScratch("nothing.dat")},
      {"a folder named with a trailing backslash", scratchFolder + "\\"},
      {"a drive's root", std::string(scratchFolder, 0, 3)},
      {"a wild card that matches nothing", InScratch("*.none")},
  };
  for (const MissCase& miss : misses) {
    // found is reused here; only the result matters, not what is left in found.
    Check(!platform::FindFile(miss.path.c_str(), &found),
          Format("files: FindFile of %s (%s) finds nothing", miss.label, miss.path.c_str()));
  }

  struct AttributeCase {
    const char* label;
    std::string path;
    uint32_t want;
  };
  // A missing folder's member must give kInvalidAttributes just as a missing file does.
  const AttributeCase cases[] = {
      {"a read-only file", path, 0x21},
      {"a folder", folderPath, platform::kAttributeDirectory},
      {"nothing", InScratch("nothing.dat"), platform::kInvalidAttributes},
      {"a missing folder's member", InScratch("nowhere\\nothing.dat"),
       platform::kInvalidAttributes},
  };
  for (const AttributeCase& c : cases) {
    uint32_t attributes = platform::QueryAttributes(c.path.c_str());
    Check(attributes == c.want,
          Format("files: QueryAttributes of %s is %s", c.label, Hex(c.want).c_str()),
          "have " + Hex(attributes));
  }

  // Attributes 0 take every flag away: Windows reports the file as normal (0x80), Wine as
  // archive (0x20), since it gives every file the archive flag.
  std::string zero = InScratch("zero.dat");
  // 0x27 combines read-only, hidden, system and archive.
  bool cleared = MakeFile(zero, "zero", 0x27) && platform::SetAttributes(zero.c_str(), 0);
  uint32_t attributes = platform::QueryAttributes(zero.c_str());
  // Either answer is accepted, so the same check passes on Windows and under Wine.
  Check(cleared && (attributes == 0x80 || attributes == 0x20),
        "files: SetAttributes 0 on a read-only, hidden, system file leaves it normal",
        Format("set %d, attributes %s", cleared, Hex(attributes).c_str()));
}

// GetWindowsDirectoryA and GetSystemDirectoryA: a drive path without a trailing '\', the
// system folder inside the Windows folder; a buffer too small gets nothing and the size
// needed, terminator counted.
void CheckSpecialFolders() {
  char windows[MAX_PATH], system[MAX_PATH];
  uint32_t windowsLength = platform::WindowsFolderPath(windows, sizeof windows);
  uint32_t systemLength = platform::SystemFolderPath(system, sizeof system);
  // A path like "C:\\windows" (length 10) passes: the drive letter and colon, a backslash, and no
  // trailing backslash.
  bool shaped = windowsLength >= 3 && windowsLength == std::strlen(windows) && windows[1] == ':' &&
                windows[2] == '\\' && windows[windowsLength - 1] != '\\';
  // "\\system32" has 9 characters, so with a Windows folder of length 10 the system folder has
  // length 19.
  Check(shaped && systemLength == windowsLength + 9 && systemLength == std::strlen(system) &&
            std::strncmp(system, windows, windowsLength) == 0 &&
            lstrcmpiA(system + windowsLength, "\\system32") == 0,
        Format("files: WindowsFolderPath is \"%s\", SystemFolderPath \"%s\"", windows, system),
        Format("lengths %u and %u", windowsLength, systemLength));

  struct FolderCase {
    const char* name;
    // A pointer to the query function, so one loop can run both queries with the same capacities.
    uint32_t (*call)(char*, uint32_t);
    const char* path;
    uint32_t length;
  };
  const FolderCase folders[] = {
      {"WindowsFolderPath", platform::WindowsFolderPath, windows, windowsLength},
      {"SystemFolderPath", platform::SystemFolderPath, system, systemLength},
  };
  for (const FolderCase& folder : folders) {
    // A length of 0 means the query failed; the shape check above has already failed for that.
    if (folder.length == 0) continue;
    // length + 1 fits exactly, since a terminator is needed. length is one byte short, and 1 is
    // far short.
    const uint32_t capacities[] = {folder.length + 1, folder.length, 1};
    for (uint32_t capacity : capacities) {
      unsigned char buffer[MAX_PATH];
      // Fills with 0x55 so Touched can tell whether anything was written.
      std::memset(buffer, 0x55, sizeof buffer);
      uint32_t got = folder.call(reinterpret_cast<char*>(buffer), capacity);
      // The path fits only when there is room for its terminator.
      bool fits = capacity > folder.length;
      unsigned touched = Touched(buffer, sizeof buffer, 0x55);
      // On success the length without the terminator is returned. On failure, length + 1 comes
      // back and no byte anywhere may change: "C:\\windows" into 10 bytes must give 11.
      bool ok = fits ? got == folder.length &&
                           std::strcmp(reinterpret_cast<char*>(buffer), folder.path) == 0
                     : got == folder.length + 1 && touched == 0;
      Check(ok,
            Format("files: %s into %u bytes gives %u%s", folder.name, capacity,
                   fits ? folder.length : folder.length + 1,
                   fits ? " and the path" : " and leaves the buffer alone"),
            Format("gave %u, %u bytes written", got, touched));
    }
  }
}

void CheckExclusiveOpen() {
  std::string path = InScratch("shared.dat");
  // The result is ignored; the opens below fail without the file.
  MakeFile(path, "shared");
  Handle reader = platform::OpenInputFile(path.c_str());
  // An exclusive open must be refused while a plain reader is open.
  Handle exclusive = platform::OpenInputFileExclusive(path.c_str());
  Check(reader != kNoHandle && exclusive == kNoHandle,
        "files: OpenInputFileExclusive fails while another handle is open");
  // Both handles are closed whatever happened, so the next opens start from a file with no handle
  // open.
  if (exclusive != kNoHandle) platform::CloseFile(exclusive);
  if (reader != kNoHandle) platform::CloseFile(reader);

  exclusive = platform::OpenInputFileExclusive(path.c_str());
  Check(exclusive != kNoHandle, "files: OpenInputFileExclusive succeeds once that is closed");
  Handle second = platform::OpenInputFile(path.c_str());
  // Exclusive works both ways: while it is open, a plain reader is refused as well.
  Check(second == kNoHandle, "files: while it is open no other reader gets in");
  if (second != kNoHandle) platform::CloseFile(second);
  if (exclusive != kNoHandle) platform::CloseFile(exclusive);
  Check(platform::OpenInputFileExclusive(InScratch("nothing.dat").c_str()) == kNoHandle,
        "files: OpenInputFileExclusive of a missing file fails");
}

// A sparse file of size bytes, made with the Windows calls themselves.
bool MakeSparseFile(const std::string& path, uint64_t size) {
  // Share mode 0 and CREATE_ALWAYS, so a file already at this path is emptied and recreated.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LONG high = static_cast<LONG>(size >> 32);
  // The file pointer is moved to size, and SetEndOfFile then makes that the file's length without
  // writing its bytes.
  DWORD low = SetFilePointer(file, static_cast<LONG>(size & 0xFFFFFFFF), &high, FILE_BEGIN);
  // INVALID_SET_FILE_POINTER is also a valid low half of a position, so only a nonzero
  // GetLastError marks failure.
  bool ok =
      !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) && SetEndOfFile(file) != 0;
  return CloseHandle(file) != 0 && ok;
}

// The size query answers only for files whose size fits 32 bits, as the simulation does; a
// larger one must not come back cut or capped.
void CheckFileSizes() {
  struct SizeCase {
    uint64_t size;
    bool answered;
  };
  // 0xFFFFFFFF is the largest 32-bit size, and 0x100000000 is just over it. 0x100000010 has low 32
  // bits of 0x10, so an answer cut to 32 bits would claim 16.
  const SizeCase cases[] = {
      {0xFFFFFFFFull, true}, {0x100000000ull, false}, {0x100000010ull, false}};
  const std::string path = InScratch("sparse.dat");
  for (const SizeCase& c : cases) {
    std::string label = Format("files: QueryFileSize of a file of %s bytes %s", Hex(c.size).c_str(),
                               c.answered ? "gives its size" : "fails");
    // The same path is reused for each case, and MakeSparseFile recreates the file at each size.
    if (!Check(MakeSparseFile(path, c.size), label + " (making the file)")) continue;
    Handle file = platform::OpenInputFile(path.c_str());
    uint32_t size = 0;
    // size starts at 0 and is compared only when the query answered.
    bool answered = file != kNoHandle && platform::QueryFileSize(file, &size);
    if (file != kNoHandle) platform::CloseFile(file);
    Check(answered == c.answered && (!answered || size == c.size), label,
          Format("gave %d, size %s", answered, Hex(size).c_str()));
  }
  platform::RemoveFile(path.c_str());
}

void CheckFiles() {
  char temp[platform::kMaxPath] = {};
  if (!Check(platform::TempFolderPath(temp) > 0, "files: the temporary folder")) return;
  // The result is joined without a separator, so the temporary folder's path is taken to end in a
  // backslash.
  scratchFolder = std::string(temp) + "TarnwickConformance";
  // Removes a scratch folder left by an earlier run, so MakeDirectory below makes a new one.
  RemoveTree(scratchFolder);
  if (!Check(platform::MakeDirectory(scratchFolder.c_str()),
             "files: MakeDirectory of a scratch folder " + scratchFolder)) {
    // Emptied so that main skips the groups that need the scratch folder.
    scratchFolder.clear();
    return;
  }
  CheckCopy();
  CheckFolders();
  // CheckPathForms and CheckPathCompletion change the current directory and set it back. The
  // checks after them use full paths in the scratch folder.
  CheckPathForms();
  CheckPathCompletion();
  CheckFindAndAttributes();
  CheckSpecialFolders();
  CheckExclusiveOpen();
  CheckFileSizes();
}

// ---- the shell link -------------------------------------------------------------------------

void CheckShellLink() {
  // COM is started first and stopped at the end, even when CreateShellLink fails.
  if (!Check(platform::InitializeCom(), "shell link: InitializeCom")) return;
  std::string target = InScratch("Planner.exe");
  std::string linkPath = InScratch("Planner.lnk");
  // Gives the link a target that exists on disk; the result of MakeFile is ignored.
  MakeFile(target, "MZ");

  platform::ShellLink link = platform::CreateShellLink();
  if (Check(link != nullptr, "shell link: CreateShellLink")) {
    // The three steps are chained, so a failure stops the later ones. The link is released either
    // way before the checks read the saved file.
    bool made = platform::SetShellLinkTarget(link, target.c_str()) &&
                platform::SetShellLinkIcon(link, target.c_str(), 1) &&
                platform::SaveShellLink(link, linkPath.c_str());
    platform::ReleaseShellLink(link);
    Check(made && platform::QueryAttributes(linkPath.c_str()) != platform::kInvalidAttributes,
          "shell link: target, icon and save succeed, and the .lnk file exists");

    // The link is read back through IShellLinkA from the saved file, not from the object that
    // wrote it.
    LinkReadBack back = ReadShellLink(linkPath.c_str());
    Check(back.loaded && lstrcmpiA(back.path, target.c_str()) == 0,
          "shell link: read back with IShellLinkA, GetPath is the target",
          Format("loaded %d, path \"%s\"", back.loaded, back.path));
    Check(back.loaded && lstrcmpiA(back.icon, target.c_str()) == 0 && back.iconIndex == 1,
          "shell link: GetIconLocation is the target with index 1",
          Format("\"%s\", %d", back.icon, back.iconIndex));
  }
  // A path where nothing was saved must not load.
  Check(!ReadShellLink(InScratch("Missing.lnk").c_str()).loaded,
        "shell link: a link that was never saved does not load");
  platform::UninitializeCom();
}

// ---- the string table and a message box ---------------------------------------------------

void CheckStrings() {
  char text[512];
  // Every message in the engine's table must load by its id with exactly the same text and length.
  for (const engine::EngineMessage& message : engine::kEngineMessages) {
    // The 0x55 fill means that a missing terminator makes strcmp run into fill bytes and fail.
    std::memset(text, 0x55, sizeof text);
    uint32_t length = platform::LoadStringResource(message.id, text, sizeof text);
    Check(length == std::strlen(message.text) && std::strcmp(text, message.text) == 0,
          Format("strings: LoadStringResource(%u) is the engine's message %u", message.id,
                 message.id),
          Format("%u characters, \"%.100s\"", length, text));
  }
  std::memset(text, 0x55, sizeof text);
  // A 10-byte buffer takes 9 characters and a terminator. The returned length must be 9, the
  // characters copied, not the full text's length.
  uint32_t length = platform::LoadStringResource(IDS_CONFIRM_CANCEL, text, 10);
  Check(length == 9 && std::strncmp(text, IDS_CONFIRM_CANCEL_TEXT, 9) == 0 && text[9] == '\0',
        "strings: a 10-byte buffer takes 9 characters and the terminator",
        Format("%u characters, \"%.12s\"", length, text));
  // 999 is used as an id with no string; the length must be 0.
  length = platform::LoadStringResource(999, text, sizeof text);
  Check(length == 0, "strings: a missing string gives 0", Format("%u", length));
}

// What the answering thread saw of the box, and the button it pressed.
struct BoxAnswer {
  // Set before the thread starts: the id of the button the thread clicks.
  int press;
  bool found = false;
  bool owned = false;
  std::string caption;
  std::string text;
  std::vector<int> buttons;
};

BOOL CALLBACK FindOurBox(HWND window, LPARAM param) {
  DWORD process = 0;
  char className[64] = {};
  GetWindowThreadProcessId(window, &process);
  // "#32770" is the class of a standard dialog box. Only a visible top-level window of this
  // process with that class counts.
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      GetClassNameA(window, className, sizeof className) && std::strcmp(className, "#32770") == 0) {
    *reinterpret_cast<HWND*>(param) = window;
    // Storing the window through param and returning FALSE stops EnumWindows at the first match.
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectBoxChild(HWND child, LPARAM param) {
  BoxAnswer* answer = reinterpret_cast<BoxAnswer*>(param);
  char className[64] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Button") == 0 && IsWindowVisible(child)) {
    // Visible buttons are collected in the order EnumChildWindows gives them. CheckMessageBox
    // compares that order with the expected list.
    answer->buttons.push_back(GetDlgCtrlID(child));
  } else if (lstrcmpiA(className, "Static") == 0 && GetDlgCtrlID(child) == 0xFFFF) {
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof text);
    answer->text = text;
  }
  return TRUE;
}

DWORD WINAPI AnswerBox(void* param) {
  BoxAnswer* answer = static_cast<BoxAnswer*>(param);
  HWND box = nullptr;
  // Polls every 20 ms for up to 20 seconds. The unsigned subtraction of tick counts stays right
  // even when the tick count wraps.
  for (DWORD start = GetTickCount(); box == nullptr && GetTickCount() - start < 20000;) {
    EnumWindows(FindOurBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) Sleep(20);
  }
  // Returning without touching answer leaves found false, which CheckMessageBox reports.
  if (box == nullptr) return 1;
  answer->found = true;
  char caption[256] = {};
  GetWindowTextA(box, caption, sizeof caption);
  answer->caption = caption;
  // A box with no owner window gives null here.
  answer->owned = GetWindow(box, GW_OWNER) != nullptr;
  EnumChildWindows(box, CollectBoxChild, reinterpret_cast<LPARAM>(answer));
  // Posting WM_COMMAND with BN_CLICKED and the button's handle clicks the button as a user would.
  // Posting, not sending, keeps this thread from blocking on the box.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer->press, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, answer->press)));
  return 0;
}

std::string Buttons(const std::vector<int>& ids) {
  std::string text;
  // {6, 7} gives "6,7".
  for (int id : ids) text += Format("%s%d", text.empty() ? "" : ",", id);
  return text;
}

void CheckMessageBox(uint32_t id, const char* want, uint32_t style, int press,
                     const std::vector<int>& buttons) {
  BoxAnswer answer;
  answer.press = press;
  // The thread starts before ShowEngineMessage is called, since that call blocks until the box is
  // closed. Only the thread can find the box and press the button.
  HANDLE thread = CreateThread(nullptr, 0, AnswerBox, &answer, 0, nullptr);
  if (!Check(thread != nullptr, "message box: start the answering thread")) return;
  int pressed = engine::ShowEngineMessage(id, style);
  // Waits up to 30 seconds, longer than the thread's 20-second search; the wait's result is
  // ignored.
  WaitForSingleObject(thread, 30000);
  CloseHandle(thread);
  std::string label = Format("message box: ShowEngineMessage(%u, %s)", id, Hex(style).c_str());
  // Without a box found, the caption and button checks are neither run nor counted.
  if (!Check(answer.found, label + " shows a box of this process")) return;
  // The caption, text and owner are checked apart from the buttons, so a failure shows which part
  // differs.
  Check(answer.caption == "Tarnwick" && answer.text == want && !answer.owned,
        label + ": caption \"Tarnwick\", message " + std::to_string(id) + ", no owner window",
        Format("caption \"%s\", text \"%s\", %s", answer.caption.c_str(), answer.text.c_str(),
               answer.owned ? "owned" : "no owner"));
  // The buttons must match in order, and ShowEngineMessage must return the id of the button
  // pressed.
  Check(answer.buttons == buttons && pressed == press,
        label + ": buttons " + Buttons(buttons) + Format(", pressing %d returns it", press),
        Format("buttons %s, returned %d", Buttons(answer.buttons).c_str(), pressed));
}

// A message box runs a message loop of its own: a message posted to another window of the
// program before the box arrives while the box is up (nothing else pumps messages here). The
// simulated Windows' message boxes deliver what was posted so.
bool gPostedArrived = false;
// An id in the WM_APP range, which the system leaves free for a program's own messages.
constexpr UINT kBoxLoopMessage = WM_APP + 7;

LRESULT CALLBACK NotePosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kBoxLoopMessage) {
    gPostedArrived = true;
    return 0;
  }
  // Every other message goes to DefWindowProcA.
  return DefWindowProcA(window, message, wParam, lParam);
}

void CheckMessageBoxLoop() {
  // The message is posted before the box appears. This thread runs no loop of its own, so only the
  // box's loop can deliver it to NotePosted.
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = NotePosted;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TarnwickBoxLoop";
  // When RegisterClassA fails, window stays null and the check below fails.
  HWND window = RegisterClassA(&windowClass) != 0
                    ? CreateWindowA("TarnwickBoxLoop", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                    nullptr, windowClass.hInstance, nullptr)
                    : nullptr;
  if (!Check(window != nullptr && PostMessageA(window, kBoxLoopMessage, 0, 0),
             "message box: a window of the program with a message posted to it")) {
    return;
  }
  // An OK box, pressed by the answering thread like the others.
  CheckMessageBox(IDS_DATA_MISSING, IDS_DATA_MISSING_TEXT, platform::kMbOk, platform::kIdOk,
                  {platform::kIdOk});
  Check(gPostedArrived, "message box: its own loop delivers what was posted to the program before");
  // The window is destroyed; its class stays registered.
  DestroyWindow(window);
}

// ---- self-registration ----------------------------------------------------------------------

// The folder "conformance" beside the program, where its test libraries and programs lie,
// with a trailing backslash.
std::string TestProgramFolder() {
  char module[platform::kMaxPath] = {};
  uint32_t length = platform::ModulePath(module, sizeof module);
  // The path is cut to the length ModulePath returned. Everything after the last backslash, the
  // program's own file name, is then replaced.
  std::string folder(module, length);
  // A program at "C:\\x\\conformance.exe" gives "C:\\x\\conformance\\".
  return folder.substr(0, folder.rfind('\\')) + "\\conformance\\";
}

void CheckSelfRegistration() {
  std::string folder = TestProgramFolder();
  char temp[platform::kMaxPath] = {};
  platform::TempFolderPath(temp);

  struct LibraryCase {
    const char* name;
    platform::LibraryCall call;
    const char* callName;
    int32_t result;
    int registered;
    bool marker;  // DllRegisterServer ran: it leaves "<library>.called" in the temporary folder
  };
  // Four outcomes: the export returns S_OK or E_FAIL, the library has no such export, or the file
  // is missing. Only S_OK counts as registered.
  const LibraryCase cases[] = {
      {"conformance_register_ok.dll", platform::LibraryCall::kCalled, "kCalled, S_OK", S_OK, 1,
       true},
      {"conformance_register_fail.dll", platform::LibraryCall::kCalled, "kCalled, E_FAIL", E_FAIL,
       0, true},
      {"conformance_register_none.dll", platform::LibraryCall::kNoExport, "kNoExport", 0, 0, false},
      {"no_such_library.dll", platform::LibraryCall::kNotLoaded, "kNotLoaded", 0, 0, false},
  };
  for (const LibraryCase& c : cases) {
    std::string path = folder + c.name;
    // The temporary folder's path ends in a backslash, so the library's name follows it directly.
    std::string marker = std::string(temp) + c.name + ".called";
    // The marker is deleted before each call, so finding it afterwards proves this call ran
    // DllRegisterServer.
    DeleteFileA(marker.c_str());
    // Starts at a value none of the cases expects, and is compared only when the call reports
    // kCalled.
    int32_t result = 0x7777;
    platform::LibraryCall call =
        platform::CallLibraryExport(path.c_str(), "DllRegisterServer", &result);
    bool markerSeen = GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
    Check(call == c.call && (call != platform::LibraryCall::kCalled || result == c.result) &&
              markerSeen == c.marker,
          Format("libraries: CallLibraryExport(%s, DllRegisterServer) is %s", c.name, c.callName),
          Format("call %d, result %s, marker %s", static_cast<int>(call),
                 Hex(static_cast<uint32_t>(result)).c_str(), markerSeen ? "made" : "not made"));

    DeleteFileA(marker.c_str());
    // The engine's helper runs the same export again. Its result must be 1 only where
    // DllRegisterServer returned S_OK.
    int registered = engine::SelfRegisterLibrary(path.c_str());
    markerSeen = GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
    Check(registered == c.registered && markerSeen == c.marker,
          Format("libraries: SelfRegisterLibrary(%s) gives %d%s", c.name, c.registered,
                 c.marker ? " after calling it" : ""),
          Format("gave %d, marker %s", registered, markerSeen ? "made" : "not made"));
    // No marker is left behind for the next case or the next run.
    DeleteFileA(marker.c_str());
  }

  // The registering libraries import one that lies only in their own folder, so the loads
  // above succeed only because the search starts in the library's folder.
  HMODULE plain = LoadLibraryExA((folder + cases[0].name).c_str(), nullptr, 0);
  // Flags 0 give the default search order. This load must fail, which shows that the loads above
  // depended on the library's own folder being searched.
  Check(plain == nullptr,
        "libraries: without the altered search path the registering library does not load");
  if (plain != nullptr) FreeLibrary(plain);
}

// ---- other programs: their windows, messages and processes -------------------------------

// A window of this program, served by a thread of its own as another program's would be: one
// message is answered at once, one only after a while.
constexpr char kOwnWindowClass[] = "Tarnwick conformance own window";
// Both ids lie in the WM_APP range and are answered by OwnWindowProc.
constexpr UINT kQuickMessage = WM_APP + 1;
constexpr UINT kSlowMessage = WM_APP + 2;
constexpr LRESULT kQuickReply = 0x4321;
// 800 ms is well above the 200 ms time-out used for the slow send, so that send must give up
// before the reply.
constexpr DWORD kSlowReplyMs = 800;

// Runs on ServeOwnWindow's thread. Sends from the main thread reach it from another thread and
// wait for its reply.
LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kQuickMessage:
      return kQuickReply;
    case kSlowMessage:
      // Sleeping blocks the serving thread, so the reply comes only after kSlowReplyMs.
      Sleep(kSlowReplyMs);
      return 1;
    case WM_DESTROY:
      // Posts WM_QUIT, which ends the GetMessageA loop in ServeOwnWindow so the thread can end.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The serving thread writes window before setting ready, and the main thread reads window only
// after the wait on ready.
struct OwnWindow {
  HANDLE ready = nullptr;
  HWND window = nullptr;
};

DWORD WINAPI ServeOwnWindow(void* param) {
  OwnWindow* own = static_cast<OwnWindow*>(param);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = OwnWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kOwnWindowClass;
  if (RegisterClassA(&windowClass)) {
    // The window is made on this thread, so only this thread's loop runs its procedure.
    own->window = CreateWindowA(kOwnWindowClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  }
  // ready is set even when the window could not be made, so the waiting thread learns this without
  // the 5-second time-out.
  SetEvent(own->ready);
  MSG message;
  // The loop is skipped without a window. GetMessageA returns 0 on WM_QUIT and -1 on an error, and
  // either ends it.
  while (own->window != nullptr && GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  return 0;
}

// Milliseconds since start, by the tick count.
DWORD Since(DWORD start) { return GetTickCount() - start; }

void CheckOwnWindow() {
  OwnWindow own;
  // A manual-reset event that starts unset.
  own.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, ServeOwnWindow, &own, 0, nullptr);
  bool ready = thread != nullptr && WaitForSingleObject(own.ready, 5000) == WAIT_OBJECT_0;
  CloseHandle(own.ready);
  if (!Check(ready && own.window != nullptr, "windows: a thread makes a window to talk to")) {
    if (thread != nullptr) CloseHandle(thread);
    return;
  }
  platform::Window window = own.window;
  Check(platform::FindTopLevelWindow(kOwnWindowClass) == window,
        "windows: FindTopLevelWindow finds the window of its class");
  Check(platform::FindTopLevelWindow("Tarnwick conformance no such class") == nullptr,
        "windows: FindTopLevelWindow of a class nobody made is nullptr");
  Check(platform::WindowProcessId(window) == GetCurrentProcessId(),
        "windows: WindowProcessId of the program's own window is its process id");

  intptr_t reply = 0;
  // A 1000 ms time-out is ample for the quick reply.
  bool answered = platform::SendMessageTimed(window, kQuickMessage, 0, 0, 1000, &reply);
  Check(answered && reply == kQuickReply, "windows: SendMessageTimed gives the window's reply",
        Format("answered %d, reply %s", answered, Hex(static_cast<uint64_t>(reply)).c_str()));
  DWORD start = GetTickCount();
  // With a 200 ms time-out against the 800 ms reply, the send must fail after at least 150 ms,
  // allowing for the tick count's coarseness, and before the reply would come.
  answered = platform::SendMessageTimed(window, kSlowMessage, 0, 0, 200, &reply);
  DWORD waited = Since(start);
  Check(!answered && waited >= 150 && waited < kSlowReplyMs,
        "windows: SendMessageTimed gives up at its time-out when the reply comes later",
        Format("answered %d after %lu ms", answered, static_cast<unsigned long>(waited)));

  // DefWindowProcA answers WM_CLOSE by destroying the window, and WM_DESTROY then ends the
  // thread's loop.
  PostMessageA(own.window, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0, "windows: the window's thread ends");
  CloseHandle(thread);
  start = GetTickCount();
  // The handle now names a window that is gone. The send must fail in under 100 ms rather than
  // wait out its 1000 ms.
  answered = platform::SendMessageTimed(window, kQuickMessage, 0, 0, 1000, &reply);
  waited = Since(start);
  Check(!answered && waited < 100 && platform::WindowProcessId(window) == 0,
        "windows: a window that is gone fails a send at once and has no process",
        Format("answered %d after %lu ms", answered, static_cast<unsigned long>(waited)));
}

// What the test program's window (tests/win32/conformance_child.cpp) is called when it was
// started from the file name.exe.
std::string ChildClass(const char* name) { return std::string("Tarnwick conformance ") + name; }
// The test program must reply to this message with the same value, as EndChild requires.
constexpr UINT kChildEndMessage = 0xBEC5;

platform::Window AwaitWindow(const std::string& className) {
  // Polls every 20 ms for up to 10 seconds and returns nullptr when no window of the class
  // appears.
  for (DWORD start = GetTickCount(); Since(start) < 10000; Sleep(20)) {
    if (platform::Window window = platform::FindTopLevelWindow(className.c_str())) return window;
  }
  return nullptr;
}

// Asks the child to end and waits for it through a process handle.
bool EndChild(platform::Window window, platform::Handle process) {
  intptr_t reply = 0;
  // The reply must equal the message id. Only then is the process waited for, up to 5 seconds.
  return platform::SendMessageTimed(window, kChildEndMessage, 1, 0, 3000, &reply) &&
         reply == kChildEndMessage && platform::WaitForProcessEnd(process, 5000);
}

// Whether the process id stops opening within timeoutMs; a handle opened meanwhile must
// report the process ended.
bool OpensNoLonger(uint32_t id, DWORD timeoutMs) {
  // Polls every 50 ms until timeoutMs has passed.
  for (DWORD start = GetTickCount(); Since(start) < timeoutMs; Sleep(50)) {
    platform::Handle process = platform::OpenProcessAllAccess(id);
    // Success as soon as the id no longer opens.
    if (process == kNoHandle) return true;
    // A time-out of 0 only tests the state. If the opened process is still running, the id reaches
    // a live process and the answer is false at once.
    bool ended = platform::WaitForProcessEnd(process, 0);
    platform::CloseProcess(process);
    if (!ended) return false;
  }
  return false;
}

void CheckChildProcess(const std::string& program) {
  // The path holds the blank of "Trap Dir", so it is quoted.
  uint32_t started =
      platform::StartProgram(("\"" + program + "\"").c_str(), platform::kSwShowNormal);
  // Results above 31 count as started; CheckOtherPrograms expects 2 for a file that does not
  // exist.
  Check(started > 31, "processes: StartProgram of a quoted path with blanks starts it",
        Format("%u", started));
  // The program was started as Real.exe, so its window class ends in "Real".
  platform::Window window = AwaitWindow(ChildClass("Real"));
  if (!Check(window != nullptr, "processes: the started program's window appears")) return;
  uint32_t id = platform::WindowProcessId(window);
  Check(id != 0 && id != GetCurrentProcessId(),
        "processes: WindowProcessId of its window is another process", Format("%u", id));
  platform::Handle process = platform::OpenProcessAllAccess(id);
  if (!Check(process != kNoHandle, "processes: OpenProcessAllAccess of it")) return;

  DWORD start = GetTickCount();
  bool ended = platform::WaitForProcessEnd(process, 200);
  DWORD waited = Since(start);
  // The time-out is 200 ms; 150 allows for the tick count's coarseness.
  Check(!ended && waited >= 150,
        "processes: WaitForProcessEnd of a running one is false at its time-out",
        Format("ended %d after %lu ms", ended, static_cast<unsigned long>(waited)));
  Check(EndChild(window, process),
        "processes: asked to end, it replies and WaitForProcessEnd sees it end");
  Check(platform::WindowProcessId(window) == 0 &&
            platform::FindTopLevelWindow(ChildClass("Real").c_str()) == nullptr,
        "processes: once it ended its window is gone");
  // Closing the handle leaves the ended process held by nobody, which OpensNoLonger needs.
  Check(platform::CloseProcess(process), "processes: CloseProcess");
  // The system keeps an ended process a short while (Wine about a second) before its id
  // stops opening; the simulated Windows has it gone at once.
  Check(OpensNoLonger(id, 3000), "processes: an ended process nobody holds soon cannot be opened");
  Check(platform::OpenProcessAllAccess(0) == kNoHandle,
        "processes: OpenProcessAllAccess(0) fails (what a gone window's process id gives)");
}

// How the system finds the program of a command line, which the simulated Windows copies: an
// unquoted path with a blank starts the file named by the part before the blank.
void CheckUnquotedCommandLine(const std::string& program) {
  // With a blank earlier in the path, the part before the first blank would not end at "Trap", so
  // the case is skipped.
  if (scratchFolder.find(' ') != std::string::npos) {
    Skip("processes: an unquoted path with blanks", "the scratch folder has a blank");
    return;
  }
  // Unquoted, the part before the blank is the scratch folder's "Trap"; with ".exe" added, that is
  // Trap.exe.
  uint32_t started = platform::StartProgram(program.c_str(), platform::kSwShowNormal);
  platform::Window window = AwaitWindow(ChildClass("Trap"));
  // Trap's window must appear and Real's must not. Real ended in CheckChildProcess, so a Real
  // window now could only come from this start.
  Check(started > 31 && window != nullptr &&
            platform::FindTopLevelWindow(ChildClass("Real").c_str()) == nullptr,
        "processes: StartProgram of \"...\\Trap Dir\\Real.exe\" unquoted starts ...\\Trap.exe",
        Format("%u, Trap's window %s", started, window ? "seen" : "not seen"));
  if (window == nullptr) return;
  // The process is reached through the window's process id, as in CheckChildProcess.
  platform::Handle process = platform::OpenProcessAllAccess(platform::WindowProcessId(window));
  Check(process != kNoHandle && EndChild(window, process), "processes: ...\\Trap.exe ends");
  if (process != kNoHandle) platform::CloseProcess(process);
}

void CheckOtherPrograms() {
  // The test program is copied as Trap.exe and as "Trap Dir\\Real.exe". Its window class carries
  // the name it was started from, so the two copies can be told apart.
  std::string child = TestProgramFolder() + "conformance_child.exe";
  std::string trap = InScratch("Trap.exe");
  std::string real = InScratch("Trap Dir\\Real.exe");
  // CreateDirectoryA fails if "Trap Dir" already exists. The scratch folder was made new in
  // CheckFiles, so it does not. FALSE lets the copies replace existing files.
  bool laid = CreateDirectoryA(InScratch("Trap Dir").c_str(), nullptr) &&
              CopyFileA(child.c_str(), trap.c_str(), FALSE) &&
              CopyFileA(child.c_str(), real.c_str(), FALSE);
  if (!Check(laid, "processes: copies of the test program in the scratch folder")) return;
  // This must run first: it ends the Real copy, and the unquoted check then expects no Real
  // window.
  CheckChildProcess(real);
  CheckUnquotedCommandLine(real);
  uint32_t missing =
      platform::StartProgram(InScratch("Missing.exe").c_str(), platform::kSwShowNormal);
  // 2 is the expected answer for a program file that does not exist.
  Check(missing == 2, "processes: StartProgram of a file that does not exist gives 2",
        Format("%u", missing));
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first argument is looked at; any other text there leaves runAsRoot false.
  runAsRoot = argc > 1 && std::strcmp(argv[1], "--root") == 0;
  // The registry needs no scratch folder and runs first. The groups that need the folder run only
  // when CheckFiles made it.
  CheckRegistry();
  CheckFiles();
  if (!scratchFolder.empty()) CheckShellLink();
  // The string table, the message boxes, self-registration and the own window need no scratch
  // folder, so they run in any case.
  CheckStrings();
  // A yes/no box with a question icon. The thread presses No, and the buttons must be Yes, then
  // No.
  CheckMessageBox(IDS_CONFIRM_CANCEL, IDS_CONFIRM_CANCEL_TEXT,
                  platform::kMbYesNo | platform::kMbIconQuestion, platform::kIdNo,
                  {platform::kIdYes, platform::kIdNo});
  // An OK box with a stop icon; the thread presses OK.
  CheckMessageBox(IDS_DATA_MISSING, IDS_DATA_MISSING_TEXT, platform::kMbOk | platform::kMbIconStop,
                  platform::kIdOk, {platform::kIdOk});
  CheckMessageBoxLoop();
  CheckSelfRegistration();
  CheckOwnWindow();
  if (!scratchFolder.empty()) CheckOtherPrograms();
  // Removes the scratch folder with everything the checks left in it.
  if (!scratchFolder.empty()) RemoveTree(scratchFolder);
  if (skipped != 0) {
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  } else {
    std::printf("%d passed, %d failed\n", passed, failed);
  }
  // Skipped checks do not count, so the exit code is 0 exactly when failed is 0.
  return failed == 0 ? 0 : 1;
}
