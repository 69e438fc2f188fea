// The uninstaller on the simulated Windows: installations made through the engine's own
// writers (copy, counts, folders, shortcut, conduit, log) and then removed by RunUninstall
// with the command line the Uninstall entry holds.
#include "engine/uninstall/uninstaller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/file_copy.h"
#include "engine/base/folders.h"
#include "engine/base/install_log.h"
#include "engine/base/install_state.h"
#include "engine/install/uninstall_registration.h"
#include "engine/palm/conduits.h"
#include "engine/palm/palm_desktop.h"
#include "engine/uninstall/undo_operations.h"
#include "engine/uninstall/uninstall_state.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"
#include "tests/unit/support/palm_desktop_fixture.h"

namespace {

using namespace engine;
using platform::kLocalMachine;

constexpr char kName[] = "Dictionary 1.5 for PalmOS";
constexpr char kPackage[] = "C:\\WINDOWS\\TEMP\\bks1A2B.TMP";
constexpr char kWorkingLog[] = "C:\\WINDOWS\\TEMP\\bks1A2B.TMP\\install.log";
constexpr char kProgramFiles[] = "C:\\Program Files";
constexpr char kCompanyFolder[] = "C:\\Program Files\\Example";
constexpr char kAppFolder[] = "C:\\Program Files\\Example\\Dictionary";
constexpr char kScript[] = "C:\\Program Files\\Example\\Dictionary\\install.log";
constexpr char kWords[] = "C:\\Program Files\\Example\\Dictionary\\words.txt";
constexpr char kSystemFile[] = "C:\\WINDOWS\\SYSTEM\\dict.dll";
constexpr char kComponentSystemFile[] = "C:\\WINDOWS\\SYSTEM\\tides.dll";
constexpr char kPrograms[] = "C:\\WINDOWS\\Start Menu\\Programs";
constexpr char kGroup[] = "C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS";
constexpr char kLink[] = "C:\\WINDOWS\\Start Menu\\Programs\\Dictionary 1.5 for PalmOS\\words.lnk";
constexpr char kConduitFile[] = "C:\\Palm\\dictcond.dll";
constexpr char kConduitKey[] = "ApplicationDictionary";
constexpr uint32_t kCreator = 1684628340;  // "dict"
constexpr char kUninstallCommand[] = "-uC:\\Program Files\\Example\\Dictionary\\install.log";

const std::string kUninstallEntry = std::string(kUninstallKey) + "\\" + kName;

sim::World& World() { return sim::TheWorld(); }
sim::Registry& Registry() { return World().registry; }

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

using testing_support::FileText;

std::optional<uint32_t> SharedCount(const std::string& path) {
  uint32_t count = 0;
  if (!GetSharedCount(path.c_str(), &count)) return std::nullopt;
  return count;
}

bool HasConduit(uint32_t creator) { return FindConduit(creator) == kConduitOk; }

// The state of a machine before the installation: Windows, Palm Desktop, the Uninstall and
// SharedDLLs keys, and the package's files in the extraction folder.
void PrepareMachine() {
  for (const char* folder : {kProgramFiles, kPrograms, "C:\\WINDOWS\\SYSTEM"}) {
    World().AddDirectory(folder);
  }
  World().AddDirectory(kPackage);
  for (const char* entry : {"00000002", "00000003", "00000004", "00000005"}) {
    World().AddFile(std::string(kPackage) + "\\" + entry, Bytes(entry));
  }
  Registry().AddKey(kLocalMachine, kSharedCountKey);
  Registry().AddKey(kLocalMachine, kUninstallKey);
  testing_support::InstallPalmDesktop();
}

std::string PackageFile(const char* entry) { return std::string(kPackage) + "\\" + entry; }

ConduitRecord DictionaryConduit(uint32_t creator) {
  ConduitRecord record;
  record.Conduit.Assign("dictcond.dll");
  record.Creator = creator;
  record.Name.Assign("Dictionary");
  return record;
}

// Names the script may carry after the root project's lines: a component's System file.
struct InstallOptions {
  uint32_t creator = kCreator;
  bool componentSystemFile = false;
};

// The installation as the engine makes it: every change through its writer, which logs it,
// in the order of the design's example, then the uninstall entry and the log copied into the
// application folder.
void Install(const InstallOptions& options = {}) {
  OpenLog(kWorkingLog);
  AppendLog("Application: %s", kName);
  CopyFileChecked(PackageFile("00000002").c_str(), kSystemFile, kCopyIfNewer, nullptr, 1, 1);
  ASSERT_EQ(CreateFolder(kAppFolder, 1), 1);
  CopyFileChecked(PackageFile("00000003").c_str(), kWords, kCopyIfNewer, nullptr, 0, 1);
  ASSERT_EQ(CreateFolder(kGroup, 1), 1);
  ASSERT_TRUE(platform::InitializeCom());
  CreateShortcut(kWords, "words.lnk", kGroup);
  platform::UninitializeCom();
  CopyFileChecked(PackageFile("00000004").c_str(), kConduitFile, kCopyIfNewer, nullptr, 0, 1);
  ASSERT_EQ(InstallConduit(kConduitKey, DictionaryConduit(options.creator)), kConduitOk);
  if (options.componentSystemFile) {
    CopyFileChecked(PackageFile("00000005").c_str(), kComponentSystemFile, kCopyIfNewer, nullptr, 1,
                    1);
  }
  AppendLog("CopyFile: %s", kScript);
  Registry().SetString(kLocalMachine, kUninstallEntry, "DisplayName", kName);
  ASSERT_TRUE(platform::CopyFileReplacing(kWorkingLog, kScript));
  ASSERT_TRUE(World().Exists(kLink));
}

// The lines Install writes (without a component): the design's example log.
const std::vector<std::string>& kScriptLines = testing_support::kDictionaryLog;

std::string Joined(const std::vector<std::string>& lines, const std::string& separator) {
  std::string text;
  for (const std::string& line : lines) text += line + separator;
  return text;
}

// The lines of a script, without their ends.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string WithoutLastEnd(std::string text) {
  text.erase(text.find_last_not_of("\r\n") + 1);
  return text;
}

