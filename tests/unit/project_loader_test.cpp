/*
 * Exercises the project loader against a simulated file system. Each case writes project text as
 * numbered entry files in one directory, loads the root entry, and checks the resulting Project
 * fields and lists, or the LoadFault filled in when the load fails. The value parsers are called
 * directly to check how far they move the cursor and that a failed parse leaves both target and
 * cursor alone. The fixture resets the simulated world before each test, and afterwards releases
 * the project and requires zero live allocations and open handles, so every test is also a leak
 * check. Later groups cover sub-projects, the depth and file-count limits, injected allocation
 * failures, and the look-ups and walks over a project tree.
 */
#include "engine/project/project_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/project/component_walks.h"
#include "platform/sim/world.h"

namespace {

using namespace engine;

// Every entry file lives directly in this directory, and entries are told apart only by their
// number.
constexpr const char kDir[] = "C:\\WINDOWS\\TEMP\\BKS1A2B.TMP\\";
// The root project is always entry 1, the same name EntryPath(1) builds.
const std::string kRootPath = std::string(kDir) + "00000001";

// Entry files are named by the entry number padded to eight digits, e.g. 3 becomes "00000003".
std::string EntryPath(int entry) {
  // Sixteen bytes hold any 32-bit value with its sign plus the NUL, the widest being
  // "-2147483648".
  char name[16];
  std::snprintf(name, sizeof name, "%08d", entry);
  return std::string(kDir) + name;
}

// Project files are written with CR LF line ends, as producers write them.
void WriteEntry(int entry, const std::string& text) {
  // Each '\n' gains a '\r' in front, so test texts must use bare '\n' only, or the line ends would
  // come out with two CRs.
  std::vector<uint8_t> bytes;
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(static_cast<uint8_t>(c));
  }
  // Stores the bytes in the simulated world under the entry's path, where LoadProject will look
  // for them.
  sim::TheWorld().AddFile(EntryPath(entry), bytes);
}

// In this sample, Palm numbers its files from File1 while the desktop sections number theirs from
// File0. Readme=0,0 and EULA=0,1 point at Application files 0 and 1 (readme.txt and license.txt),
// and a Launch entry number of -1 means nothing is launched.
const char kSamplePlanner[] =
    "[Project]\n"
    "Title=Sample Planner\n"
    "Version=2.0\n"
    "Company=Sample Software\n"
    "Launch=\"\",-1\n"
    "Multicomp=0\n"
    "Readme=0,0\n"
    "EULA=0,1\n"
    "[Palm]\n"
    "File1=\"planner.prc\",2\n"
    "File2=\"plandata.pdb\",3\n"
    "[Application]\n"
    "Folder0=\"\",\n"
    "Folder1=\"Docs\",\n"
    "File0=\"readme.txt\",1,4,0,2,1,\n"
    "File1=\"license.txt\",1,5,0,2,0,\n"
    "[System]\n"
    "Folder0=\"\",\n"
    "[Conduit]\n"
    "Folder0=\"\",\n";

// The text with its one occurrence of `from` replaced (a section appears once in a file).
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  // If `from` is missing, the non-fatal expectation records a failure and the text comes back
  // unchanged, so the test still runs and fails visibly.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class ProjectLoaderTest : public ::testing::Test {
 protected:
  // The world is reset before InitProject so that allocations and handles are counted from a clean
  // state.
  void SetUp() override {
    sim::Reset();
    InitProject(&project);
  }
  void TearDown() override {
    // The project has to be released before the counts are read, or its own lists would show up as
    // leaks.
    ReleaseProject(&project);
    EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u) << "a list or sub-project leaked";
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u);
  }
  // Rewrites entry 1 on every call, so a test can load several texts in a row into the same
  // project; `fault` describes the most recent failure.
  bool Load(const std::string& text, bool recursive = true) {
    WriteEntry(1, text);
    return LoadProject(&project, kRootPath.c_str(), recursive, &fault);
  }

  // Shared by every load in one test; the looping tests release and re-initialise it between cases
  // so that each case starts empty.
  Project project;
  LoadFault fault;
};

// ---- value parsers ------------------------------------------------------------------------

struct NumberCase {
  const char* text;
  bool parses;
  // Compared after conversion to the target's width, so INT32_MIN and 4294967295 both fit in one
  // table type.
  int64_t value;   // signed reading (or the unsigned one, for the unsigned table)
  // Counted in characters from the start of `text`; trailing blanks and commas are not consumed,
  // e.g. "  -1," stops at 4, just before the comma.
  size_t stopsAt;  // where the cursor ends on success
};

// Leading blanks and tabs are skipped. Only '-' is accepted as a sign, and it must touch the
// digits. The digits must be followed by the end, a blank, a comma or the line end, which is why
// "12x", "1-2" and "0x10" fail. The value wraps instead of failing: "4294967297" is 2^32 + 1 and
// reads as 1.
TEST(ValueParsers, SignedNumbers) {
  const NumberCase cases[] = {
      {"12", true, 12, 2},
      {"  -1,", true, -1, 4},
      {"\t7 ,", true, 7, 2},
      {"0\r\n", true, 0, 1},
      {"-2147483648", true, INT32_MIN, 11},
      {"4294967297", true, 1, 10},  // more than 32 bits: value * 10 + digit wraps
      {"+1", false, 0, 0},
      {"- 1", false, 0, 0},
      {"-", false, 0, 0},
      {"", false, 0, 0},
      {"   ", false, 0, 0},
      {" ,5", false, 0, 0},
      {"12x", false, 0, 0},
      {"1-2", false, 0, 0},
      {"0x10", false, 0, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    // 99 is a sentinel, so a parse that fails but still writes to the target is caught.
    int32_t target = 99;
    EXPECT_EQ(ParseSignedNumber(&cursor, &target), c.parses);
    if (c.parses) {
      EXPECT_EQ(target, c.value);
      EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.stopsAt);
    } else {
      EXPECT_EQ(target, 99) << "a failed parse changed the target";
      EXPECT_EQ(cursor, c.text) << "a failed parse moved the cursor";
    }
  }
}

