/*
 * Tests the engine's file copying under its modes, the shared-use counts it keeps in the registry,
 * its registry value readers, file existence and library self-registration, all against the
 * simulated Windows. Each test resets the simulated world and the install state, opens a fresh
 * install log and creates kTarget's folder; table-driven tests call NextCase to do this again per
 * case, after checking that the last case closed every handle and key. Helpers place files with
 * chosen times and attributes and read files and counts back, so each case can compare what was
 * copied, counted and logged. TearDown fails any test that leaves a file handle or registry key
 * open.
 */
#include "engine/base/file_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/install_log.h"
#include "engine/base/install_state.h"
#include "platform/platform.h"
#include "platform/sim/world.h"

namespace {

using platform::FileTime;
using platform::kLocalMachine;

constexpr const char kLog[] = "C:\\DOWNLOADS\\INSTALL.LOG";
constexpr const char kSource[] = "C:\\WINDOWS\\TEMP\\pkg\\00000007";
constexpr const char kTarget[] = "C:\\Program Files\\Planner\\planner.exe";
// The target the shared-count tests use; kTarget is mostly copied with counting off.
constexpr const char kSystemTarget[] = "C:\\WINDOWS\\SYSTEM\\plcore.dll";

constexpr FileTime kEarlier = 0x01D0000000100000;
constexpr FileTime kLater = kEarlier + 10000000;  // one second on

// The bytes of the text with no terminator added, used for file contents and registry data alike.
std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// An absent file reads as "<missing>", so a missing file and an empty one, such as a log with
// nothing written, compare differently.
std::string FileText(const std::string& path) {
  const sim::FileRecord* record = sim::TheWorld().Find(path);
  if (record == nullptr) return "<missing>";
  return std::string(record->data.begin(), record->data.end());
}

// A file whose three times are given (last access and creation default to the last write).
void PutFile(const std::string& path, const std::string& text, FileTime lastWrite,
             std::optional<FileTime> lastAccess = std::nullopt,
             std::optional<FileTime> creation = std::nullopt,
             uint32_t attributes = sim::kAttrArchive) {
  ASSERT_TRUE(sim::TheWorld().AddFile(path, Bytes(text), attributes));
  sim::FileRecord* record = sim::TheWorld().Find(path);
  // The times are set after AddFile, replacing whatever it gave the record; a zero stands for a
  // time the file lacks, which the stamp tests rely on.
  record->lastWriteTime = lastWrite;
  record->lastAccessTime = lastAccess.value_or(lastWrite);
  record->creationTime = creation.value_or(lastWrite);
}

// Builds a path of exactly length characters: folder, a backslash, then 'f's. With "C:\\Deep" (7
// characters) and 259, 251 'f's follow the backslash. length must exceed the folder's size, or the
// subtraction wraps.
std::string PathOfLength(const std::string& folder, size_t length) {
  std::string path = folder + "\\";
  return path + std::string(length - path.size(), 'f');
}

sim::Registry& TheRegistry() { return sim::TheWorld().registry; }

// Without this key no count is read or written at all, so every count test creates it first.
void AddSharedKey() { TheRegistry().AddKey(kLocalMachine, engine::kSharedCountKey); }

const sim::RegistryValue* CountValue(const std::string& path) {
  return TheRegistry().Value(kLocalMachine, engine::kSharedCountKey, path);
}

// The count as a REG_DWORD of 4 bytes, or nothing when the value is anything else.
std::optional<uint32_t> StoredCount(const std::string& path) {
  const sim::RegistryValue* value = CountValue(path);
  // Anything but a 4-byte REG_DWORD gives nullopt, so a foreign value left untouched and a missing
  // value both read as no count; tests that must tell them apart use CountValue.
  if (value == nullptr || value->type != platform::kRegDword || value->data.size() != 4) {
    return std::nullopt;
  }
  const std::vector<uint8_t>& b = value->data;
  // Little-endian: the bytes {0x78, 0x56, 0x34, 0x12} give 0x12345678.
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void SetCount(const std::string& path, uint32_t count) {
  TheRegistry().SetDword(kLocalMachine, engine::kSharedCountKey, path, count);
}

class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    engine::ResetInstallState();
    // OpenLog leaves an empty log file, which is why cases that log nothing expect "" and not
    // "<missing>".
    engine::OpenLog(kLog);
    // CopyFileA makes no folders, so without this one every copy to kTarget would fail.
    sim::TheWorld().AddDirectory("C:\\Program Files\\Planner");  // kTarget's folder
  }
  void TearDown() override { ExpectNothingOpen(); }

  // Prints the paths still open, so a leak names the file or key that was not closed.
  static void ExpectNothingOpen() {
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u)
        << testing::PrintToString(sim::TheWorld().OpenHandlePaths());
    EXPECT_EQ(TheRegistry().OpenKeyCount(), 0u)
        << testing::PrintToString(TheRegistry().OpenKeyPaths());
  }
  // Between the cases of a table: what the last one left open, then a fresh world.
  void NextCase() {
    ExpectNothingOpen();
    // SetUp rebuilds everything, the log included, so each case's log holds only its own lines.
    SetUp();
  }
};

// ---- the copy decision ----------------------------------------------------------------

enum class Target { kMissing, kOlder, kSameStamp, kNewer };

// An installed file "installed" whose stamp stands to a source stamped kLater as target says.
void PutTarget(const char* path, Target target) {
  switch (target) {
    case Target::kMissing:
      break;
    case Target::kOlder:
      PutFile(path, "installed", kEarlier);
      break;
    case Target::kSameStamp:
      PutFile(path, "installed", kLater);
      break;
    case Target::kNewer:
      PutFile(path, "installed", kLater + 1);
      break;
  }
}