void WriteScript(const std::string& text) {
  World().Erase(kScript);
  ASSERT_TRUE(World().AddFile(kScript, Bytes(text)));
}

class UninstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    ResetInstallState();
    ResetUninstallState();
    PrepareMachine();
  }
  void TearDown() override { ExpectNothingLeftOpen(); }

  static void ExpectNothingLeftOpen() {
    EXPECT_EQ(World().OpenHandleCount(), 0u) << testing::PrintToString(World().OpenHandlePaths());
    EXPECT_EQ(Registry().OpenKeyCount(), 0u) << testing::PrintToString(Registry().OpenKeyPaths());
    EXPECT_EQ(World().LiveAllocationCount(), 0u);
    EXPECT_TRUE(World().shellLinks.empty());
  }
  // Between the cases of a table: what the last one left open, then a fresh machine.
  void NextCase() {
    ExpectNothingLeftOpen();
    SetUp();
  }

  static int Uninstall(const char* commandLine = kUninstallCommand) {
    World().messageBoxes.clear();
    return RunUninstall(commandLine);
  }

  // The one message of a run.
  static void ExpectOnlyMessage(const std::string& text, const std::string& caption,
                                uint32_t style) {
    ASSERT_EQ(World().messageBoxes.size(), 1u);
    EXPECT_EQ(World().messageBoxes[0].text, text);
    EXPECT_EQ(World().messageBoxes[0].caption, caption);
    EXPECT_EQ(World().messageBoxes[0].style, style);
  }
  static void ExpectError(const char* text) {
    ExpectOnlyMessage(text, "Error", platform::kMbOk | platform::kMbIconStop);
  }
  static void ExpectSuccess() {
    ExpectOnlyMessage("The application was uninstalled successfully", kName, platform::kMbOk);
  }

  // Nothing of the installation is left but what stays by design: the System file with its
  // count back at 0, the extraction folder with its working log.
  static void ExpectEverythingUndone() {
    for (const char* gone :
         {kScript, kWords, kAppFolder, kCompanyFolder, kLink, kGroup, kConduitFile}) {
      EXPECT_FALSE(World().Exists(gone)) << gone;
    }
    EXPECT_TRUE(World().Exists(kProgramFiles));
    EXPECT_TRUE(World().Exists(kPrograms));
    EXPECT_TRUE(World().Exists(kSystemFile));
    EXPECT_EQ(SharedCount(kSystemFile), 0u);
    EXPECT_FALSE(HasConduit(kCreator));
    EXPECT_FALSE(Registry().HasKey(kLocalMachine, kUninstallEntry));
    EXPECT_TRUE(Registry().HasKey(kLocalMachine, kUninstallKey));
    EXPECT_TRUE(World().Exists(kWorkingLog));
  }
};

// ---- the request ----------------------------------------------------------------------

TEST_F(UninstallerTest, OnlyALowerCaseDashUWithAPathIsARequest) {
  const char* notRequests[] = {"",
                               "-",
                               "-u",
                               "-U",
                               "-UC:\\x\\install.log",
                               "x-uC:\\a.log",
                               " -uC:\\a.log",
                               "u-C:\\a.log",
                               "/uC:\\a.log"};
  for (const char* commandLine : notRequests) {
    SCOPED_TRACE(commandLine);
    EXPECT_EQ(Uninstall(commandLine), 0);
    EXPECT_TRUE(World().messageBoxes.empty());
  }
}