// Wraps modulo 2^32 just like the signed reader, so "4294967296" reads as 0. Any minus sign fails,
// including one after the digits.
TEST(ValueParsers, UnsignedNumbers) {
  const NumberCase cases[] = {
      {"4294967295", true, 4294967295LL, 10},
      {" 1414091852,", true, 1414091852, 11},
      {"4294967296", true, 0, 10},
      {"-5", false, 0, 0},
      {"5-", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    uint32_t target = 99;
    EXPECT_EQ(ParseUnsignedNumber(&cursor, &target), c.parses);
    // On failure the target keeps the sentinel and the cursor stays at offset 0.
    EXPECT_EQ(target, c.parses ? static_cast<uint32_t>(c.value) : 99u);
    EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.parses ? c.stopsAt : 0u);
  }
}

// Leading blanks are skipped and the cursor ends just past the closing quote, before any blank or
// comma. The width counts the NUL: width 4 keeps "abc", yet the cursor still moves past the whole
// quoted value to offset 8. A value without an opening double quote, or without a closing one,
// fails and leaves both target and cursor alone.
TEST(ValueParsers, QuotedStringsAndSeparators) {
  struct Case {
    const char* text;
    size_t width;
    bool parses;
    const char* result;
    size_t stopsAt;
  } cases[] = {
      {"\"readme.txt\",1", 260, true, "readme.txt", 12},
      {" \t\"a b\" ,", 260, true, "a b", 7},
      {"\"\",", 260, true, "", 2},
      {"\"abcdef\"", 4, true, "abc", 8},  // cut to width - 1, cursor still behind the quote
      {"readme.txt", 260, false, nullptr, 0},
      {"\"readme.txt", 260, false, nullptr, 0},
      {"'x'", 260, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    // The buffer is as large as the widest case, so the width given to the parser never exceeds
    // the real storage.
    char target[260] = "unchanged";
    EXPECT_EQ(ParseQuotedString(&cursor, target, c.width), c.parses);
    EXPECT_STREQ(target, c.parses ? c.result : "unchanged");
    EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.stopsAt);
  }

  // A separator is blanks or tabs, one comma, then any further blanks, tabs and line ends; here
  // the cursor lands on "next".
  const char* separated = " \t, \r\nnext";
  EXPECT_TRUE(ParseSeparator(&separated));
  EXPECT_STREQ(separated, "next");
  const char* missing = "  next";
  // Without a comma the parse fails and the cursor does not even move past the leading blanks.
  EXPECT_FALSE(ParseSeparator(&missing));
  EXPECT_STREQ(missing, "  next");
}

// ---- the loader -----------------------------------------------------------------------------