struct ModeCase {
  const char* name;
  int mode;
  Target target;
  std::optional<int> answer;  // the overwrite question's answer; nothing: no prompt given
  // copied: the target ends with the source's contents, attributes and times; asked: exactly one
  // overwrite question was shown.
  bool copied;
  bool asked;
};

TEST_F(FileCopyTest, ModesAgainstTargetStamps) {
  // Mode 0 never copies; mode 1 copies only to a missing target or one with an older stamp; mode 2
  // copies whatever the target's stamp; mode 3 copies like mode 1, but for a newer target it asks
  // and copies only on Yes, and with no prompt function it keeps the target. An equal stamp counts
  // as not older, so modes 1 and 3 keep such a target.
  const ModeCase cases[] = {
      {"0 missing", 0, Target::kMissing, platform::kIdYes, false, false},
      {"0 older", 0, Target::kOlder, platform::kIdYes, false, false},
      {"0 newer", 0, Target::kNewer, platform::kIdYes, false, false},
      {"1 missing", 1, Target::kMissing, platform::kIdYes, true, false},
      {"1 older", 1, Target::kOlder, platform::kIdYes, true, false},
      {"1 same stamp", 1, Target::kSameStamp, platform::kIdYes, false, false},
      {"1 newer", 1, Target::kNewer, platform::kIdYes, false, false},
      {"2 missing", 2, Target::kMissing, platform::kIdYes, true, false},
      {"2 older", 2, Target::kOlder, platform::kIdYes, true, false},
      {"2 same stamp", 2, Target::kSameStamp, platform::kIdYes, true, false},
      {"2 newer", 2, Target::kNewer, platform::kIdNo, true, false},
      {"3 missing", 3, Target::kMissing, platform::kIdNo, true, false},
      {"3 older", 3, Target::kOlder, platform::kIdNo, true, false},
      {"3 same stamp", 3, Target::kSameStamp, platform::kIdYes, false, false},
      {"3 newer, Yes", 3, Target::kNewer, platform::kIdYes, true, true},
      {"3 newer, No", 3, Target::kNewer, platform::kIdNo, false, true},
      {"3 newer, no prompt", 3, Target::kNewer, std::nullopt, false, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    AddSharedKey();
    // The source is hidden and was created before its last write, so the checks below can tell
    // that the copy's attributes and creation time come from the source.
    PutFile(kSource, "new build", kLater, kLater, kEarlier - 5,
            sim::kAttrArchive | sim::kAttrHidden);
    PutTarget(kTarget, c.target);
    std::optional<sim::FileRecord> before;
    // A snapshot of the target before the call, to prove that an uncopied target kept its data and
    // time.
    if (const sim::FileRecord* record = sim::TheWorld().Find(kTarget)) before = *record;
    if (c.answer) sim::TheWorld().messageBoxAnswers.push_back(*c.answer);

    // No answer means no prompt function, so CopyFileChecked has to settle the newer-target case
    // without asking.
    engine::OverwritePrompt prompt = c.answer ? engine::ConfirmOverwrite : nullptr;
    // The fifth argument 0 turns counting off and the sixth 1 turns logging on; the result is 1
    // whether or not the mode led to a copy.
    EXPECT_EQ(engine::CopyFileChecked(kSource, kTarget, c.mode, prompt, 0, 1), 1);

    const sim::FileRecord* after = sim::TheWorld().Find(kTarget);
    if (c.copied) {
      ASSERT_NE(after, nullptr);
      EXPECT_EQ(FileText(kTarget), "new build");
      EXPECT_EQ(after->attributes, sim::kAttrArchive | sim::kAttrHidden);
      EXPECT_EQ(after->lastWriteTime, kLater);
      EXPECT_EQ(after->creationTime, kEarlier - 5);
      // One line per copy, holding the target path and ending in CR LF.
      EXPECT_EQ(FileText(kLog), std::string("CopyFile: ") + kTarget + "\r\n");
    } else {
      // A missing target stays missing and an existing one stays as it was.
      EXPECT_EQ(after == nullptr, !before.has_value());
      if (before && after) {
        EXPECT_EQ(after->data, before->data);
        EXPECT_EQ(after->lastWriteTime, before->lastWriteTime);
      }
      EXPECT_EQ(FileText(kLog), "");
    }
    EXPECT_EQ(sim::TheWorld().messageBoxes.size(), c.asked ? 1u : 0u);
    // Counting is off for this call, so no value is written even though the key exists.
    EXPECT_EQ(CountValue(kTarget), nullptr);  // not shared: no count
  }
}

TEST_F(FileCopyTest, TheOverwriteQuestionNamesTheTarget) {
  // The target's stamp is later than the source's, so kCopyIfNewerOrAsk asks, and the No queued
  // below keeps the target.
  PutFile(kSource, "new build", kEarlier);
  PutFile(kTarget, "installed", kLater);
  sim::TheWorld().messageBoxAnswers.push_back(platform::kIdNo);

  EXPECT_EQ(engine::CopyFileChecked(kSource, kTarget, engine::kCopyIfNewerOrAsk,
                                    engine::ConfirmOverwrite, 0, 1),
            1);

  ASSERT_EQ(sim::TheWorld().messageBoxes.size(), 1u);
  const sim::MessageBoxRecord& box = sim::TheWorld().messageBoxes[0];
  // The target path goes in parentheses into the table's text, after "The destination file".
  EXPECT_EQ(box.text,
            "The destination file (C:\\Program Files\\Planner\\planner.exe) already exists and it "
            "is newer than the file being copied. Do you want to overwrite it?");
  EXPECT_EQ(box.caption, "Tarnwick");
  // A plain Yes/No box with no icon.
  EXPECT_EQ(box.style, platform::kMbYesNo);
  EXPECT_EQ(box.owner, nullptr);
}

TEST_F(FileCopyTest, ConfirmOverwriteIsYesOnlyForYes) {
  // Any answer but kIdYes, including OK and the plain value 2, counts as a refusal.
  const int answers[] = {platform::kIdYes, platform::kIdNo, platform::kIdOk, 2};
  for (int answer : answers) {
    SCOPED_TRACE(answer);
    sim::TheWorld().messageBoxAnswers.push_back(answer);
    EXPECT_EQ(engine::ConfirmOverwrite(kTarget), answer == platform::kIdYes ? 1 : 0);
  }
}

// The stamp is the last write, else the last access, else the creation time; a mix-up of
// the three turns these decisions around.
TEST_F(FileCopyTest, StampsFallBackToLastAccessThenCreation) {
  struct Case {
    const char* name;
    FileTime write, access, creation;
    FileTime stamp;
  };
  // The stamp is the first nonzero of last write, last access and creation, whatever their order:
  // "no last write" gives 300 though the creation time 200 is earlier, and "last write earliest"
  // gives 100 though the others are later.
  const Case cases[] = {
      {"last write", 300, 100, 200, 300},  {"last write earliest", 100, 300, 200, 100},
      {"no last write", 0, 300, 200, 300}, {"no last write, access earliest", 0, 100, 200, 100},
      {"only creation", 0, 0, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(kTarget, "x", c.write, c.access, c.creation);
    FileTime stamp = 0;
    EXPECT_TRUE(engine::FileStamp(kTarget, &stamp));
    EXPECT_EQ(stamp, c.stamp);
  }
  // A file that is not found gives false and leaves the output as it was.
  FileTime untouched = 77;
  EXPECT_FALSE(engine::FileStamp("C:\\nothing.dll", &untouched));
  EXPECT_EQ(untouched, 77u);
}

TEST_F(FileCopyTest, IfNewerComparesTheFallbackStamps) {
  struct Case {
    const char* name;
    FileTime targetWrite, targetAccess, targetCreation;
    bool copied;
  };
  // The source's stamp is 200 throughout.
  const Case cases[] = {
      {"target access earlier, creation later", 0, 100, 500, true},
      {"target access later, creation earlier", 0, 300, 100, false},
      {"target only creation, earlier", 0, 0, 100, true},
      {"target only creation, later", 0, 0, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    // The source's stamp is its last write, 200; its access 999 and creation 1 would change every
    // case if taken instead. In the first case the target's stamp is its access, 100, which is
    // older, so it is replaced, though its creation time 500 is later.
    PutFile(kSource, "new build", 200, 999, 1);
    PutFile(kTarget, "installed", c.targetWrite, c.targetAccess, c.targetCreation);
    EXPECT_EQ(engine::CopyFileChecked(kSource, kTarget, engine::kCopyIfNewer, nullptr, 0, 1), 1);
    EXPECT_EQ(FileText(kTarget), c.copied ? "new build" : "installed");
  }
  // A source stamped by its last access (no last write) against a target stamped by creation.
  NextCase();
  // The source's stamp is its access, 400, and the target's its creation, 300, so the target is
  // older and is replaced.
  PutFile(kSource, "new build", 0, 400, 1);
  PutFile(kTarget, "installed", 0, 0, 300);
  EXPECT_EQ(engine::CopyFileChecked(kSource, kTarget, engine::kCopyIfNewer, nullptr, 0, 1), 1);
  EXPECT_EQ(FileText(kTarget), "new build");
}

TEST_F(FileCopyTest, AnUnknownModeFailsWithoutCopyingOrLogging) {
  const int modes[] = {-1, 4, 100};
  for (int mode : modes) {
    SCOPED_TRACE(mode);
    NextCase();
    AddSharedKey();
    PutFile(kSource, "new build", kLater);
    PutFile(kTarget, "installed", kEarlier);
    // Even with a prompt and counting on, an unknown mode gives 0 with no question, copy or line.
    EXPECT_EQ(engine::CopyFileChecked(kSource, kTarget, mode, engine::ConfirmOverwrite, 1, 1), 0);
    EXPECT_EQ(FileText(kTarget), "installed");
    EXPECT_EQ(FileText(kLog), "");
    EXPECT_TRUE(sim::TheWorld().messageBoxes.empty());

    // The shared target did not exist and is not created either.
    EXPECT_EQ(engine::CopyFileChecked(kSource, kSystemTarget, mode, nullptr, 0, 1), 0);
    EXPECT_FALSE(sim::TheWorld().Exists(kSystemTarget));
  }
}

// A failed copy reports 0, logs nothing and adds no count (the seed of an existing target
// stays).
TEST_F(FileCopyTest, AFailedCopyLogsNothingAndAddsNoCount) {
  struct Case {
    const char* name;
    int mode;
    std::function<void()> arrange;
    std::optional<uint32_t> count;
  };
  // count is 1 wherever an uncounted target existed before the call, and nullopt where there was
  // no target.
  const Case cases[] = {
      {"read-only target", engine::kCopyAlways,
       [] {
         PutFile(kSource, "new build", kLater);
         PutFile(kSystemTarget, "installed", kEarlier, std::nullopt, std::nullopt,
                 sim::kAttrReadOnly);
       },
       1},
      {"target held open", engine::kCopyIfNewer,
       [] {
         PutFile(kSource, "new build", kLater);
         PutFile(kSystemTarget, "installed", kEarlier);
         // The target counts as open in another program, so overwriting it fails although the
         // source is newer.
         sim::TheWorld().Find(kSystemTarget)->heldOpenByOtherProgram = true;
       },
       1},
      {"copy fails on a new target", engine::kCopyAlways,
       [] {
         PutFile(kSource, "new build", kLater);
         // Only the copy to this path is made to fail; the target does not exist beforehand.
         sim::TheWorld().FailOnPath(sim::Op::kCopyFile, kSystemTarget);
       },
       std::nullopt},
      {"source missing, mode 1", engine::kCopyIfNewer,
       [] { PutFile(kSystemTarget, "installed", kLater); }, 1},
      {"source missing, mode 3", engine::kCopyIfNewerOrAsk,
       [] { PutFile(kSystemTarget, "installed", kLater); }, 1},
      {"source missing, no target", engine::kCopyIfNewer, [] {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    AddSharedKey();
    c.arrange();
    // Read before the call, possibly as "<missing>", so the check after shows that a failed copy
    // left the target as it was.
    std::string before = FileText(kSystemTarget);

    // A missing source gives 0 under mode 3 too, with no question, although the target exists.
    EXPECT_EQ(
        engine::CopyFileChecked(kSource, kSystemTarget, c.mode, engine::ConfirmOverwrite, 1, 1), 0);
    EXPECT_EQ(FileText(kSystemTarget), before);
    EXPECT_EQ(FileText(kLog), "");
    EXPECT_EQ(StoredCount(kSystemTarget), c.count);
    EXPECT_TRUE(sim::TheWorld().messageBoxes.empty());
  }
}

// CopyFileA does not make folders: a target whose folder is missing cannot be copied.
TEST_F(FileCopyTest, ACopyIntoAMissingFolderFails) {
  PutFile(kSource, "new build", kLater);
  const char* target = "C:\\Program Files\\Missing\\planner.exe";
  EXPECT_EQ(engine::CopyFileChecked(kSource, target, engine::kCopyAlways, nullptr, 0, 1), 0);
  EXPECT_FALSE(sim::TheWorld().Exists(target));
  // No folder was made on the way.
  EXPECT_FALSE(sim::TheWorld().Exists("C:\\Program Files\\Missing"));
  EXPECT_EQ(FileText(kLog), "");
}

// ---- shared-use counts ------------------------------------------------------------------

enum class Count { kNone, kDword, kText, kLongDword, kShortDword };

// expected is the 4-byte count after the call, or nullopt when there is none or the value is of
// another kind.
struct SharedCase {
  const char* name;
  int mode;
  Target target;
  Count count;
  uint32_t stored;  // for kDword
  std::optional<uint32_t> expected;
  bool copied;
};

TEST_F(FileCopyTest, SharedFilesKeepTheirCount) {
  // An existing target with no count is first counted as 1, and modes 1 to 3 then add one whether
  // or not the file is copied: "over existing uncounted" ends at 1 + 1 = 2, and "kept newer,
  // counted" at 5 + 1 = 6 with the target kept. A missing target is not seeded, but a count
  // already there is still raised, so "new file with a stale count" ends at 6 + 1 = 7. Mode 0 only
  // seeds.
  const SharedCase cases[] = {
      {"mode 0, existing uncounted", 0, Target::kOlder, Count::kNone, 0, 1, false},
      {"mode 0, existing counted", 0, Target::kOlder, Count::kDword, 4, 4, false},
      {"mode 0, missing target", 0, Target::kMissing, Count::kNone, 0, std::nullopt, false},
      {"new file", 2, Target::kMissing, Count::kNone, 0, 1, true},
      {"new file, mode 1", 1, Target::kMissing, Count::kNone, 0, 1, true},
      {"new file with a stale count", 1, Target::kMissing, Count::kDword, 6, 7, true},
      {"over existing uncounted", 2, Target::kOlder, Count::kNone, 0, 2, true},
      {"over existing counted", 1, Target::kOlder, Count::kDword, 3, 4, true},
      {"kept newer, counted", 1, Target::kNewer, Count::kDword, 5, 6, false},
      {"kept same stamp, uncounted", 3, Target::kSameStamp, Count::kNone, 0, 2, false},
      // Another program's record of another type is left as it is: no count, no line.
      {"count held as text", 2, Target::kOlder, Count::kText, 0, std::nullopt, true},
      {"count of 8 bytes", 2, Target::kOlder, Count::kLongDword, 0, std::nullopt, true},
      {"count of 2 bytes", 2, Target::kOlder, Count::kShortDword, 0, std::nullopt, true},
  };
  const std::string copyLine = std::string("CopyFile: ") + kSystemTarget + "\r\n";
  // The count line records the amount added, 1, after a '|'.
  const std::string countLine = std::string("ModifyShared: ") + kSystemTarget + "|1\r\n";
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    AddSharedKey();
    PutFile(kSource, "new build", kLater);
    PutTarget(kSystemTarget, c.target);
    const std::string key = engine::kSharedCountKey;
    switch (c.count) {
      case Count::kNone:
        break;
      case Count::kDword:
        SetCount(kSystemTarget, c.stored);
        break;
      case Count::kText:
        TheRegistry().SetString(kLocalMachine, key, kSystemTarget, "5");
        break;
      // The right type with the wrong size, 8 bytes here and 2 below, is still another program's
      // record and stays as it is.
      case Count::kLongDword:
        TheRegistry().SetValue(kLocalMachine, key, kSystemTarget, platform::kRegDword,
                               {5, 0, 0, 0, 0, 0, 0, 0});
        break;
      case Count::kShortDword:
        TheRegistry().SetValue(kLocalMachine, key, kSystemTarget, platform::kRegDword, {5, 0});
        break;
    }

    EXPECT_EQ(
        engine::CopyFileChecked(kSource, kSystemTarget, c.mode, engine::ConfirmOverwrite, 1, 1), 1);
    EXPECT_EQ(StoredCount(kSystemTarget), c.expected);
    EXPECT_EQ(FileText(kSystemTarget), c.copied                       ? "new build"
                                       : c.target == Target::kMissing ? "<missing>"
                                                                      : "installed");
    // Mode 0 only seeds: no line at all. Otherwise the copy, then the count, when it moved.
    std::string log = c.mode == 0 ? "" : (c.copied ? copyLine : "") + (c.expected ? countLine : "");
    EXPECT_EQ(FileText(kLog), log);
    EXPECT_TRUE(sim::TheWorld().messageBoxes.empty());
  }
}

TEST_F(FileCopyTest, SharedCountsChangeWithoutLinesWhenNotLogging) {
  AddSharedKey();
  PutFile(kSource, "new build", kLater);
  PutFile(kSystemTarget, "installed", kEarlier);
  // The sixth argument 0 drops every line, the copy's as well as the count's, while the copy and
  // the count still happen: the seed gives 1 and the copy adds one to make 2.
  EXPECT_EQ(engine::CopyFileChecked(kSource, kSystemTarget, engine::kCopyIfNewer, nullptr, 1, 0),
            1);
  EXPECT_EQ(FileText(kSystemTarget), "new build");
  EXPECT_EQ(StoredCount(kSystemTarget), 2u);
  EXPECT_EQ(FileText(kLog), "");
}

// Without a SharedDLLs key that opens with full access no count is read or written, and
// the key is never made.
TEST_F(FileCopyTest, WithoutTheSharedKeyNoCountIsKept) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no key", [] {}},
      {"key refuses full access",
       [] { TheRegistry().RefuseFullAccess(kLocalMachine, engine::kSharedCountKey); }},
      {"key cannot be opened",
       [] {
         AddSharedKey();
         sim::TheWorld().FailOnPath(sim::Op::kOpenRegistryKey,
                                    std::string("HKEY_LOCAL_MACHINE\\") + engine::kSharedCountKey);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    c.arrange();
    // Noted before the calls, so the check below shows that none of them made the key.
    bool hadKey = TheRegistry().HasKey(kLocalMachine, engine::kSharedCountKey);
    PutFile(kSource, "new build", kLater);
    PutFile(kSystemTarget, "installed", kEarlier);
    PutFile(kTarget, "installed", kLater);

    // Counting is asked for on both copies; the copy itself still goes ahead.
    EXPECT_EQ(engine::CopyFileChecked(kSource, kSystemTarget, engine::kCopyAlways, nullptr, 1, 1),
              1);
    // Both files are stamped kLater, so this copy is skipped and adds no line.
    EXPECT_EQ(engine::CopyFileChecked(kSource, kTarget, engine::kCopyIfNewer, nullptr, 1, 1), 1);
    // Called directly too, to show that ModifySharedCount by itself changes nothing without the
    // key.
    engine::ModifySharedCount(kTarget, 1, 1);
    uint32_t count = 0;
    EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 0);

    EXPECT_EQ(FileText(kSystemTarget), "new build");
    // The copy is still logged; only the counting is dropped.
    EXPECT_EQ(FileText(kLog), std::string("CopyFile: ") + kSystemTarget + "\r\n");
    EXPECT_EQ(TheRegistry().HasKey(kLocalMachine, engine::kSharedCountKey), hadKey);
    EXPECT_EQ(CountValue(kSystemTarget), nullptr);
    EXPECT_EQ(CountValue(kTarget), nullptr);
  }
}

// A count stays within a DWORD's range instead of wrapping: from the largest value a file in
// use would look unused (0), and below 0 it would look used for ever.
TEST_F(FileCopyTest, ModifySharedCountSaturatesAndLogsTheAmount) {
  struct Case {
    const char* name;
    const char* path;
    std::optional<uint32_t> initial;
    int32_t amount;
    uint32_t expected;
    const char* line;
  };
  // The line gives the amount asked for, not the change made: "max plus one" logs |1 while the
  // count stays at 0xFFFFFFFF, and "near max plus three" logs |3 while the count rises by one. A
  // missing count starts from 0, and going below 0 stores 0 rather than removing the value. A
  // percent sign in the path reaches the log unchanged.
  const Case cases[] = {
      {"none plus one", "C:\\a.dll", std::nullopt, 1, 1, "ModifyShared: C:\\a.dll|1"},
      {"none minus one", "C:\\a.dll", std::nullopt, -1, 0, "ModifyShared: C:\\a.dll|-1"},
      {"zero minus one", "C:\\a.dll", 0, -1, 0, "ModifyShared: C:\\a.dll|-1"},
      {"one minus one stays as 0", "C:\\a.dll", 1, -1, 0, "ModifyShared: C:\\a.dll|-1"},
      {"max plus one stays at max", "C:\\a.dll", 0xFFFFFFFFu, 1, 0xFFFFFFFFu,
       "ModifyShared: C:\\a.dll|1"},
      {"max minus one", "C:\\a.dll", 0xFFFFFFFFu, -1, 0xFFFFFFFEu, "ModifyShared: C:\\a.dll|-1"},
      {"near max plus three", "C:\\a.dll", 0xFFFFFFFEu, 3, 0xFFFFFFFFu,
       "ModifyShared: C:\\a.dll|3"},
      {"the amount, not the count", "C:\\a.dll", 7, 3, 10, "ModifyShared: C:\\a.dll|3"},
      {"percent in the path", "C:\\100%\\b.dll", 2, -1, 1, "ModifyShared: C:\\100%\\b.dll|-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    AddSharedKey();
    if (c.initial) SetCount(c.path, *c.initial);
    engine::ModifySharedCount(c.path, c.amount, 1);
    EXPECT_EQ(StoredCount(c.path), c.expected);
    EXPECT_EQ(FileText(kLog), std::string(c.line) + "\r\n");
  }
}

TEST_F(FileCopyTest, ModifySharedCountLogsOnlyWhatWasWritten) {
  AddSharedKey();
  SetCount(kSystemTarget, 4);
  // With logging off the count still rises, from 4 to 5.
  engine::ModifySharedCount(kSystemTarget, 1, 0);
  EXPECT_EQ(StoredCount(kSystemTarget), 5u);
  EXPECT_EQ(FileText(kLog), "");

  // Fails the next value write, the one the following ModifySharedCount makes; the line is written
  // only after a successful write, so none appears.
  sim::TheWorld().FailCall(sim::Op::kSetRegistryValue,
                           sim::TheWorld().CallCount(sim::Op::kSetRegistryValue) + 1);
  engine::ModifySharedCount(kSystemTarget, 1, 1);
  EXPECT_EQ(StoredCount(kSystemTarget), 5u);
  EXPECT_EQ(FileText(kLog), "");
}

// A count that exists but cannot be read at the moment is not taken as 0: the installation
// would set it to 1 and an uninstall to 4294967295. A value of another type is another
// program's record: it is neither moved nor overwritten.
TEST_F(FileCopyTest, ModifySharedCountLeavesACountItCannotRead) {
  AddSharedKey();
  SetCount(kSystemTarget, 4);
  // Fails the next value query, so this ModifySharedCount cannot read the 4 it would lower.
  sim::TheWorld().FailCall(sim::Op::kQueryRegistryValue,
                           sim::TheWorld().CallCount(sim::Op::kQueryRegistryValue) + 1);
  engine::ModifySharedCount(kSystemTarget, -1, 1);
  EXPECT_EQ(StoredCount(kSystemTarget), 4u);
  EXPECT_EQ(FileText(kLog), "");

  const std::string key = engine::kSharedCountKey;
  struct Other {
    uint32_t type;
    std::vector<uint8_t> data;
  };
  constexpr uint32_t kRegBinary = 3;  // REG_BINARY
  // Each pass replaces the value with one of these; a text, a binary value and an 8-byte DWORD
  // each keep their type and bytes, and none is logged.
  const Other others[] = {
      {platform::kRegSz, {'4', 0}},
      {kRegBinary, {4, 0, 0, 0}},
      {platform::kRegDword, {4, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Other& other : others) {
    TheRegistry().SetValue(kLocalMachine, key, kSystemTarget, other.type, other.data);
    engine::ModifySharedCount(kSystemTarget, 1, 1);
    ASSERT_NE(CountValue(kSystemTarget), nullptr);
    EXPECT_EQ(CountValue(kSystemTarget)->type, other.type);
    EXPECT_EQ(CountValue(kSystemTarget)->data, other.data);
    EXPECT_EQ(FileText(kLog), "");
  }
}

TEST_F(FileCopyTest, SeedSharedCountCountsAnExistingUncountedFileOnce) {
  struct Case {
    const char* name;
    bool exists;
    Count count;
    std::optional<uint32_t> expected;
  };
  // Only an existing file with no value at all is seeded to 1. A count already there stays at 7, a
  // value of another kind stays as it is, and a missing file gets nothing. Seeding never writes a
  // line.
  const Case cases[] = {
      {"existing, uncounted", true, Count::kNone, 1},
      {"existing, counted", true, Count::kDword, 7},
      {"existing, count held as text", true, Count::kText, std::nullopt},
      {"existing, count of 8 bytes", true, Count::kLongDword, std::nullopt},
      {"missing file", false, Count::kNone, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    AddSharedKey();
    if (c.exists) PutFile(kSystemTarget, "installed", kEarlier);
    const std::string key = engine::kSharedCountKey;
    if (c.count == Count::kDword) SetCount(kSystemTarget, 7);
    if (c.count == Count::kText) TheRegistry().SetString(kLocalMachine, key, kSystemTarget, "3");
    if (c.count == Count::kLongDword) {
      TheRegistry().SetValue(kLocalMachine, key, kSystemTarget, platform::kRegDword,
                             {3, 0, 0, 0, 0, 0, 0, 0});
    }
    engine::SeedSharedCount(kSystemTarget);
    EXPECT_EQ(StoredCount(kSystemTarget), c.expected);
    EXPECT_EQ(FileText(kLog), "");
  }
}

TEST_F(FileCopyTest, GetSharedCountReadsOnlyAFourByteDword) {
  uint32_t count = 0;
  EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 0);  // no key

  AddSharedKey();
  EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 0);  // no value
  SetCount(kSystemTarget, 9);
  // Only a 4-byte REG_DWORD gives 1 and the count; a text value and an 8-byte DWORD give 0.
  EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 1);
  EXPECT_EQ(count, 9u);

  const std::string key = engine::kSharedCountKey;
  TheRegistry().SetString(kLocalMachine, key, kSystemTarget, "9");
  EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 0);
  TheRegistry().SetValue(kLocalMachine, key, kSystemTarget, platform::kRegDword,
                         {9, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 0);
}

// Registry calls that fail halfway still give their key back.
TEST_F(FileCopyTest, CountKeysAreClosedWhenAValueCallFails) {
  // Once with reads failing and once with writes failing; in each pass all three count functions
  // run against the failing key.
  const sim::Op ops[] = {sim::Op::kQueryRegistryValue, sim::Op::kSetRegistryValue};
  for (sim::Op op : ops) {
    SCOPED_TRACE(sim::OpName(op));
    NextCase();
    AddSharedKey();
    PutFile(kSystemTarget, "installed", kEarlier);
    // Every call of the chosen kind on this key path fails, so each of the three functions below
    // meets the failure.
    sim::TheWorld().FailOnPath(op, std::string("HKEY_LOCAL_MACHINE\\") + engine::kSharedCountKey);
    uint32_t count = 0;
    EXPECT_EQ(engine::GetSharedCount(kSystemTarget, &count), 0);
    engine::SeedSharedCount(kSystemTarget);
    engine::ModifySharedCount(kSystemTarget, 1, 1);
    // Checked here as well as in TearDown, so a leak is tied to the operation named by the trace.
    EXPECT_EQ(TheRegistry().OpenKeyCount(), 0u);
  }
}

// ---- registry readers -------------------------------------------------------------------

constexpr const char kTestKey[] = "Software\\Tarnwick Test";

struct StoredValue {
  uint32_t type;
  std::vector<uint8_t> data;
};

// Reuses FileCopyTest for its fresh world per case and its open-key checks, so the key OpenWith
// returns must be closed by the test, as each loop does before NextCase.
class RegistryReaderTest : public FileCopyTest {
 protected:
  // Opens the test key holding name = value (or no such value) for the reader.
  platform::RegistryKey OpenWith(const std::optional<StoredValue>& value) {
    // The value is stored as "V" under the current user; ReadDwordValue below asks for "v" and
    // still finds it, so value names match regardless of case here.
    TheRegistry().AddKey(platform::kCurrentUser, kTestKey);
    if (value)
      TheRegistry().SetValue(platform::kCurrentUser, kTestKey, "V", value->type, value->data);
    platform::RegistryKey key = nullptr;
    EXPECT_TRUE(platform::OpenRegistryKey(platform::kCurrentUser, kTestKey, &key));
    return key;
  }
};

TEST_F(RegistryReaderTest, ReadDwordValue) {
  struct Case {
    const char* name;
    std::optional<StoredValue> value;
    int32_t status;
  };
  // Status 0 only for a 4-byte REG_DWORD. Data longer than 4 bytes gives kRegMoreData whatever its
  // type, and any other value of 4 bytes or fewer gives -1.
  const Case cases[] = {
      {"dword", StoredValue{platform::kRegDword, {0x78, 0x56, 0x34, 0x12}}, 0},
      {"missing", std::nullopt, platform::kRegNotFound},
      {"dword of 8 bytes", StoredValue{platform::kRegDword, {1, 0, 0, 0, 0, 0, 0, 0}},
       platform::kRegMoreData},
      {"text longer than 4 bytes", StoredValue{platform::kRegSz, Bytes(std::string("12345\0", 6))},
       platform::kRegMoreData},
      {"dword of 2 bytes", StoredValue{platform::kRegDword, {1, 0}}, -1},
      {"dword of no bytes", StoredValue{platform::kRegDword, {}}, -1},
      {"text of 4 bytes", StoredValue{platform::kRegSz, Bytes(std::string("123\0", 4))}, -1},
      {"binary of 4 bytes", StoredValue{3, {1, 0, 0, 0}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    platform::RegistryKey key = OpenWith(c.value);
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(engine::ReadDwordValue(key, "v", &value), c.status);
    // The output is written only on success; in every other case the 0xDEADBEEF put there before
    // the call remains.
    EXPECT_EQ(value, c.status == 0 ? 0x12345678u : 0xDEADBEEFu);
    platform::CloseRegistryKey(key);
  }
}

TEST_F(RegistryReaderTest, ReadStringValue) {
  struct Case {
    const char* name;
    std::optional<StoredValue> value;
    uint32_t size;
    int32_t status;
    std::string text;  // on success
  };
  // Stores the text with its terminator, the way a REG_SZ normally holds it.
  auto sz = [](const std::string& text) {
    return StoredValue{platform::kRegSz, Bytes(text + std::string(1, '\0'))};
  };
  // size is the whole buffer, terminator included: at most size - 1 characters are copied and the
  // status is still 0 when the text is cut, so "abcd" with size 4 gives "abc" and size 1 gives "".
  // Up to 260 stored bytes are read, and 261 give kRegMoreData even into a 300-byte buffer. A
  // value without a terminator gets one, and reading stops at the first terminator. Only REG_SZ is
  // read: a DWORD and an expandable text give -1.
  const Case cases[] = {
      {"fits", sz("Palm Desktop"), 64, 0, "Palm Desktop"},
      {"empty", sz(""), 64, 0, ""},
      {"one short of the buffer", sz("abcd"), 5, 0, "abcd"},
      {"as long as the buffer", sz("abcd"), 4, 0, "abc"},
      {"longer than the buffer", sz("abcdefgh"), 4, 0, "abc"},
      {"buffer of one", sz("abcd"), 1, 0, ""},
      {"stored without terminator", StoredValue{platform::kRegSz, Bytes("abc")}, 64, 0, "abc"},
      {"stops at the first terminator",
       StoredValue{platform::kRegSz, Bytes(std::string("ab\0cd", 5))}, 64, 0, "ab"},
      {"260 bytes", sz(std::string(259, 'p')), 300, 0, std::string(259, 'p')},
      {"261 bytes", sz(std::string(260, 'p')), 300, platform::kRegMoreData, ""},
      {"missing", std::nullopt, 64, platform::kRegNotFound, ""},
      {"dword", StoredValue{platform::kRegDword, {1, 0, 0, 0}}, 64, -1, ""},
      {"expandable text", StoredValue{2, Bytes(std::string("%TEMP%\0", 7))}, 64, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    platform::RegistryKey key = OpenWith(c.value);
    char buffer[320];
    // Filled with '#', so any byte written past the given size shows in the check below.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(engine::ReadStringValue(key, "V", buffer, c.size), c.status);
    if (c.status == 0) {
      EXPECT_EQ(std::string(buffer), c.text);
    }
    // Nothing lands past the size given.
    EXPECT_EQ(std::string(buffer + c.size, sizeof buffer - c.size),
              std::string(sizeof buffer - c.size, '#'));
    platform::CloseRegistryKey(key);
  }
}

// ---- existence and self-registration ------------------------------------------------------

TEST_F(FileCopyTest, FileExistsFindsFilesAndFolders) {
  PutFile(kTarget, "x", kEarlier);
  EXPECT_TRUE(engine::FileExists(kTarget));
  // The match ignores case, and a folder counts as existing.
  EXPECT_TRUE(engine::FileExists("c:\\program files\\PLANNER"));
  EXPECT_FALSE(engine::FileExists("C:\\Program Files\\Planner\\other.exe"));
  EXPECT_FALSE(engine::FileExists("C:\\Nowhere\\planner.exe"));
}

TEST_F(FileCopyTest, SelfRegisterLibraryFollowsTheExportsResult) {
  struct Case {
    const char* name;
    bool scripted;
    bool fileExists;
    bool hasExport;
    int32_t result;
    int registered;
  };
  // Any non-negative result from the export counts as registered, S_FALSE and INT32_MAX included;
  // a negative result, a missing export, a file with no scripted library entry or a missing file
  // gives 0.
  const Case cases[] = {
      {"S_OK", true, true, true, 0, 1},
      {"S_FALSE", true, true, true, 1, 1},
      {"largest success", true, true, true, INT32_MAX, 1},
      {"E_FAIL", true, true, true, static_cast<int32_t>(0x80004005u), 0},
      {"-1", true, true, true, -1, 0},
      {"no export", true, true, false, 0, 0},
      {"not a library", false, true, true, 0, 0},
      {"library file missing", true, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    // The file's content plays no part: whether it loads as a library is set by the scripted entry
    // below.
    if (c.fileExists) PutFile(kSystemTarget, "MZ", kEarlier);
    if (c.scripted) {
      sim::TheWorld().libraries[sim::World::Key(kSystemTarget)] =
          sim::ScriptedLibrary{c.hasExport, c.result};
    }
    EXPECT_EQ(engine::SelfRegisterLibrary(kSystemTarget), c.registered);
  }
}

// ---- paths too long for Windows -----------------------------------------------------------

// Every service refuses a path of 260 characters or more, even where the simulation holds
// something under it; 259 characters still work.
TEST_F(FileCopyTest, PathsOf260CharactersAreRefused) {
  const std::string folder = "C:\\Deep";
  const std::string longest = PathOfLength(folder, 259);
  const std::string tooLong = PathOfLength(folder, 260);
  AddSharedKey();
  // Both files are placed in the simulated world directly, so the too-long one is really there and
  // the engine still has to refuse it.
  PutFile(longest, "longest", kLater);
  PutFile(tooLong, "too long", kLater);
  PutFile(kSource, "new build", kLater);
  // A count of 3 and a library entry under the too-long path, so any service that used the path
  // would change one of them.
  SetCount(tooLong, 3);
  sim::TheWorld().libraries[sim::World::Key(tooLong)] = sim::ScriptedLibrary{true, 0};

  EXPECT_TRUE(engine::FileExists(longest.c_str()));
  EXPECT_FALSE(engine::FileExists(tooLong.c_str()));
  FileTime stamp = 0;
  EXPECT_FALSE(engine::FileStamp(tooLong.c_str(), &stamp));

  uint32_t count = 0;
  EXPECT_EQ(engine::GetSharedCount(tooLong.c_str(), &count), 0);
  engine::ModifySharedCount(tooLong.c_str(), 1, 1);
  // ModifySharedCount left the count at 3.
  EXPECT_EQ(StoredCount(tooLong), 3u);
  TheRegistry().SetString(kLocalMachine, engine::kSharedCountKey, tooLong, "x");
  engine::SeedSharedCount(tooLong.c_str());
  ASSERT_NE(CountValue(tooLong), nullptr);
  // The seed neither replaced the text value nor turned it into a count.
  EXPECT_EQ(CountValue(tooLong)->type, platform::kRegSz);

  EXPECT_EQ(engine::SelfRegisterLibrary(tooLong.c_str()), 0);
  // The library was never called.
  EXPECT_EQ(sim::TheWorld().libraries[sim::World::Key(tooLong)].calls, 0);

  EXPECT_EQ(engine::CopyFileChecked(tooLong.c_str(), kTarget, engine::kCopyAlways, nullptr, 1, 1),
            0);
  EXPECT_FALSE(sim::TheWorld().Exists(kTarget));
  EXPECT_EQ(engine::CopyFileChecked(kSource, tooLong.c_str(), engine::kCopyAlways, nullptr, 1, 1),
            0);
  // The too-long target kept its content, and neither refused copy logged a line.
  EXPECT_EQ(FileText(tooLong), "too long");
  EXPECT_EQ(FileText(kLog), "");

  // The longest path a copy takes.
  EXPECT_EQ(engine::CopyFileChecked(kSource, longest.c_str(), engine::kCopyAlways, nullptr, 1, 1),
            1);
  EXPECT_EQ(FileText(longest), "new build");
  // The longest path existed without a count, so it is seeded to 1 and the copy adds one, making
  // 2.
  EXPECT_EQ(StoredCount(longest), 2u);
}

}  // namespace