TEST_F(UninstallerTest, ThePathIsTheRestOfTheLineWithItsBlanks) {
  Install();
  EXPECT_EQ(Uninstall("-uC:\\Program Files\\Example\\Dictionary\\install.log"), 1);
  ExpectSuccess();
  ExpectEverythingUndone();
}

TEST_F(UninstallerTest, QuotesBelongToThePath) {
  Install();
  EXPECT_EQ(Uninstall("-u\"C:\\Program Files\\Example\\Dictionary\\install.log\""), 1);
  ExpectError("The specified uninstall script does not exist");
  EXPECT_EQ(FileText(kScript), Joined(kScriptLines, "\r\n"));
  EXPECT_TRUE(World().Exists(kWords));
}

TEST_F(UninstallerTest, AScriptThatCannotBeOpenedIsReportedMissing) {
  struct Case {
    const char* label;
    void (*setUp)();
    const char* commandLine;
  };
  const Case cases[] = {
      {"missing", [] {}, "-uC:\\Program Files\\Example\\Dictionary\\uninstall.log"},
      {"held open elsewhere", [] { World().Find(kScript)->heldOpenByOtherProgram = true; },
       kUninstallCommand},
      {"open fails", [] { World().FailOnPath(sim::Op::kOpenInputFileExclusive, kScript); },
       kUninstallCommand},
      {"path over 259 characters", [] {}, nullptr},  // filled below
  };
  std::string longRequest = "-u" + std::string(kAppFolder) + "\\" + std::string(230, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NextCase();
    Install();
    c.setUp();
    EXPECT_EQ(Uninstall(c.commandLine != nullptr ? c.commandLine : longRequest.c_str()), 1);
    ExpectError("The specified uninstall script does not exist");
    EXPECT_TRUE(World().Exists(kWords));
    EXPECT_TRUE(HasConduit(kCreator));
    EXPECT_EQ(SharedCount(kSystemFile), 1u);
  }
}

TEST_F(UninstallerTest, AnEmptyScriptEndsSilently) {
  World().AddDirectory(kAppFolder);
  WriteScript("");
  EXPECT_EQ(Uninstall(), 1);
  EXPECT_TRUE(World().messageBoxes.empty());
  EXPECT_TRUE(World().Exists(kScript));
}

// A script that cannot be read whole is not acted on: a cut last line could name another file.
TEST_F(UninstallerTest, AScriptThatCannotBeReadChangesNothing) {
  const sim::Op faults[] = {sim::Op::kQueryFileSize, sim::Op::kReadBytes, sim::Op::kAllocateMemory};
  for (sim::Op fault : faults) {
    SCOPED_TRACE(sim::OpName(fault));
    NextCase();
    Install();
    World().FailCall(fault, World().CallCount(fault) + 1);
    EXPECT_EQ(Uninstall(), 1);
    ExpectError("Error during uninstall");
    EXPECT_EQ(FileText(kScript), Joined(kScriptLines, "\r\n"));
    EXPECT_TRUE(World().Exists(kWords));
    EXPECT_EQ(SharedCount(kSystemFile), 1u);
  }
}

TEST_F(UninstallerTest, ShortReadsAreContinued) {
  Install();
  World().Find(kScript)->readLimit = 7;
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  ExpectEverythingUndone();
}

// ---- lines ----------------------------------------------------------------------------