TEST(EntryFileNames, AreWrittenAsPercent08d) {
  struct Case {
    int32_t entry;
    const char* name;
  };
  // The same "%08d" rule as EntryPath: negative numbers pad after the sign to eight characters, so
  // -1 becomes "-0000001", and nine-digit values simply run longer.
  const Case cases[] = {
      {0, "00000000"},           {2, "00000002"},
      {12345678, "12345678"},    {123456789, "123456789"},
      {-1, "-0000001"},          {-12345678, "-12345678"},
      {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
  };
  for (const Case& c : cases) {
    FixedString<16> name;
    EXPECT_TRUE(engine::AppendEntryFileName(&name, c.entry));
    EXPECT_STREQ(name.c_str(), c.name);
  }
  // Entry 2 needs eight characters ("00000002"), one more than this buffer holds, so the append
  // reports failure.
  FixedString<8> tooSmall;  // seven characters and the NUL
  EXPECT_FALSE(engine::AppendEntryFileName(&tooSmall, 2));
}

TEST_F(ProjectLoaderTest, LoadsTheSampleProject) {
  ASSERT_TRUE(Load(kSamplePlanner));
  EXPECT_STREQ(project.Title.c_str(), "Sample Planner");
  EXPECT_STREQ(project.Version.c_str(), "2.0");
  EXPECT_STREQ(project.Company.c_str(), "Sample Software");
  // -1 is the entry number that means no launch file.
  EXPECT_EQ(project.Launch.EntryNumber, -1);
  EXPECT_EQ(project.Multicomp, 0);
  EXPECT_EQ(project.Readme.Section, 0);
  EXPECT_EQ(project.Readme.Index, 0);
  EXPECT_EQ(project.Eula.Index, 1);

  ASSERT_EQ(project.HandheldFiles.count, 2);
  // At is zero-based, so At(1) is the Palm section's File2.
  EXPECT_STREQ(project.HandheldFiles.At(1)->Name.c_str(), "plandata.pdb");
  EXPECT_EQ(project.HandheldFiles.At(1)->EntryNumber, 3);

  ASSERT_EQ(project.Folders[Application].count, 2);
  EXPECT_STREQ(FolderAt(project, Application, 0)->Name.c_str(), "");
  EXPECT_STREQ(FolderAt(project, Application, 1)->Name.c_str(), "Docs");
  ASSERT_EQ(project.Files[Application].count, 2);
  // Readme is {Section 0, Index 0}, which resolves to Application file 0. Its line
  // "readme.txt",1,4,0,2,1 supplies, in order, the folder index, entry number, kind (0 is Plain),
  // copy mode and shortcut checked below.
  const DesktopFile* readme = ReferencedFile(project, project.Readme);
  ASSERT_NE(readme, nullptr);
  EXPECT_STREQ(readme->Name.c_str(), "readme.txt");
  EXPECT_EQ(readme->FolderIndex, 1);
  EXPECT_EQ(readme->EntryNumber, 4);
  EXPECT_EQ(readme->Kind, Plain);
  EXPECT_EQ(readme->CopyMode, 2);
  EXPECT_EQ(readme->Shortcut, 1);
  // EULA resolves to license.txt, whose last field is 0.
  EXPECT_EQ(ReferencedFile(project, project.Eula)->Shortcut, 0);
  EXPECT_EQ(project.Folders[System].count, 1);
  EXPECT_EQ(project.Folders[Conduit].count, 1);
  EXPECT_EQ(project.Files[System].count, 0);
}

// The conduit line carries the six common fields (kind 1), followed by ten record values in the
// order Arguments, Creator, Directory, File0, Information, Integrate, Module, Name, Priority,
// Remote0. Blanks around a quoted value are allowed. The System line has kind 2 and so adds a
// seventh field, the self-register flag.
TEST_F(ProjectLoaderTest, ReadsEveryFieldOfAConduitAndASelfRegisteringFile) {
  ASSERT_TRUE(
      Load("[Project]\nTitle=T\n[Conduit]\nFolder0=\"\",\n"
           "File0=\"plsync.dll\",0,6,1,1,0, \"-q\" , 1399877998,\"Planner\",\"planner.dat\","
           "\"Sample Planner conduit\",0,\"plsync.dll\",\"Sample Planner\",2,\"PlannerDB\",\n"
           "[System]\nFile0=\"plshared.dll\",0,7,2,3,0,1,\n"));
  const ConduitRecord& r = DesktopFileAt(project, Conduit, 0)->ConduitRecord;
  // Conduit is not among the values on the line, so it stays empty.
  EXPECT_STREQ(r.Conduit.c_str(), "");
  EXPECT_STREQ(r.Arguments.c_str(), "-q");
  EXPECT_EQ(r.Creator, 1399877998u);
  EXPECT_STREQ(r.Directory.c_str(), "Planner");
  EXPECT_STREQ(r.File0.c_str(), "planner.dat");
  EXPECT_STREQ(r.Information.c_str(), "Sample Planner conduit");
  EXPECT_EQ(r.Integrate, 0u);
  EXPECT_STREQ(r.Module.c_str(), "plsync.dll");
  EXPECT_STREQ(r.Name.c_str(), "Sample Planner");
  EXPECT_EQ(r.Priority, 2u);
  EXPECT_STREQ(r.Remote0.c_str(), "PlannerDB");
  const DesktopFile* shared = DesktopFileAt(project, System, 0);
  EXPECT_EQ(shared->Kind, SelfRegistering);
  EXPECT_EQ(shared->CopyMode, 3);
  EXPECT_EQ(shared->SelfRegister, 1);
}

// Each case is a tail appended to "[Project] Title=T"; it continues the Project section
// until it opens another.
struct SyntaxCase {
  const char* name;
  // Appended after "[Project]\nTitle=T\n" unless it starts with "Title=" itself.
  std::string tail;
  bool loads;
  // Left null for cases whose load fails, since there is nothing further to inspect.
  std::function<void(const Project&)> check;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST_F(ProjectLoaderTest, ValueSyntax) {
  const std::string name300 = Repeat('n', 300);
  const SyntaxCase cases[] = {
      {"folder with comma is an empty-named folder", "[System]\nFolder0=\"\",\n", true,
       [](const Project& p) {
         // An empty name followed by a comma still counts as a folder, the one that stands for the
         // section's own directory.
         ASSERT_EQ(p.Folders[System].count, 1);
         EXPECT_TRUE(p.Folders[System].At(0)->Name.empty());
       }},
      {"folder without comma reads as empty and ends the list", "[System]\nFolder0=\"\"\n", true,
       [](const Project& p) { EXPECT_EQ(p.Folders[System].count, 0); }},
      {"named folder without comma is invalid", "[Application]\nFolder0=\"\",\nFolder1=\"Docs\"\n",
       false, nullptr},
      {"text after the folder's comma is ignored", "[Application]\nFolder0=\"Docs\", junk\n", true,
       [](const Project& p) { EXPECT_STREQ(p.Folders[0].At(0)->Name.c_str(), "Docs"); }},
      {"lists stop at the first missing number",
       "[Palm]\nFile2=\"a.prc\",2\n[Application]\nFile1=\"a.txt\",0,2,0,2,0,\n", true,
       [](const Project& p) {
         // Palm lists start at File1 and desktop lists at File0, so File2 and File1 here are never
         // reached and both lists end empty.
         EXPECT_EQ(p.HandheldFiles.count, 0);
         EXPECT_EQ(p.Files[Application].count, 0);
       }},
      {"kind 0 with trailing comma, without it, and with more text",
       "[Application]\nFile0=\"a\",0,2,0,2,0,\nFile1=\"b\",0,2,0,2,0\nFile2=\"c\",0,2,0,2,0,x,9\n",
       true,
       [](const Project& p) {
         // After the sixth field a Plain file ignores whatever follows, whether that is nothing, a
         // comma, or "x,9".
         ASSERT_EQ(p.Files[0].count, 3);
         for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Files[0].At(i)->CopyMode, 2);
       }},
      {"blanks and tabs around every field", "[Palm]\nFile1=  \"a.prc\" \t,\t 2 \n", true,
       [](const Project& p) { EXPECT_EQ(p.HandheldFiles.At(0)->EntryNumber, 2); }},
      {"blank between minus and digits", "[Palm]\nFile1=\"a.prc\",- 2\n", false, nullptr},
      {"plus sign", "[Palm]\nFile1=\"a.prc\",+2\n", false, nullptr},
      {"missing field", "[Palm]\nFile1=\"a.prc\"\n", false, nullptr},
      {"missing comma", "[Palm]\nFile1=\"a.prc\" 2\n", false, nullptr},
      {"missing closing quote", "[Palm]\nFile1=\"a.prc,2\n", false, nullptr},
      {"minus one in every signed field",
       "[Palm]\nFile1=\"a\",-1\n[System]\nFile0=\"b\",-1,-1,0,-1,-1,\n", true,
       [](const Project& p) {
         // -1 is accepted in every signed field; nothing checks a folder index of -1 against the
         // folder list here.
         EXPECT_EQ(p.HandheldFiles.At(0)->EntryNumber, -1);
         EXPECT_EQ(p.Files[System].At(0)->FolderIndex, -1);
         EXPECT_EQ(p.Files[System].At(0)->Shortcut, -1);
       }},
      {"a component whose entry is -1 has no sub-project file", "Component1=\"c\",-1,1,1\n", false,
       nullptr},
      {"name of 300 characters is cut to 259", "[Palm]\nFile1=\"" + name300 + "\",2\n", true,
       [](const Project& p) { EXPECT_EQ(p.HandheldFiles.At(0)->Name.size(), 259u); }},
      {"conduit string of 200 characters is cut to 127",
       "[Conduit]\nFile0=\"c.dll\",0,2,1,2,0,\"" + Repeat('a', 200) +
           "\",1,\"d\",\"f\",\"i\",0,\"m\",\"n\",1,\"r\",\n",
       true,
       [](const Project& p) {
         // The Arguments buffer keeps 127 characters plus the NUL, and parsing carries on past the
         // cut value, so Remote0 still reads "r".
         EXPECT_EQ(p.Files[Conduit].At(0)->ConduitRecord.Arguments.size(), 127u);
         EXPECT_STREQ(p.Files[Conduit].At(0)->ConduitRecord.Remote0.c_str(), "r");
       }},
      {"minus in an unsigned conduit field",
       "[Conduit]\nFile0=\"c.dll\",0,2,1,2,0,\"a\",-5,\"d\",\"f\",\"i\",0,\"m\",\"n\",1,\"r\",\n",
       false, nullptr},
      {"kind 3 with six good fields", "[Application]\nFile0=\"a\",0,2,3,2,0,\n", false, nullptr},
      {"self-registering file without its flag", "[System]\nFile0=\"a.dll\",0,2,2,2,0,\n", false,
       nullptr},
      {"launch with a name and a number", "Launch=\"whatsnew.txt\", 6\n", true,
       [](const Project& p) {
         // Blanks between the comma and the number are skipped, giving entry 6.
         EXPECT_STREQ(p.Launch.Name.c_str(), "whatsnew.txt");
         EXPECT_EQ(p.Launch.EntryNumber, 6);
       }},
      {"launch without a number: the reader strips the quotes", "Launch=\"setup.txt\"\n", true,
       [](const Project& p) { EXPECT_EQ(p.Launch.EntryNumber, -1); }},
      {"launch without quotes", "Launch=setup.txt,4\n", true,
       [](const Project& p) { EXPECT_EQ(p.Launch.EntryNumber, -1); }},
      {"launch with a bad number keeps the name", "Launch=\"a.txt\",x\n", true,
       [](const Project& p) {
         // A Launch value whose number does not parse is kept as a name only, with the entry
         // number left at -1 and the load still succeeding.
         EXPECT_STREQ(p.Launch.Name.c_str(), "a.txt");
         EXPECT_EQ(p.Launch.EntryNumber, -1);
       }},
      {"EULA with one number", "EULA=0\n", false, nullptr},
      {"EULA with a bad second number", "EULA=0,x\n", false, nullptr},
      {"EULA 0,-1 means none", "EULA=0,-1\n", true,
       [](const Project& p) { EXPECT_EQ(p.Eula.Index, -1); }},
      {"Readme absent means none", "EULA=2,3\n", true,
       [](const Project& p) {
         // A missing Readme key stays at -1. EULA=2,3 points at a file that does not exist, yet
         // the load succeeds, because references are not checked against the lists at load time.
         EXPECT_EQ(p.Readme.Index, -1);
         EXPECT_EQ(p.Eula.Section, 2);
         EXPECT_EQ(p.Eula.Index, 3);
       }},
      {"Readme with a stray character", "Readme=0,0x\n", false, nullptr},
      {"Multicomp takes the leading digits", "Multicomp=1\n", true,
       [](const Project& p) { EXPECT_EQ(p.Multicomp, 1); }},
      {"title of 100 characters is cut to 79", "Title=" + Repeat('t', 100) + "\n", true,
       [](const Project& p) { EXPECT_EQ(p.Title.size(), 79u); }},
      {"numbers wider than 32 bits keep their low 32 bits", "[Palm]\nFile1=\"a\",4294967298\n",
       true, [](const Project& p) { EXPECT_EQ(p.HandheldFiles.At(0)->EntryNumber, 2); }},
  };
  for (const SyntaxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty project, so no list left over from an earlier case can pass a
    // count check.
    ReleaseProject(&project);
    InitProject(&project);
    // The title case replaces Title: a later key of the same name in the section would
    // not be read, so it goes first.
    std::string text =
        c.tail.rfind("Title=", 0) == 0 ? "[Project]\n" + c.tail : "[Project]\nTitle=T\n" + c.tail;
    EXPECT_EQ(Load(text), c.loads);
    if (c.check) c.check(project);
  }
}

// Every name the engine writes a file under is joined to a folder it chose; Windows would read
// a separator, a drive, "..", a device, or a trailing dot or blank that it drops as another
// place. Such a name fails the load at its value, and nothing is appended for it.
TEST_F(ProjectLoaderTest, FileNamesThatWouldLeaveTheirFolderFailTheLoad) {
  struct Name {
    std::string text;
    bool plain;
  };
  // For example, "con1.txt" and "COM10" are plain, while "prn.tar.gz" and "nul .txt" are not,
  // because a device name is matched up to the first dot or blank.
  const Name names[] = {
      {"planner.prc", true},
      {"Read Me.txt", true},
      {".hidden", true},
      {"Jos\xe9.pdb", true},
      {"con1.txt", true},  // no device: CON1, COM10 and LPT are names like any other
      {"COM10", true},
      {"lpt.txt", true},
      {"nul_x.txt", true},
      {Repeat('n', 300), true},  // cut to 259 characters, still a plain name
      {"", false},
      {"..\\..\\..\\evilpalm.prc", false},
      {"apps\\planner.prc", false},
      {"\\planner.prc", false},
      {"apps/planner.prc", false},
      {"C:planner.prc", false},
      {"C:\\Windows\\win.ini", false},
      {"\\\\server\\share\\x.prc", false},
      {"..", false},
      {".", false},
      {"...", false},
      {". .", false},
      {"planner.prc.", false},
      {"planner.prc ", false},
      {"a*b.prc", false},
      {"a?.prc", false},
      {"a|b", false},
      {"a<b>", false},
      {"tab\tname", false},
      {"NUL", false},
      {"con", false},
      {"Aux.txt", false},
      {"prn.tar.gz", false},
      {"nul .txt", false},
      {"COM1", false},
      {"lpt9.log", false},
      {"COM0", false},
      {"com\xb9", false},  // COM with a superscript one
      {"CONIN$", false},
      {"conout$.txt", false},
      {Repeat('n', 258) + ".x", false},  // cut to 259 characters, it ends in a dot
  };
  // Where a file name stands, and how many files its list holds after the load.
  struct Place {
    // The fault's section and key that a rejected name must report.
    const char* section;
    const char* key;
    // Builds the section text that places the name where that section expects a file name; Launch
    // has no list to count.
    std::string (*tail)(const std::string& name);
    int32_t (*count)(const Project& p);
  };
  const Place places[] = {
      {"Palm", "File1", [](const std::string& n) { return "[Palm]\nFile1=\"" + n + "\",2\n"; },
       [](const Project& p) { return p.HandheldFiles.count; }},
      {"Application", "File0",
       [](const std::string& n) {
         // A Folder0 is supplied so that folder index 0 exists and only the name can make the line
         // fail.
         return "[Application]\nFolder0=\"\",\nFile0=\"" + n + "\",0,2,0,2,1,\n";
       },
       [](const Project& p) { return p.Files[Application].count; }},
      {"System", "File0",
       [](const std::string& n) { return "[System]\nFile0=\"" + n + "\",0,2,2,2,0,1,\n"; },
       [](const Project& p) { return p.Files[System].count; }},
      {"Conduit", "File0",
       [](const std::string& n) {
         // The conduit record is filled with minimal values and a non-empty record Name, so that
         // only the file name is under test.
         return "[Conduit]\nFile0=\"" + n +
                "\",0,2,1,2,0,\"\",1,\"\",\"\",\"\",0,\"\",\"n\",1,\"\",\n";
       },
       [](const Project& p) { return p.Files[Conduit].count; }},
      {"Project", "Launch", [](const std::string& n) { return "Launch=\"" + n + "\",6\n"; },
       nullptr},  // nothing to append
  };
  // Every name is tried in every place, so each section's file-name check must reject exactly the
  // same set.
  for (const Place& place : places) {
    for (const Name& name : names) {
      SCOPED_TRACE(std::string(place.section) + " " + place.key + " \"" + name.text + "\"");
      ReleaseProject(&project);
      InitProject(&project);
      // The project is reloaded from scratch for each pair, so the count reflects this name alone.
      EXPECT_EQ(Load("[Project]\nTitle=T\n" + place.tail(name.text)), name.plain);
      if (place.count != nullptr) {
        // A rejected name leaves its list empty: the check happens before the file is appended.
        EXPECT_EQ(place.count(project), name.plain ? 1 : 0);
      }
      if (name.plain) continue;
      EXPECT_STREQ(fault.section.c_str(), place.section);
      EXPECT_STREQ(fault.key.c_str(), place.key);
      // The name is the first field of the value, so its offset is 0.
      EXPECT_EQ(fault.offset, 0u) << "the fault points at the name";
      EXPECT_NE(std::strstr(fault.expected, "plain file name"), nullptr) << fault.expected;
    }
  }

  // A launch file that is not copied has no name that matters.
  EXPECT_TRUE(Load("[Project]\nTitle=T\nLaunch=\"..\\\\x.txt\",-1\n"));
}

// A Folder names a folder below the section's directory, at any depth, and never one beside or
// above it.
TEST_F(ProjectLoaderTest, FoldersThatWouldLeaveTheSectionsDirectoryFailTheLoad) {
  struct Case {
    std::string path;
    bool valid;
  };
  // Backslash is the only accepted separator. Empty components, a trailing separator, a trailing
  // dot or blank, "..", roots, drives and device names all fail, at any depth.
  const Case cases[] = {
      {"", true},
      {"Docs", true},
      {"Docs\\Manual\\en", true},
      {"Read Me", true},
      {"v1.2", true},
      {"..", false},
      {"Docs\\..\\..\\..", false},
      {"\\Windows", false},
      {"C:\\Windows", false},
      {"C:Docs", false},
      {"\\\\server\\share", false},
      {"Docs\\", false},
      {"Docs\\\\Manual", false},
      {"Docs/Manual", false},
      {"Docs.", false},
      {"Docs \\Manual", false},
      {"Docs\\.", false},
      {"NUL", false},
      {"Docs\\com1.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.path + "\"");
    ReleaseProject(&project);
    InitProject(&project);
    EXPECT_EQ(Load("[Project]\nTitle=T\n[Application]\nFolder0=\"" + c.path + "\",\n"), c.valid);
    // A rejected folder is not appended either.
    EXPECT_EQ(project.Folders[Application].count, c.valid ? 1 : 0);
    if (!c.valid) {
      EXPECT_STREQ(fault.key.c_str(), "Folder0");
      EXPECT_NE(std::strstr(fault.expected, "sub-folder"), nullptr) << fault.expected;
    }
  }
}

// Title is checked before any other key is read, so Version stays empty and the Palm list is never
// read.
TEST_F(ProjectLoaderTest, AFileWithoutTitleFailsBeforeReadingAnything) {
  EXPECT_FALSE(Load("[Project]\nVersion=1\n[Palm]\nFile1=\"a.prc\",2\n"));
  EXPECT_TRUE(project.Version.empty());
  EXPECT_EQ(project.HandheldFiles.count, 0);
  EXPECT_STREQ(fault.key.c_str(), "Title");

  // A missing file reads as empty, so it fails the same way.
  EXPECT_FALSE(LoadProject(&project, EntryPath(9).c_str(), true, nullptr));
}

// File0 has kind 7. Palm and Application load in full before the System section fails, and the
// failing file is appended before its kind is checked.
TEST_F(ProjectLoaderTest, ABadKindFailsAfterTheEarlierListsAndTheFileItself) {
  EXPECT_FALSE(Load(Edited(kSamplePlanner, "[System]\nFolder0=\"\",\n",
                           "[System]\nFolder0=\"\",\nFile0=\"x.dll\",0,6,7,2,0,\n")));
  EXPECT_EQ(project.HandheldFiles.count, 2);
  EXPECT_EQ(project.Files[Application].count, 2);
  EXPECT_EQ(project.Folders[System].count, 1);
  ASSERT_EQ(project.Files[System].count, 1) << "the bad file is appended before it fails";
  EXPECT_EQ(project.Files[System].At(0)->Kind, 7);
  EXPECT_EQ(project.Folders[Conduit].count, 0) << "the Conduit section is never reached";
  // The text gives EULA=0,1, yet after this failure the reference still reads -1.
  EXPECT_EQ(project.Eula.Index, -1);
  EXPECT_STREQ(fault.section.c_str(), "System");
  EXPECT_STREQ(fault.key.c_str(), "File0");
}

TEST_F(ProjectLoaderTest, AFaultSaysWhereAndWhatWasExpected) {
  // The copy mode is "X". In the value "\"license.txt\",1,5,0,X,0," the quoted name fills offsets
  // 0 to 12, and the commas and numbers that follow bring X to offset 20.
  EXPECT_FALSE(Load("[Project]\nTitle=T\n[Application]\nFile0=\"license.txt\",1,5,0,X,0,\n"));
  EXPECT_EQ(fault.path.c_str(), kRootPath);
  EXPECT_STREQ(fault.section.c_str(), "Application");
  EXPECT_STREQ(fault.key.c_str(), "File0");
  // The value is reported without its CR LF line end.
  EXPECT_STREQ(fault.value.c_str(), "\"license.txt\",1,5,0,X,0,");
  EXPECT_EQ(fault.offset, 20u);
  EXPECT_NE(std::strstr(fault.expected, "number"), nullptr) << fault.expected;

  // An unterminated quote is reported at the opening quote, offset 0, not at the end of the line.
  EXPECT_FALSE(Load("[Project]\nTitle=T\n[Palm]\nFile1=\"a.prc 2\n"));
  EXPECT_STREQ(fault.expected, "a closing double quote");
  EXPECT_EQ(fault.offset, 0u);
}

TEST_F(ProjectLoaderTest, ReloadingReplacesEveryListAndResetsTheReferences) {
  // Launch is set to entry 6 so that the reload below has a reference to reset.
  ASSERT_TRUE(Load(Edited(kSamplePlanner, "Launch=\"\",-1", "Launch=\"a.txt\",6")));
  ASSERT_EQ(project.Launch.EntryNumber, 6);
  // The second text sets neither Version nor any references, so each of them must come back at its
  // initial value, and each list holds only what this text gives.
  ASSERT_TRUE(Load("[Project]\nTitle=Other\n[Palm]\nFile1=\"o.prc\",2\n"));
  EXPECT_STREQ(project.Title.c_str(), "Other");
  EXPECT_TRUE(project.Version.empty());
  EXPECT_EQ(project.Launch.EntryNumber, -1);
  EXPECT_EQ(project.Readme.Index, -1);
  EXPECT_EQ(project.Eula.Index, -1);
  ASSERT_EQ(project.HandheldFiles.count, 1);
  EXPECT_STREQ(project.HandheldFiles.At(0)->Name.c_str(), "o.prc");
  for (int s = 0; s < kFileSectionCount; ++s) {
    EXPECT_EQ(project.Files[s].count, 0);
    EXPECT_EQ(project.Folders[s].count, 0);
  }
}

// ---- components ---------------------------------------------------------------------------

const char kContainer[] =
    "[Project]\nTitle=Suite\nMulticomp=1\n"
    "Component1=\"planner.ini\",2,1,1\n"
    "Component2=\"tides.ini\",3,0,0\n"
    "[Palm]\nFile1=\"suite.prc\",4\n";

// The tree is root → planner (entry 2) and tides (entry 3), with planner → extra (entry 5). Each
// Component line is a quoted name, the entry number, UseMainFolders and Selected.
TEST_F(ProjectLoaderTest, LoadsSubProjectsDepthFirst) {
  WriteEntry(2,
             "[Project]\nTitle=Planner\nMulticomp=1\nComponent1=\"extra.ini\",5,1,0\n"
             "[Palm]\nFile1=\"p.prc\",6\n");
  WriteEntry(3, "[Project]\nTitle=Tides\n[Application]\nFile0=\"t.txt\",0,7,0,2,1,\n");
  WriteEntry(5, "[Project]\nTitle=Extra\n[Palm]\nFile1=\"x.prc\",8\nFile2=\"y.pdb\",9\n");
  ASSERT_TRUE(Load(kContainer));
  ASSERT_EQ(project.Components.count, 2);
  const Component* tides = project.Components.At(1);
  EXPECT_STREQ(tides->SourceName.c_str(), "tides.ini");
  EXPECT_EQ(tides->EntryNumber, 3);
  EXPECT_EQ(tides->UseMainFolders, 0);
  EXPECT_EQ(tides->Selected, 0);
  EXPECT_STREQ(tides->SubProject->Title.c_str(), "Tides");
  // The planner's own sub-project is loaded and filled too, which shows the loader recurses.
  const Project* planner = project.Components.At(0)->SubProject;
  EXPECT_STREQ(planner->Components.At(0)->SubProject->Title.c_str(), "Extra");
  EXPECT_EQ(planner->Components.At(0)->SubProject->HandheldFiles.count, 2);
}

TEST_F(ProjectLoaderTest, WithoutRecursionTheSubProjectsStayEmpty) {
  // Without recursion each component still gets a SubProject object, but none of them is loaded;
  // the root's own Palm list is read as usual.
  ASSERT_TRUE(Load(kContainer, /*recursive=*/false));
  ASSERT_EQ(project.Components.count, 2);
  EXPECT_TRUE(project.Components.At(0)->SubProject->Title.empty());
  EXPECT_EQ(project.HandheldFiles.count, 1);
}

TEST_F(ProjectLoaderTest, AnInvalidSubProjectFailsBeforeTheParentsListsAreRead) {
  // Entry 3's Palm file has no entry number, which makes that sub-project invalid.
  WriteEntry(2, "[Project]\nTitle=Planner\n");
  WriteEntry(3, "[Project]\nTitle=Tides\n[Palm]\nFile1=\"t.prc\"\n");  // no entry number
  // The parent's own Palm section is broken too, further on; the sub-project fails first.
  EXPECT_FALSE(Load(std::string(kContainer) + "File2=\"bad\n"));
  // The component list is read and its sub-projects are loaded before the parent's Palm section,
  // so the components are appended while the parent's handheld list stays empty.
  EXPECT_EQ(project.Components.count, 2);
  EXPECT_EQ(project.HandheldFiles.count, 0);
  // The fault names the sub-project's file, not the root's.
  EXPECT_EQ(fault.path.c_str(), EntryPath(3));
  EXPECT_STREQ(fault.section.c_str(), "Palm");
}

TEST_F(ProjectLoaderTest, SubProjectsAreValidatedOutsideComponentModeToo) {
  // Multicomp=0 does not skip sub-project loading; entry 2 does not exist and reads as empty.
  EXPECT_FALSE(Load("[Project]\nTitle=T\nMulticomp=0\nComponent1=\"gone.ini\",2,1,1\n"));
  EXPECT_EQ(fault.path.c_str(), EntryPath(2)) << "the missing sub-project has no Title";
  EXPECT_STREQ(fault.key.c_str(), "Title");
}

TEST_F(ProjectLoaderTest, ChainsThatLeadBackToAFileOnTheirOwnPathFail) {
  // Root -> itself.
  EXPECT_FALSE(Load("[Project]\nTitle=Loop\nComponent1=\"self.ini\",1,1,1\n"));
  EXPECT_STREQ(fault.key.c_str(), "Component1");
  EXPECT_EQ(fault.path.c_str(), kRootPath);
  EXPECT_NE(std::strstr(fault.expected, "already being loaded"), nullptr) << fault.expected;

  // Root -> 2 -> 3 -> 2; the same entry twice side by side is no cycle.
  WriteEntry(2, "[Project]\nTitle=A\nComponent1=\"b\",3,1,1\n");
  WriteEntry(3, "[Project]\nTitle=B\nComponent1=\"a\",2,1,1\n");
  EXPECT_FALSE(Load("[Project]\nTitle=Root\nComponent1=\"a\",2,1,1\n"));
  EXPECT_EQ(fault.path.c_str(), EntryPath(3));
  EXPECT_NE(std::strstr(fault.expected, "already being loaded"), nullptr) << fault.expected;
  // With entry 3 a leaf, listing it twice side by side is accepted: only files on the current path
  // from the root count as a loop.
  WriteEntry(3, "[Project]\nTitle=B\n");
  EXPECT_TRUE(
      Load("[Project]\nTitle=Root\nComponent1=\"a\",2,1,1\nComponent2=\"b\",3,1,1\n"
           "Component3=\"b again\",3,1,1\n"));
}

// Entry 2 .. 2+levels-1, each the one component of the one before.
void WriteChain(int levels) {
  // For example, with levels = 3 it writes entries 2, 3 and 4; entry 2 lists 3, entry 3 lists 4,
  // and entry 4 lists nothing.
  for (int i = 0; i < levels; ++i) {
    std::string text = "[Project]\nTitle=Level" + std::to_string(i + 1) + "\n";
    if (i + 1 < levels) text += "Component1=\"c\"," + std::to_string(i + 3) + ",1,1\n";
    WriteEntry(i + 2, text);
  }
}

TEST_F(ProjectLoaderTest, NestingStopsAtTheDepthLimit) {
  WriteChain(kMaxProjectDepth);
  // With the root on top, a chain of kMaxProjectDepth entries still loads, while one more level
  // fails with a fault about nesting.
  EXPECT_TRUE(Load("[Project]\nTitle=Root\nComponent1=\"c\",2,1,1\n"));
  WriteChain(kMaxProjectDepth + 1);
  EXPECT_FALSE(Load("[Project]\nTitle=Root\nComponent1=\"c\",2,1,1\n"));
  EXPECT_NE(std::strstr(fault.expected, "nested"), nullptr) << fault.expected;
}

TEST_F(ProjectLoaderTest, AWideTreeStopsAtTheFileLimit) {
  // Every level lists the next one ten times: 10^8 files unless something stops it.
  std::string tens;
  // Each level stays within the depth limit, so only the total-file limit can stop this load.
  for (int level = 0; level < kMaxProjectDepth; ++level) {
    std::string text = "[Project]\nTitle=L\n";
    if (level + 1 < kMaxProjectDepth) {
      for (int n = 1; n <= 10; ++n) {
        text += "Component" + std::to_string(n) + "=\"c\"," + std::to_string(level + 3) + ",1,1\n";
      }
    }
    WriteEntry(level + 2, text);
  }
  EXPECT_FALSE(Load("[Project]\nTitle=Root\nComponent1=\"c\",2,1,1\n"));
  // The fault text mentions project files, which shows it is the file-count limit that stopped the
  // load, not the depth limit.
  EXPECT_NE(std::strstr(fault.expected, "project files"), nullptr) << fault.expected;
}

TEST_F(ProjectLoaderTest, RunningOutOfMemoryFailsTheLoadAndLeaksNothing) {
  WriteEntry(2, "[Project]\nTitle=Planner\n[Palm]\nFile1=\"p.prc\",6\n");
  WriteEntry(3, "[Project]\nTitle=Tides\n");
  // The root text is written last and extends the container with an Application folder and file,
  // so that every kind of list allocates.
  WriteEntry(1, std::string(kContainer) + "[Application]\nFolder0=\"\",\nFile0=\"a\",0,2,0,2,0,\n");
  ASSERT_TRUE(LoadProject(&project, kRootPath.c_str(), true, nullptr));
  ReleaseProject(&project);
  // The number of allocations made by one full successful load; each of them is failed in turn
  // below.
  int allocations = sim::TheWorld().CallCount(sim::Op::kAllocateMemory);
  ASSERT_GT(allocations, 0);
  for (int nth = 1; nth <= allocations; ++nth) {
    SCOPED_TRACE(nth);
    // The reset clears the simulated files along with the counters, so all three entries have to
    // be written again.
    sim::Reset();
    WriteEntry(2, "[Project]\nTitle=Planner\n[Palm]\nFile1=\"p.prc\",6\n");
    WriteEntry(3, "[Project]\nTitle=Tides\n");
    WriteEntry(1,
               std::string(kContainer) + "[Application]\nFolder0=\"\",\nFile0=\"a\",0,2,0,2,0,\n");
    // Only the nth allocation fails. Every position must end in the same fault text and leave
    // nothing live after ReleaseProject, including sub-projects that were only partly filled.
    sim::TheWorld().FailCall(sim::Op::kAllocateMemory, nth);
    InitProject(&project);
    EXPECT_FALSE(LoadProject(&project, kRootPath.c_str(), true, &fault));
    EXPECT_STREQ(fault.expected, "memory for one more list element");
    ReleaseProject(&project);
    EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
  }
}

// ---- the model's look-ups and walks ---------------------------------------------------------

TEST_F(ProjectLoaderTest, LookUpsAnswerNothingOutsideTheLists) {
  ASSERT_TRUE(Load(kSamplePlanner));
  // Application has two files, so index 1 is valid and 2 is past the end.
  EXPECT_NE(DesktopFileAt(project, Application, 1), nullptr);
  EXPECT_EQ(DesktopFileAt(project, Application, 2), nullptr);
  EXPECT_EQ(DesktopFileAt(project, Application, -1), nullptr);
  // Section numbers outside the file sections answer null, just like indexes outside a list.
  EXPECT_EQ(DesktopFileAt(project, 3, 0), nullptr);
  EXPECT_EQ(DesktopFileAt(project, -1, 0), nullptr);
  EXPECT_EQ(FolderAt(project, System, 1), nullptr);
  EXPECT_EQ(FoldersOf(project, 7), nullptr);
  // FileRef holds the index first and then the section: index 5 is past the end of Application,
  // and section 9 does not exist.
  EXPECT_EQ(ReferencedFile(project, FileRef{5, Application}), nullptr);
  EXPECT_EQ(ReferencedFile(project, FileRef{0, 9}), nullptr);
}

// Builds a component with the given flags whose sub-project has `handheld` handheld files and
// `application` Application files; returns the sub-project.
Project* AddPart(Project* parent, int32_t selected, int handheld, int application,
                 int32_t multicomp = 0) {
  // The new component becomes the last in the list, and its SubProject already exists, so it can
  // be filled in place.
  EXPECT_TRUE(AddComponent(parent, "part.ini", 2, 1, selected));
  Project* sub = parent->Components.At(parent->Components.count - 1)->SubProject;
  sub->Multicomp = multicomp;
  for (int i = 0; i < handheld; ++i) AddHandheldFile(sub, "h.prc", 3);
  for (int i = 0; i < application; ++i) AddDesktopFile(sub, Application, "a.txt", 0, 4, 0, 2, 0);
  return sub;
}

// Outside component mode only the project's own files count. A container's own files never count.
// Handheld files are counted in every component, selected or not, while Application files count
// only along selected components. In the last case, 6 is inner's child's 2 plus off's child's 4;
// inner's own 5 are skipped because inner is a container, and the result is true because of
// inner's child's Application file.
TEST_F(ProjectLoaderTest, Walks) {
  struct Case {
    const char* name;
    std::function<void(Project*)> build;
    int32_t handheldCount;
    bool hasApplicationFiles;
  } cases[] = {
      {"outside component mode only the own files count, selected components or not",
       [](Project* p) {
         AddHandheldFile(p, "own.prc", 2);
         AddPart(p, 1, 3, 1);
       },
       1, false},
      {"outside component mode the own Application files decide",
       [](Project* p) { AddDesktopFile(p, Application, "a.txt", 0, 2, 0, 2, 0); }, 0, true},
      {"files in System or Conduit are no application files",
       [](Project* p) {
         AddDesktopFile(p, System, "s.dll", 0, 2, 0, 2, 0);
         AddDesktopFile(p, Conduit, "c.dll", 0, 3, 0, 2, 0);
       },
       0, false},
      {"a container's own files are not counted",
       [](Project* p) {
         p->Multicomp = 1;
         AddHandheldFile(p, "own.prc", 2);
         AddDesktopFile(p, Application, "a.txt", 0, 2, 0, 2, 0);
         AddPart(p, 1, 0, 0);
       },
       0, false},
      {"an unselected component counts its handheld files but not its application files",
       [](Project* p) {
         p->Multicomp = 1;
         AddPart(p, 0, 3, 2);
       },
       3, false},
      {"a selected component's application files count",
       [](Project* p) {
         p->Multicomp = 1;
         AddPart(p, 0, 1, 2);
         AddPart(p, 1, 2, 1);
       },
       3, true},
      {"nested containers are searched; below an unselected one nothing is",
       [](Project* p) {
         p->Multicomp = 1;
         Project* inner = AddPart(p, 1, 5, 0, /*multicomp=*/1);
         AddPart(inner, 1, 2, 1);
         Project* off = AddPart(p, 0, 0, 0, /*multicomp=*/1);
         AddPart(off, 1, 4, 1);
       },
       6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate tree built in memory, not loaded from a file; it is released in each case so that
    // TearDown's leak check covers it too.
    Project tree;
    InitProject(&tree);
    c.build(&tree);
    EXPECT_EQ(CountHandheldFiles(tree), c.handheldCount);
    EXPECT_EQ(HasApplicationFiles(tree), c.hasApplicationFiles);
    ReleaseProject(&tree);
  }
}

}  // namespace