TEST_F(UninstallerTest, AnyRunOfCrAndLfSeparatesLines) {
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"CR LF", Joined(kScriptLines, "\r\n")},
      {"LF", Joined(kScriptLines, "\n")},
      {"CR", Joined(kScriptLines, "\r")},
      {"blank lines", "\r\n\n" + Joined(kScriptLines, "\r\n\r\n\n")},
      {"mixed, nothing after the last", WithoutLastEnd(Joined(kScriptLines, "\n\r\r\n"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NextCase();
    Install();
    WriteScript(c.text);
    EXPECT_EQ(Uninstall(), 1);
    ExpectSuccess();
    ExpectEverythingUndone();
  }
}

// Undone in the script's order backwards: the Uninstall entry last, so it is gone only once
// everything else is.
TEST_F(UninstallerTest, TheSuccessMessageIsCaptionedWithTheEntrysName) {
  Install();
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  EXPECT_STREQ(UninstallCaption.c_str(), kName);
  ExpectEverythingUndone();
}

// Lines the uninstaller cannot undo stop it there: the lines below are undone, the lines
// above are not, and the script keeps exactly the lines up to the failing one.
TEST_F(UninstallerTest, ALineThatCannotBeUndoneStopsTheRunThere) {
  const std::string longPath = std::string(kAppFolder) + "\\" + std::string(260, 'p');
  const char* badLines[] = {
      "Uninstall: C:\\Program Files\\Example\\Dictionary\\words.txt",  // no such kind
      "copyFile: C:\\Program Files\\Example\\Dictionary\\words.txt",   // prefixes keep case
      "CopyFile:C:\\Program Files\\Example\\Dictionary\\words.txt",    // blank missing
      "ModifyShared: C:\\WINDOWS\\SYSTEM\\dict.dll 1",                 // no bar
      "ModifyShared: |1",                                              // no path
      "ModifyShared: C:\\WINDOWS\\SYSTEM\\dict.dll|one",               // no number
      "ModifyShared: C:\\WINDOWS\\SYSTEM\\dict.dll|1x",
      "ModifyShared: C:\\WINDOWS\\SYSTEM\\dict.dll|1,1", "InstallConduit: dict",
      "InstallConduit: ", "Application: ",
      // Relative paths name whatever lies near the folder the uninstaller runs in.
      "CopyFile: C:..\\WINDOWS\\SYSTEM\\dict.dll", "CopyFile: Example\\Dictionary\\words.txt",
      "CreateFolder: \\Program Files\\Example", "ModifyShared: WINDOWS\\SYSTEM\\dict.dll|1",
      "",  // the over-long operand, below
  };
  for (const char* bad : badLines) {
    std::string badLine = *bad != '\0' ? bad : "CopyFile: " + longPath;
    SCOPED_TRACE(badLine);
    NextCase();
    Install();
    // Between the shortcut and the conduit file: the conduit goes, the shortcut stays.
    std::vector<std::string> lines = kScriptLines;
    lines.insert(lines.begin() + 8, badLine);
    WriteScript(Joined(lines, "\r\n"));

    EXPECT_EQ(Uninstall(), 1);
    ExpectError("Error during uninstall");
    EXPECT_FALSE(HasConduit(kCreator));
    EXPECT_FALSE(World().Exists(kConduitFile));
    EXPECT_TRUE(World().Exists(kLink));
    EXPECT_EQ(SharedCount(kSystemFile), 1u);
    EXPECT_TRUE(Registry().HasKey(kLocalMachine, kUninstallEntry));
    std::vector<std::string> kept(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(FileText(kScript), Joined(kept, "\r\n"));
  }
}

// A path of the longest length a path may have, whatever follows it on the line.
std::string PathOfLength(size_t length) {
  return std::string(kAppFolder) + "\\" +
         std::string(length - std::string(kAppFolder).size() - 1, 'f');
}

TEST_F(UninstallerTest, ALineOfTheLongestOperandIsUndone) {
  std::string folder = PathOfLength(259);
  World().AddDirectory(folder);
  EXPECT_EQ(ReplayLogLine(("CreateFolder: " + folder).c_str()), 1);
  EXPECT_FALSE(World().Exists(folder));

  // The limit is the path's: a count line's amount may take its operand past 259 characters.
  for (size_t length : {258u, 259u}) {
    std::string file = PathOfLength(length);
    SCOPED_TRACE(length);
    Registry().SetDword(kLocalMachine, kSharedCountKey, file, 3);
    EXPECT_EQ(ReplayLogLine(("ModifyShared: " + file + "|1").c_str()), 1);
    EXPECT_EQ(SharedCount(file), 2u);
  }
  EXPECT_EQ(ReplayLogLine(("ModifyShared: " + PathOfLength(260) + "|1").c_str()), 0);
}

// The script's own line keeps it however the command line spells its path, so a stopped run
// still has it to cut down.
// However the command line spells the script's path, the run knows the script's own line: a
// stopped run still has the script to cut down, and a finished one removes it and its folders
// without leaving an empty script behind.
const char* const kScriptSpellings[] = {
    "-uc:\\program files\\example\\dictionary\\INSTALL.LOG",
    "-uC:\\Program Files\\Example\\\\Dictionary\\install.log",
    "-uC:/Program Files/Example/Dictionary/install.log",
    "-u\\Program Files\\Example\\Dictionary\\install.log",
    "-uC:\\Program Files\\Example\\.\\Dictionary\\install.log",
    "-uC:\\Program Files\\Example\\Other\\..\\Dictionary\\install.log.",
};

TEST_F(UninstallerTest, TheScriptKnowsItsOwnLineWhateverItsSpelling) {
  for (const char* request : kScriptSpellings) {
    SCOPED_TRACE(request);
    NextCase();
    Install();
    Registry().RefuseFullAccess(kLocalMachine, kUninstallKey);
    EXPECT_EQ(Uninstall(request), 1);
    ExpectError("Error during uninstall");
    std::vector<std::string> kept = LinesOf(FileText(kScript));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), kScriptLines.front());
  }
}

TEST_F(UninstallerTest, AScriptSpelledOtherwiseIsRemovedWithEverythingElse) {
  for (const char* request : kScriptSpellings) {
    SCOPED_TRACE(request);
    NextCase();
    Install();
    EXPECT_EQ(Uninstall(request), 1);
    ExpectSuccess();
    ExpectEverythingUndone();
    // With a file of the user's in the folder, the folder stays, and no script comes back.
    NextCase();
    Install();
    const std::string notes = std::string(kAppFolder) + "\\notes.txt";
    World().AddFile(notes, Bytes("mine"));
    EXPECT_EQ(Uninstall(request), 1);
    ExpectSuccess();
    EXPECT_FALSE(World().Exists(kScript));
    EXPECT_EQ(World().List(kAppFolder), std::vector<std::string>{notes});
  }
}

// ---- the undo operations ----------------------------------------------------------------

TEST_F(UninstallerTest, ACopiedFileIsDeletedUnlessItCarriesACount) {
  struct Case {
    const char* label;
    std::optional<uint32_t> count;
    bool stays;
  };
  const Case cases[] = {
      {"no count", std::nullopt, false},
      {"count 0", 0u, true},
      {"count 2", 2u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NextCase();
    World().AddFile(kSystemFile, Bytes("dll"));
    if (c.count) Registry().SetDword(kLocalMachine, kSharedCountKey, kSystemFile, *c.count);
    EXPECT_EQ(UndoCopyFile(kSystemFile), 1);
    EXPECT_EQ(World().Exists(kSystemFile), c.stays);
    EXPECT_EQ(SharedCount(kSystemFile), c.count);
  }
  // A line that spells a counted file otherwise still finds its count: the file stays.
  NextCase();
  World().AddFile(kSystemFile, Bytes("dll"));
  Registry().SetDword(kLocalMachine, kSharedCountKey, kSystemFile, 1);
  EXPECT_EQ(UndoCopyFile("C:\\WINDOWS\\..\\WINDOWS\\SYSTEM\\.\\dict.dll"), 1);
  EXPECT_EQ(UndoCreateShortcut("C:/WINDOWS/SYSTEM/dict.dll"), 1);
  EXPECT_TRUE(World().Exists(kSystemFile));

  // A value of another type under SharedDLLs is some installation's record that the file is
  // shared: the file stays, and so does the record.
  NextCase();
  World().AddFile(kSystemFile, Bytes("dll"));
  Registry().SetValue(kLocalMachine, kSharedCountKey, kSystemFile, 3 /* REG_BINARY */,
                      {2, 0, 0, 0});
  EXPECT_EQ(UndoCopyFile(kSystemFile), 1);
  EXPECT_TRUE(World().Exists(kSystemFile));
  EXPECT_NE(Registry().Value(kLocalMachine, kSharedCountKey, kSystemFile), nullptr);

  NextCase();
  EXPECT_EQ(UndoCopyFile(kSystemFile), 1);  // missing: passed over
  World().AddFile(kSystemFile, Bytes("dll"), sim::kAttrReadOnly);
  EXPECT_EQ(UndoCopyFile(kSystemFile), 1);  // cannot be deleted: passed over
  EXPECT_TRUE(World().Exists(kSystemFile));
}

TEST_F(UninstallerTest, FoldersAndShortcutsThatAreMissingOrInUseArePassedOver) {
  World().AddDirectory(kGroup);
  World().AddFile(kLink, Bytes("link"));
  World().Find(kLink)->heldOpenByOtherProgram = true;
  EXPECT_EQ(UndoCreateShortcut(kLink), 1);
  EXPECT_EQ(UndoCreateFolder(kGroup), 1);
  EXPECT_TRUE(World().Exists(kGroup));  // not empty
  World().Find(kLink)->heldOpenByOtherProgram = false;
  EXPECT_EQ(UndoCreateShortcut(kLink), 1);
  EXPECT_EQ(UndoCreateFolder(kGroup), 1);
  EXPECT_FALSE(World().Exists(kGroup));
  EXPECT_EQ(UndoCreateShortcut(kLink), 1);
  EXPECT_EQ(UndoCreateFolder(kGroup), 1);
}

// A shortcut line removes only a link: a file whose name does not end in ".lnk", or one that
// carries a shared count, is no shortcut the installation made, and it stays.
TEST_F(UninstallerTest, AShortcutLineRemovesOnlyALinkWithoutACount) {
  struct Case {
    const char* label;
    const char* path;
    std::optional<uint32_t> count;
    bool stays;
  };
  const Case cases[] = {
      {"a link", kLink, std::nullopt, false},
      {"a link in capitals", "C:\\Links\\WORDS.LNK", std::nullopt, false},
      {"a counted System file", kSystemFile, 1u, true},
      {"a System file without a count", kSystemFile, std::nullopt, true},
      {"a document", kWords, std::nullopt, true},
      {"a link with a count", kLink, 0u, true},
      {"a name only ending in lnk", "C:\\Links\\wordslnk", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NextCase();
    World().AddFile(c.path, Bytes("file"));
    if (c.count) Registry().SetDword(kLocalMachine, kSharedCountKey, c.path, *c.count);
    EXPECT_EQ(UndoCreateShortcut(c.path), 1);
    EXPECT_EQ(World().Exists(c.path), c.stays);
    EXPECT_EQ(SharedCount(c.path), c.count);
  }
}

// A System file's count goes back to where the installation found it; the file stays.
TEST_F(UninstallerTest, ASharedCountGoesBackToWhatItWas) {
  struct Case {
    const char* label;
    bool existed;
    std::optional<uint32_t> before;
    uint32_t installed;
    uint32_t after;
  };
  const Case cases[] = {
      {"new file", false, std::nullopt, 1, 0},
      {"existing file without a count", true, std::nullopt, 2, 1},
      {"count 3", true, 3u, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NextCase();
    if (c.existed) World().AddFile(kSystemFile, Bytes("older"));
    if (c.before) Registry().SetDword(kLocalMachine, kSharedCountKey, kSystemFile, *c.before);
    Install();
    ASSERT_EQ(SharedCount(kSystemFile), c.installed);
    EXPECT_EQ(Uninstall(), 1);
    ExpectSuccess();
    EXPECT_EQ(SharedCount(kSystemFile), c.after);
    EXPECT_TRUE(World().Exists(kSystemFile));
  }
}

TEST_F(UninstallerTest, AnAmountIsReadBackToTheSame32Bits) {
  Registry().SetDword(kLocalMachine, kSharedCountKey, kSystemFile, 10);
  EXPECT_EQ(UndoModifyShared("C:\\WINDOWS\\SYSTEM\\dict.dll|3"), 1);
  EXPECT_EQ(SharedCount(kSystemFile), 7u);
  EXPECT_EQ(UndoModifyShared("C:\\WINDOWS\\SYSTEM\\dict.dll|-2"), 1);
  EXPECT_EQ(SharedCount(kSystemFile), 9u);
  EXPECT_EQ(UndoModifyShared("C:\\WINDOWS\\SYSTEM\\dict.dll|-2147483648"), 1);
  EXPECT_EQ(SharedCount(kSystemFile), 9u + 0x7FFFFFFFu);  // 2^31 has no 32-bit negative
  Registry().SetDword(kLocalMachine, kSharedCountKey, kSystemFile, 0xFFFFFFFEu);
  EXPECT_EQ(UndoModifyShared("C:\\WINDOWS\\SYSTEM\\dict.dll|-3"), 1);
  EXPECT_EQ(SharedCount(kSystemFile), 0xFFFFFFFFu);  // held at the largest count
  // Only the first bar splits: a path cannot hold one, so the rest is no number.
  EXPECT_EQ(UndoModifyShared("C:\\WINDOWS\\SYSTEM\\dict.dll|1|1"), 0);
}

TEST_F(UninstallerTest, AFolderHoldingOtherFilesStays) {
  Install();
  World().AddFile(std::string(kAppFolder) + "\\notes.txt", Bytes("mine"));
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  EXPECT_TRUE(World().Exists(std::string(kAppFolder) + "\\notes.txt"));
  EXPECT_TRUE(World().Exists(kCompanyFolder));
  EXPECT_FALSE(World().Exists(kScript));
  EXPECT_FALSE(World().Exists(kWords));
  EXPECT_FALSE(World().Exists(kGroup));
}

TEST_F(UninstallerTest, AConduitWithANegativeCreatorIsRemoved) {
  Install({.creator = 0xFFFFFFFF});
  EXPECT_NE(FileText(kScript).find("InstallConduit: -1\r\n"), std::string::npos);
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  EXPECT_FALSE(HasConduit(0xFFFFFFFF));
  EXPECT_TRUE(ConduitRemoved);
}

TEST_F(UninstallerTest, AConduitRemovedByHandIsPassedOver) {
  Install();
  ASSERT_EQ(RemoveConduit(kCreator), kConduitOk);
  testing_support::RunHotSyncManager();
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  EXPECT_FALSE(ConduitRemoved);
  EXPECT_TRUE(World().programs.sent.empty());  // neither program asked
  EXPECT_EQ(World().programs.StartCount(testing_support::kHotSyncProgram), 0);
  ExpectEverythingUndone();
}

TEST_F(UninstallerTest, HotSyncManagerIsRestartedWhenAConduitWasRemoved) {
  Install();
  testing_support::RunHotSyncManager();
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  EXPECT_EQ(World().programs.StartCount(testing_support::kHotSyncProgram), 1);
  ExpectEverythingUndone();
}

constexpr char kClosePrompt[] =
    "Please close the PalmDesktop software and\nclick OK to continue or \nCancel to abort the "
    "uninstallation";

// The prompt to close Palm Desktop, the nth message of the run.
void ExpectClosePrompt(size_t nth) {
  ASSERT_GT(World().messageBoxes.size(), nth);
  EXPECT_EQ(World().messageBoxes[nth].text, kClosePrompt);
  EXPECT_EQ(World().messageBoxes[nth].caption, "Tarnwick");
  EXPECT_EQ(World().messageBoxes[nth].style, platform::kMbOkCancel);
}

TEST_F(UninstallerTest, ThePromptRepeatsWhilePalmDesktopRuns) {
  Install();
  testing_support::RunHotSyncManager();
  // Answers the first question at once; its process ends while the second waits for an answer.
  testing_support::RunPalmDesktop(
      {.value = kPalmDesktopMessage, .afterMs = 10, .endsProcessAfterMs = 15});
  EXPECT_EQ(Uninstall(), 1);
  ASSERT_EQ(World().messageBoxes.size(), 3u);
  ExpectClosePrompt(0);
  ExpectClosePrompt(1);
  EXPECT_EQ(World().messageBoxes[2].text, "The application was uninstalled successfully");
  ExpectEverythingUndone();
  EXPECT_EQ(World().programs.StartCount(testing_support::kHotSyncProgram), 1);
}

// Cancel stops the run at the conduit's line: the lines above it stay to be undone, and once
// Palm Desktop is closed the same command finishes the job, each count taken back once.
TEST_F(UninstallerTest, CancelStopsTheRunAndTheNextRunFinishesIt) {
  Install({.componentSystemFile = true});
  testing_support::RunHotSyncManager();
  testing_support::RunPalmDesktop({.value = kPalmDesktopMessage, .endsProcessAfterMs = 5000});
  World().messageBoxAnswers = {platform::kIdOk, platform::kIdCancel};
  EXPECT_EQ(Uninstall(), 1);
  ASSERT_EQ(World().messageBoxes.size(), 3u);
  ExpectClosePrompt(0);
  ExpectClosePrompt(1);
  EXPECT_EQ(World().messageBoxes[2].text, "Error during uninstall");
  EXPECT_TRUE(HasConduit(kCreator));
  EXPECT_EQ(SharedCount(kComponentSystemFile), 0u);  // below the conduit's line: undone
  EXPECT_EQ(SharedCount(kSystemFile), 1u);           // above it: not yet
  EXPECT_TRUE(World().Exists(kWords));
  EXPECT_EQ(
      FileText(kScript),
      Joined(std::vector<std::string>(kScriptLines.begin(), kScriptLines.begin() + 10), "\r\n"));
  EXPECT_EQ(World().programs.StartCount(testing_support::kHotSyncProgram), 0);

  World().programs.nowMs += 5000;  // the user closes Palm Desktop
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  ExpectEverythingUndone();
  EXPECT_EQ(SharedCount(kComponentSystemFile), 0u);
  EXPECT_EQ(World().programs.StartCount(testing_support::kHotSyncProgram), 1);
}

// An entry removed by hand leaves nothing to undo at its line: the run finishes, the script
// and its folders go, and a second run finds no script. An entry that is there but cannot be
// removed still stops the run there.
TEST_F(UninstallerTest, AnEntryRemovedByHandIsAlreadyUndone) {
  Install();
  ASSERT_EQ(Registry().DeleteKey(kLocalMachine, kUninstallEntry.c_str()), platform::kRegOk);
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  ExpectEverythingUndone();
  EXPECT_EQ(Uninstall(), 1);
  ExpectError("The specified uninstall script does not exist");

  NextCase();
  Install();
  World().FailOnPath(sim::Op::kDeleteRegistrySubkey, "HKEY_LOCAL_MACHINE\\" + kUninstallEntry);
  EXPECT_EQ(Uninstall(), 1);
  ExpectError("Error during uninstall");
  EXPECT_TRUE(Registry().HasKey(kLocalMachine, kUninstallEntry));
}

// ---- the mend: a stopped run can be finished ---------------------------------------------

// The Uninstall key refuses the uninstaller (a user without the right to change it): all else
// is undone. Run again once it may, the uninstall finishes: no count is taken back twice,
// and the script and the folders it kept go.
TEST_F(UninstallerTest, AStoppedRunIsFinishedByTheNextWithoutUndoingAnyLineTwice) {
  Install({.componentSystemFile = true});
  Registry().RefuseFullAccess(kLocalMachine, kUninstallKey);
  EXPECT_EQ(Uninstall(), 1);
  ExpectError("Error during uninstall");
  EXPECT_EQ(SharedCount(kSystemFile), 0u);
  EXPECT_EQ(SharedCount(kComponentSystemFile), 0u);
  EXPECT_FALSE(World().Exists(kWords));
  EXPECT_TRUE(World().Exists(kAppFolder));

  Registry().FindKey(kLocalMachine, kUninstallKey)->refusesFullAccess = false;
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  ExpectEverythingUndone();
  EXPECT_EQ(SharedCount(kComponentSystemFile), 0u);
}

// When the script cannot be cut down to the lines still to undo, it is deleted as a whole run
// would have: a later run then reports it missing instead of undoing lines a second time.
TEST_F(UninstallerTest, AScriptThatCannotBeRewrittenIsNeverLeftToUndoALineTwice) {
  struct Case {
    const char* label;
    std::vector<sim::Op> faults;  // every call on the script's path fails
    const char* left;             // what the script holds afterwards; nullptr: deleted
  };
  const std::string whole = Joined(kScriptLines, "\r\n");
  const Case cases[] = {
      {"cannot be created", {sim::Op::kCreateOutputFile}, nullptr},
      {"cannot be written", {sim::Op::kWriteBytes}, nullptr},
      {"cannot be written or deleted", {sim::Op::kWriteBytes, sim::Op::kRemoveFile}, ""},
      // Nothing can change it: it stays as read, as it would have without the uninstaller.
      {"cannot be created or deleted",
       {sim::Op::kCreateOutputFile, sim::Op::kRemoveFile},
       whole.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NextCase();
    Install();
    Registry().RefuseFullAccess(kLocalMachine, kUninstallKey);
    for (sim::Op fault : c.faults) World().FailOnPath(fault, kScript);
    EXPECT_EQ(Uninstall(), 1);
    ExpectError("Error during uninstall");
    if (c.left == nullptr) {
      EXPECT_FALSE(World().Exists(kScript));
    } else {
      EXPECT_EQ(FileText(kScript), c.left);
    }
  }
}

TEST_F(UninstallerTest, AScriptThatCannotBeDeletedAfterASuccessIsEmptied) {
  Install();
  World().FailOnPath(sim::Op::kRemoveFile, kScript);
  EXPECT_EQ(Uninstall(), 1);
  ExpectSuccess();
  EXPECT_EQ(FileText(kScript), "");
  EXPECT_EQ(Uninstall(), 1);
  EXPECT_TRUE(World().messageBoxes.empty());
  EXPECT_EQ(SharedCount(kSystemFile), 0u);
}

// A script left by a stopped run: the first lines of the installation's script, up to the one
// that stopped it, then only "CreateFolder: " lines.
void ExpectOnlyLinesNotYetUndone(const std::vector<std::string>& installed,
                                 const std::vector<std::string>& left) {
  size_t same = 0;
  while (same < left.size() && same < installed.size() && left[same] == installed[same]) ++same;
  EXPECT_GT(same, 0u);
  for (size_t i = same; i < left.size(); ++i) {
    EXPECT_EQ(left[i].rfind("CreateFolder: ", 0), 0u) << left[i];
  }
}

// Every platform call of an uninstall made to fail in turn: nothing is left open, one message
// ends the run, a script left behind holds only lines not yet undone, and a second run on it
// never takes a count back twice.
TEST_F(UninstallerTest, NoFailingCallLeavesAnythingOpenOrUndoesALineTwice) {
  constexpr int kOps = static_cast<int>(sim::Op::kCount);
  Install({.componentSystemFile = true});
  const std::vector<std::string> installed = LinesOf(FileText(kScript));
  int callsOfRun[kOps];
  for (int op = 0; op < kOps; ++op) callsOfRun[op] = -World().CallCount(sim::Op(op));
  Uninstall();
  for (int op = 0; op < kOps; ++op) callsOfRun[op] += World().CallCount(sim::Op(op));

  int runs = 0;
  for (int op = 0; op < kOps; ++op) {
    for (int nth = 1; nth <= callsOfRun[op]; ++nth, ++runs) {
      sim::Op fault = sim::Op(op);
      SCOPED_TRACE(std::string(sim::OpName(fault)) + " #" + std::to_string(nth));
      NextCase();
      Install({.componentSystemFile = true});
      World().FailCall(fault, World().CallCount(fault) + nth);
      EXPECT_EQ(Uninstall(), 1);
      ASSERT_EQ(World().messageBoxes.size(), 1u);
      ExpectNothingLeftOpen();
      if (World().messageBoxes[0].text == kUninstallFailedText && World().Exists(kScript)) {
        ExpectOnlyLinesNotYetUndone(installed, LinesOf(FileText(kScript)));
      }
      Uninstall();
      // A count whose read fails is left alone, so no count ever goes below 0.
      for (const char* shared : {kSystemFile, kComponentSystemFile}) {
        std::optional<uint32_t> count = SharedCount(shared);
        EXPECT_TRUE(count == 0u || count == 1u) << shared << " " << count.value_or(99);
      }
    }
  }
  EXPECT_GT(runs, 50);  // the sweep reached the calls of a whole run
}

}  // namespace
