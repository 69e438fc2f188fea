// The project check on small projects: what the engine's loader refuses, said where it
// happens, and the warnings for what the loader does not look at.
#include "tools/pack/project_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sim/world.h"
#include "tests/unit/pack/pe_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pack::CheckResult;
using pack::Finding;

// Copies each char of the text into one byte, with no terminator, so an entry holds exactly the
// characters written.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Lines joined with CR LF, as project files are written.
std::string Ini(const std::vector<std::string>& lines) {
  // Every line gets its CR LF, the last one included, so an empty list gives an empty text and
  // edits can match whole lines such as "[Palm]\r\n".
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A product with two handheld files and, in a sub-folder, a read-me and a licence:
// entries 2 planner.prc, 3 plandata.pdb, 4 readme.txt, 5 license.txt.
const std::string kPlanner = Ini({
    "[Project]",
    "Title=Sample Planner",
    "Version=2.0",
    "Company=Sample Software",
    "Launch=\"\",-1",
    "Multicomp=0",
    "Readme=0,0",
    "EULA=0,1",
    "[Palm]",
    "File1=\"planner.prc\",2",
    "File2=\"plandata.pdb\",3",
    "[Application]",
    "Folder0=\"\",",
    "Folder1=\"Docs\",",
    "File0=\"readme.txt\",1,4,0,2,1,",
    "File1=\"license.txt\",1,5,0,2,0,",
    "[System]",
    "Folder0=\"\",",
    "[Conduit]",
    "Folder0=\"\",",
});

// A sub-project that uses entry 6 for its one handheld file.
const std::string kTides = Ini({
    "[Project]",
    "Title=Sample Tides",
    "[Palm]",
    "File1=\"tides.pdb\",6",
});

// The text with the first occurrence of each `from` replaced; a `from` that is not there is
// a mistake in the test.
std::string With(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  // Edits apply in order, each to the text that earlier edits left, so a later edit can match text
  // an earlier one inserted; only the first occurrence changes. A missing `from` records a
  // non-fatal failure and leaves the text as it was, so the case still runs and reports its other
  // expectations.
  for (const auto& [from, to] : edits) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture has no '" << from << "'";
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// A package: the project file and the data entries 2.. with their names and contents.
struct Package {
  // Project file text, passed to the check under the name project.ini.
  std::string project;
  // Name and content of each data entry. Vector index i is entry i + 2, so Planner's four give
  // entries 2 to 5, and the first push_back after them is entry 6.
  std::vector<std::pair<std::string, std::string>> data;
};

// The default data matches kPlanner's entry numbers: planner.prc 2, plandata.pdb 3, readme.txt 4,
// license.txt 5. Tests that then add tides.pdb and tides.ini make them entries 6 and 7, the
// entries that kTides' File1 and the Component keys name.
Package Planner(std::string project = kPlanner) {
  return Package{std::move(project),
                 {{"planner.prc", "PRC planner"},
                  {"plandata.pdb", "PDB data"},
                  {"readme.txt", "read me"},
                  {"license.txt", "licence text"}}};
}

CheckResult Check(const Package& package) {
  Bytes project = Text(package.project);
  std::vector<Bytes> contents;
  // Every content is converted before any CheckedFile is built, and both vectors live until
  // CheckProject returns.
  for (const auto& [name, content] : package.data) contents.push_back(Text(content));
  std::vector<pack::CheckedFile> data;
  for (size_t i = 0; i < contents.size(); ++i) data.push_back({package.data[i].first, contents[i]});
  // The root is always passed as project.ini, which is the file name expected in findings about
  // the root; data files are reported under their own names, such as tides.ini.
  return pack::CheckProject({"project.ini", project}, data);
}

// Gives one indented line per finding, in FormatFinding's form, for failure messages, so a
// mismatch shows everything the check reported.
std::string Describe(const CheckResult& result) {
  std::string text;
  for (const Finding& finding : result.findings) text += "  " + pack::FormatFinding(finding) + "\n";
  return text;
}

// What a test expects of one finding: its file and place exactly, the message in part.
struct Expected {
  // Compared exactly with Finding::file: project.ini, a sub-project's name, or a data entry's name
  // when the finding is about the entry itself.
  std::string file;
  // Section and key, followed for warnings by the quoted name from the value; empty when the
  // finding concerns a whole entry, as for unnamed entries.
  std::string where;
  // Needs only to appear somewhere in the finding's message.
  std::string message;
  // Whether the finding points at something absent, such as an entry, folder or file index that
  // the package or section lacks.
  bool dangling;
};

// Findings must match the expected ones one for one and in order, all with the given severity. On
// a count mismatch ASSERT_EQ returns from this function, so the indexing below never runs past the
// end of result.findings; the failure then carries Describe's list.
void ExpectFindings(const CheckResult& result, Finding::Severity severity,
                    const std::vector<Expected>& expected) {
  ASSERT_EQ(result.findings.size(), expected.size()) << Describe(result);
  for (size_t i = 0; i < expected.size(); ++i) {
    const Finding& finding = result.findings[i];
    SCOPED_TRACE(pack::FormatFinding(finding));
    EXPECT_EQ(finding.severity, severity);
    EXPECT_EQ(finding.file, expected[i].file);
    EXPECT_EQ(finding.where, expected[i].where);
    EXPECT_NE(finding.message.find(expected[i].message), std::string::npos);
    EXPECT_EQ(finding.dangling, expected[i].dangling);
  }
}

TEST(ProjectCheckTest, AGoodProjectAndTreeLoadWithoutFindings) {
  // projectFiles counts the root alone here, because kPlanner has no Component keys.
  CheckResult single = Check(Planner());
  EXPECT_TRUE(single.loads);
  EXPECT_EQ(single.projectFiles, 1);
  EXPECT_TRUE(single.findings.empty()) << Describe(single);
  // The loaded project was released and every file the loader opened was closed.
  EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
  EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u);

  // A container of two components sharing one sub-project; the sub-project's entry counts as
  // named, and so does the one its own file names.
  Package suite = Planner(With(kPlanner, {{"Multicomp=0",
                                           "Multicomp=1\r\n"
                                           "Component1=\"tides.ini\",7,1,1\r\n"
                                           "Component2=\"tides again\",7,0,0"}}));
  // tides.pdb becomes entry 6 and tides.ini entry 7, the entries named by kTides' File1 and by
  // both Component keys.
  suite.data.push_back({"tides.pdb", "PDB tides"});
  suite.data.push_back({"tides.ini", kTides});
  CheckResult tree = Check(suite);
  EXPECT_TRUE(tree.loads);
  // The count is two even though two components name entry 7: the shared sub-project counts once,
  // next to the root.
  EXPECT_EQ(tree.projectFiles, 2);
  EXPECT_TRUE(tree.findings.empty()) << Describe(tree);
  EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
}

// Each case edits kPlanner so that the engine refuses it. It expects loads false, exactly one
// error at the section and key where loading stops, and no live allocation afterwards, so the
// failing path releases what it loaded.
TEST(ProjectCheckTest, WhatTheEngineRefusesIsReportedWhereItHappens) {
  // One refusal: a name for SCOPED_TRACE, the edits applied to kPlanner with With, and the single
  // error expected.
  struct Case {
    const char* name;
    // In desktop file values the numbers after the name are folder index, entry, kind, copy mode
    // and shortcut flag. System and Conduit files can carry more fields after these.
    std::vector<std::pair<std::string, std::string>> edits;
    Expected error;
  };
  // Character positions count from 1 at the value's first character. In "license.txt",1,5,0,X, the
  // quoted name takes characters 1 to 13 and the commas and numbers take 14 to 20, so X is
  // character 21. Without its trailing comma the folder value is reported as Docs, unquoted, so
  // character 1 is D.
  const Case cases[] = {
      {"no title",
       {{"Title=Sample Planner\r\n", ""}},
       {"project.ini", "[Project] Title", "(empty): expected a project file with a Title", false}},
      {"stray character in a number",
       {{"File1=\"license.txt\",1,5,0,2,0,", "File1=\"license.txt\",1,5,0,X,"}},
       {"project.ini", "[Application] File1",
        "\"license.txt\",1,5,0,X,: expected a number (digits, optionally after \"-\") at "
        "character 21",
        false}},
      {"no closing quote",
       {{"File1=\"planner.prc\",2", "File1=\"planner.prc,2"}},
       {"project.ini", "[Palm] File1",
        "\"planner.prc,2: expected a closing double quote at character 1", false}},
      {"a folder without its comma loses its quotes",
       {{"Folder1=\"Docs\",", "Folder1=\"Docs\""}},
       {"project.ini", "[Application] Folder1",
        "Docs: expected a string in double quotes at character 1", false}},
      {"a kind the engine does not know",
       {{"[System]\r\nFolder0=\"\",",
         "[System]\r\nFolder0=\"\",\r\nFile0=\"plcore.dll\",0,4,7,2,0,"}},
       {"project.ini", "[System] File0", "expected Kind 0 (plain), 1 (HotSync conduit) or 2",
        false}},
      {"a licence reference with one number",
       {{"EULA=0,1", "EULA=0"}},
       {"project.ini", "[Project] EULA",
        "0: expected a comma before the next field at the end of the value", false}},
      {"a component without its entry number",
       {{"Multicomp=0", "Multicomp=1\r\nComponent1=\"tides.ini\",,1,1"}},
       {"project.ini", "[Project] Component1", "\"tides.ini\",,1,1: expected a number", false}},
      // Names that would put a file or folder outside the folder it belongs in.
      {"a handheld file climbing out",
       {{"\"planner.prc\"", "\"..\\..\\..\\evilpalm.prc\""}},
       {"project.ini", "[Palm] File1",
        "\"..\\..\\..\\evilpalm.prc\",2: expected a plain file name (no folder, drive or "
        "device",
        false}},
      {"a handheld file with a drive",
       {{"\"plandata.pdb\"", "\"C:plandata.pdb\""}},
       {"project.ini", "[Palm] File2", "expected a plain file name", false}},
      {"a desktop file with a forward slash",
       {{"\"readme.txt\"", "\"more/readme.txt\""}},
       {"project.ini", "[Application] File0", "expected a plain file name", false}},
      {"a desktop file Windows would strip",
       {{"\"license.txt\"", "\"license.txt. \""}},
       {"project.ini", "[Application] File1", "expected a plain file name", false}},
      {"a device",
       {{"\"license.txt\"", "\"NUL.txt\""}},
       {"project.ini", "[Application] File1", "expected a plain file name", false}},
      {"a launch file in another folder",
       {{"Launch=\"\",-1", "Launch=\"..\\start.txt\",4"}},
       {"project.ini", "[Project] Launch", "\"..\\start.txt\",4: expected a plain file name",
        false}},
      {"a folder above the application folder",
       {{"\"Docs\"", "\"Docs\\..\\..\""}},
       {"project.ini", "[Application] Folder1",
        "\"Docs\\..\\..\",: expected a sub-folder name (names joined by single '\\'; no "
        "drive, device or \"..\"",
        false}},
      {"a folder at the drive's root",
       {{"\"Docs\"", "\"\\Docs\""}},
       {"project.ini", "[Application] Folder1", "expected a sub-folder name", false}},
  };
  // Each case starts from a fresh kPlanner, so edits never carry over between cases. Every refusal
  // is expected with dangling false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckResult result = Check(Planner(With(kPlanner, c.edits)));
    EXPECT_FALSE(result.loads);
    ExpectFindings(result, Finding::Severity::kError, {c.error});
    EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), 0u);
  }
}

// Each case breaks tides.ini, which the root's Component1 reaches as entry 7. The error must name
// tides.ini as its file, with the section and key inside tides.ini, not project.ini.
TEST(ProjectCheckTest, FaultsInASubProjectNameItsFile) {
  struct Case {
    const char* name;
    std::string tides;
    Expected error;
  };
  // Entry 1 is the root project file, so Component1="back",1 in tides.ini leads back to a project
  // still being loaded. An empty tides.ini fails at [Project] Title, as a root with no title does.
  const Case cases[] = {
      {"syntax",
       With(kTides, {{"File1=\"tides.pdb\",6", "File1=\"tides.pdb\" 6"}}),
       {"tides.ini", "[Palm] File1",
        "\"tides.pdb\" 6: expected a comma before the next field at character 13", false}},
      {"an empty file", "", {"tides.ini", "[Project] Title", "(empty)", false}},
      // The loader reports the path it formed; the producer sees the value and what it names.
      {"a component that leads back to the root",
       With(kTides, {{"Title=Sample Tides", "Title=Sample Tides\r\nComponent1=\"back\",1,1,1"}}),
       {"tides.ini", "[Project] Component1",
        "\"back\",1,1,1: expected a sub-project that is not already being loaded above it (it "
        "names entry 1, project.ini)",
        false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Component1 names entry 7, the tides.ini pushed below; tides.pdb stays entry 6.
    Package suite =
        Planner(With(kPlanner, {{"Multicomp=0", "Multicomp=1\r\nComponent1=\"tides.ini\",7,1,1"}}));
    suite.data.push_back({"tides.pdb", "PDB tides"});
    suite.data.push_back({"tides.ini", c.tides});
    CheckResult result = Check(suite);
    EXPECT_FALSE(result.loads);
    ExpectFindings(result, Finding::Severity::kError, {c.error});
  }
}

// Each missing sub-project is an error with dangling true. It is reported at the Component key
// that names it, in the file holding that key, so the -3 case names tides.ini.
TEST(ProjectCheckTest, AMissingSubProjectIsNamedByItsComponent) {
  struct Case {
    const char* name;
    std::string components;  // the root's Component keys
    std::string tides;       // entry 7
    Expected error;
  };
  // The package holds entries 2 to 7 here. Entries 9 and 8 lie beyond it, 0 is the engine's, and
  // negative numbers such as -3 and the 32-bit minimum name nothing. In the second case only
  // Component2 is reported, so a first component that loads does not hide a later failure.
  const Case cases[] = {
      {"beyond the package",
       "Component1=\"tides.ini\",9,0,0",
       kTides,
       {"project.ini", "[Project] Component1",
        "\"tides.ini\",9,0,0: its sub-project file, entry 9, is not in the package", true}},
      // The first component loads; the second one's file is missing.
      {"after one that loads",
       "Component1=\"tides.ini\",7,1,1\r\nComponent2=\"gone.ini\",8,1,1",
       kTides,
       {"project.ini", "[Project] Component2", "entry 8, is not in the package", true}},
      {"the engine's entry",
       "Component1=\"engine\",0,1,1",
       kTides,
       {"project.ini", "[Project] Component1",
        "entry 0, is not in the package (entry 0 is the engine", true}},
      // "%08d" writes the lowest number with eleven characters, sign and all.
      {"the lowest number there is",
       "Component1=\"tides.ini\",-2147483648,1,1",
       kTides,
       {"project.ini", "[Project] Component1",
        "its sub-project file, entry -2147483648, is not in the package", true}},
      {"named by a sub-project",
       "Component1=\"tides.ini\",7,1,1",
       With(kTides,
            {{"Title=Sample Tides", "Title=Sample Tides\r\nComponent1=\"deeper.ini\",-3,1,1"}}),
       {"tides.ini", "[Project] Component1",
        "\"deeper.ini\",-3,1,1: its sub-project file, entry -3, is not in the package", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // c.components replaces Multicomp=0 together with Multicomp=1, so each case's Component keys
    // sit in the root's [Project] section.
    Package suite = Planner(With(kPlanner, {{"Multicomp=0", "Multicomp=1\r\n" + c.components}}));
    suite.data.push_back({"tides.pdb", "PDB tides"});
    suite.data.push_back({"tides.ini", c.tides});
    CheckResult result = Check(suite);
    EXPECT_FALSE(result.loads);
    ExpectFindings(result, Finding::Severity::kError, {c.error});
  }
}

// Each case edits a project that the loader still accepts. Only warnings follow, in the order
// listed, and an empty list means none are expected.
TEST(ProjectCheckTest, WarningsForWhatTheLoaderDoesNotCheck) {
  // Names of 259 characters or more are warned as possibly cut and 258 are not. The planner and
  // Docs edits use 259 and 260 characters; plandata.pdb uses 258 and draws nothing.
  const std::string longName(259, 'n');
  const std::string longestUncut(258, 'n');
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<Expected> warnings;
    // Content of entry 5, license.txt; the empty licence case sets it to "" to draw its warning.
    const char* licence = "licence text";
  };
  // Readme and EULA take a section and then a file index: section 0 is Application and 1 is
  // System, so EULA=0,1 names license.txt. A negative file index names nothing and draws no
  // warning whatever the section, as Readme=0,-1 and EULA=1,-5 show. When an edit moves an entry
  // number, the entry it used to name also draws an unnamed-entry warning with an empty where.
  const Case cases[] = {
      {"handheld file's entry missing",
       {{"File2=\"plandata.pdb\",3", "File2=\"plandata.pdb\",9"}},
       {{"project.ini", "[Palm] File2 \"plandata.pdb\"",
         "entry 9 is not in the package (it has entries 2 to 5)", true},
        {"plandata.pdb", "", "entry 3 is named by no project file", false}}},
      {"desktop file naming the engine's entry",
       {{"File0=\"readme.txt\",1,4,", "File0=\"readme.txt\",1,0,"}},
       {{"project.ini", "[Application] File0 \"readme.txt\"",
         "entry 0 is not in the package (entry 0 is the engine", true},
        {"readme.txt", "", "entry 4 is named by no project file", false}}},
      {"launch file's entry missing",
       {{"Launch=\"\",-1", "Launch=\"start.txt\",12"}},
       {{"project.ini", "[Project] Launch \"start.txt\"", "entry 12 is not in the package", true}}},
      {"launch file present", {{"Launch=\"\",-1", "Launch=\"readme.txt\",4"}}, {}},
      {"folder index past the folders",
       {{"File1=\"license.txt\",1,", "File1=\"license.txt\",2,"}},
       {{"project.ini", "[Application] File1 \"license.txt\"",
         "folder 2 is not in the section, which has only Folder0 to Folder1", true}}},
      {"negative folder index",
       {{"File0=\"readme.txt\",1,", "File0=\"readme.txt\",-1,"}},
       {{"project.ini", "[Application] File0 \"readme.txt\"", "folder -1 is not in the section",
         true}}},
      {"a section without folders",
       {{"[Conduit]\r\nFolder0=\"\",", "[Conduit]\r\nFile0=\"plsync.dll\",0,4,0,2,0,"}},
       {{"project.ini", "[Conduit] File0 \"plsync.dll\"",
         "folder 0 is not in the section, which has no folders", true}}},
      {"licence names a file past the list",
       {{"EULA=0,1", "EULA=0,2"}},
       {{"project.ini", "[Project] EULA",
         "names Application file 2, but the section has only File0 to File1", true}}},
      {"read-me names a section that does not exist",
       {{"Readme=0,0", "Readme=3,0"}},
       {{"project.ini", "[Project] Readme",
         "names file 0 of section 3, but sections are 0 (Application)", true}}},
      {"no read-me and no licence", {{"Readme=0,0", "Readme=0,-1"}, {"EULA=0,1", "EULA=1,-5"}}, {}},
      {"read-me in the System section",
       {{"Readme=0,0", "Readme=1,0"},
        {"[System]\r\nFolder0=\"\",",
         "[System]\r\nFolder0=\"\",\r\nFile0=\"notes.txt\",0,4,0,2,0,"}},
       {{"project.ini", "[Project] Readme",
         "names a System file, \"notes.txt\": only Application files are copied", false}}},
      {"empty licence",
       {},
       {{"project.ini", "[Project] EULA",
         "the licence file \"license.txt\" (entry 5, license.txt) is empty", false}},
       ""},
      {"copy modes outside 0..3",
       {{"File0=\"readme.txt\",1,4,0,2,", "File0=\"readme.txt\",1,4,0,4,"},
        {"File1=\"license.txt\",1,5,0,2,", "File1=\"license.txt\",1,5,0,-1,"}},
       {{"project.ini", "[Application] File0 \"readme.txt\"", "copy mode 4 is not 0 to 3", false},
        {"project.ini", "[Application] File1 \"license.txt\"", "copy mode -1 is not 0 to 3",
         false}}},
      {"copy modes 0 and 3",
       {{"File0=\"readme.txt\",1,4,0,2,", "File0=\"readme.txt\",1,4,0,0,"},
        {"File1=\"license.txt\",1,5,0,2,", "File1=\"license.txt\",1,5,0,3,"}},
       {}},
      {"names that may have been cut",
       {{"\"planner.prc\"", "\"" + longName + "\""},
        {"\"Docs\"", "\"" + longName + "x\""},
        {"\"plandata.pdb\"", "\"" + longestUncut + "\""}},
       {{"project.ini", "[Palm] File1 \"" + longName + "\"", "may have been cut", false},
        {"project.ini", "[Application] Folder1 \"" + longName + "\"", "may have been cut", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // package.data[3] is entry 5, license.txt, the file that EULA=0,1 names.
    Package package = Planner(With(kPlanner, c.edits));
    package.data[3].second = c.licence;
    CheckResult result = Check(package);
    EXPECT_TRUE(result.loads) << Describe(result);
    ExpectFindings(result, Finding::Severity::kWarning, c.warnings);
  }
}

TEST(ProjectCheckTest, EveryProjectFileOfTheTreeIsCheckedAndUnnamedEntriesReported) {
  // A sub-project of a project that is not a container is still loaded, and checked.
  Package package =
      Planner(With(kPlanner, {{"Multicomp=0", "Multicomp=0\r\nComponent1=\"tides.ini\",7,1,1"}}));
  package.data.push_back({"tides.pdb", "PDB tides"});
  package.data.push_back(
      {"tides.ini", With(kTides, {{"File1=\"tides.pdb\",6", "File1=\"tides.pdb\",10\r\nFile2=\"" +
                                                                std::string(259, 'y') + "\",6"}})});
  package.data.push_back({"extra.bin", "nobody names this"});
  // The entries are tides.pdb 6, tides.ini 7 and extra.bin 8, so the package spans 2 to 8.
  // tides.ini's File1 moves to the absent entry 10, while a new File2 with a 259-character name
  // keeps entry 6 named, and nothing names extra.bin. The sub-project's warnings come before the
  // unnamed entry's.
  CheckResult result = Check(package);
  EXPECT_TRUE(result.loads);
  EXPECT_EQ(result.projectFiles, 2);
  ExpectFindings(
      result, Finding::Severity::kWarning,
      {{"tides.ini", "[Palm] File1 \"tides.pdb\"",
        "entry 10 is not in the package (it has entries 2 to 8)", true},
       {"tides.ini", "[Palm] File2 \"" + std::string(259, 'y') + "\"", "may have been cut", false},
       {"extra.bin", "", "entry 8 is named by no project file", false}});
  // Entry 10 makes this a dangling reference; the long name and the unnamed entry are not
  // dangling, yet all three count as warnings.
  EXPECT_TRUE(result.HasDanglingReference());
  EXPECT_EQ(result.WarningCount(), 3);
}

// Keys that the loader skips draw warnings while the project still loads. A numbered list ends at
// its first missing or empty key: Folder0= ends the Conduit folders, so Folder2 is never read. The
// Palm list starts at File1, so File0 is skipped.
TEST(ProjectCheckTest, KeysTheLoaderNeverReadsAreReported) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<Expected> warnings;
  };
  // Section and key names match without regard to case: with [palm] no warning appears, so
  // planner.prc and plandata.pdb still count as named, and file3 is reported as [Palm] File3.
  // File03, File-4 and Files are no list numbers and draw nothing.
  const Case cases[] = {
      {"a Palm File0",
       {{"[Palm]\r\n", "[Palm]\r\nFile0=\"old.prc\",2\r\n"}},
       {{"project.ini", "[Palm] File0", "never read: handheld files are numbered from File1",
         false}}},
      {"an empty Palm File0 says nothing", {{"[Palm]\r\n", "[palm]\r\nfile0=\r\n"}}, {}},
      {"a gap in the Palm files",
       {{"File2=\"plandata.pdb\",3", "file3=\"plandata.pdb\",3"}},
       {{"project.ini", "[Palm] File3", "never read: the list ends at File2, which is missing",
         false},
        {"plandata.pdb", "", "entry 3 is named by no project file", false}}},
      {"a gap in the System files, the first missing",
       {{"[System]\r\nFolder0=\"\",", "[System]\r\nFolder0=\"\",\r\nFile1=\"x.dll\",0,4,0,2,0,"}},
       {{"project.ini", "[System] File1", "the list ends at File0", false}}},
      {"a gap in the folders, the first one empty",
       {{"[Conduit]\r\nFolder0=\"\",", "[Conduit]\r\nFolder0=\r\nFolder2=\"HotSync\","}},
       {{"project.ini", "[Conduit] Folder2", "the list ends at Folder0", false}}},
      {"a gap in the components",
       {{"Multicomp=0", "Multicomp=0\r\nComponent2=\"tides.ini\",6,1,1"}},
       {{"project.ini", "[Project] Component2", "the list ends at Component1", false}}},
      {"keys that are no list number",
       {{"[Palm]\r\n", "[Palm]\r\nFile03=\"a\",2\r\nFile-4=\"b\",2\r\nFiles=\"c\",2\r\n"}},
       {}},
  };
  // Each case starts from kPlanner, so the listed warnings are the only ones; the Palm gap also
  // leaves entry 3 unnamed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckResult result = Check(Planner(With(kPlanner, c.edits)));
    EXPECT_TRUE(result.loads) << Describe(result);
    ExpectFindings(result, Finding::Severity::kWarning, c.warnings);
  }
}

// Conduits and self-registering System files are checked as Windows PE images built by BuildImage:
// each must be a 32-bit library, and a self-registering one must also export DllRegisterServer.
// Text content draws nothing for kind 0 or for kind 2 with registration off.
TEST(ProjectCheckTest, ConduitsAndSelfRegisteringFilesMustBe32BitLibraries) {
  using pack_test::BuildImage;
  const std::vector<uint8_t> registering = BuildImage({.exports = {"DllRegisterServer"}});
  const std::vector<uint8_t> plain = BuildImage({.exports = {"OpenConduit"}});
  const std::vector<uint8_t> program = BuildImage({.library = false, .exports = {}});
  // Machine 0x8664 with optional-header magic 0x020B is the PE form of a 64-bit x64 image, the
  // case that the warning names.
  const std::vector<uint8_t> wide = BuildImage({.machine = 0x8664, .magic = 0x020B, .exports = {}});
  struct Case {
    const char* name;
    std::string line;  // the System file, entry 6
    std::vector<uint8_t> content;
    std::string warning;  // empty: none
  };
  // The fields after a conduit's name: folder 0, entry 6, kind 1, copy mode 1, shortcut 0, and
  // then the conduit's registration fields.
  const std::string conduit =
      ",0,6,1,1,0,\"\",1399672940,\"\",\"\",\"\",0,\"\",\"Planner\",2,\"\",";
  // For kind 2 the last number decides whether the file is checked: 1 and -1 are checked, while 0
  // is not, so the two text bytes in that case draw nothing.
  const Case cases[] = {
      {"conduit library", "\"sync.dll\"" + conduit, plain, ""},
      {"conduit program", "\"sync.dll\"" + conduit, program,
       "a conduit must be a 32-bit Windows library, but entry 6 (lib) is not: it is a program"},
      {"conduit text",
       "\"sync.dll\"" + conduit,
       {'h', 'i'},
       "a conduit must be a 32-bit Windows library, but entry 6 (lib) is not: it does not start "
       "with MZ"},
      {"self-registering library", "\"core.dll\",0,6,2,1,0,1,", registering, ""},
      {"self-registering without the export", "\"core.dll\",0,6,2,1,0,1,", plain,
       "entry 6 (lib) exports no DllRegisterServer: its self-registration would fail"},
      {"self-registering 64-bit library", "\"core.dll\",0,6,2,1,0,-1,", wide,
       "a self-registering file must be a 32-bit Windows library, but entry 6 (lib) is not: it is "
       "a 64-bit (x64) image"},
      {"kind 2 not registered", "\"core.dll\",0,6,2,1,0,0,", {'h', 'i'}, ""},
      {"plain file", "\"core.dll\",0,6,0,1,0,", {'h', 'i'}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Package package = Planner(With(
        kPlanner, {{"[System]\r\nFolder0=\"\",", "[System]\r\nFolder0=\"\",\r\nFile0=" + c.line}}));
    package.data.push_back({"lib", std::string(c.content.begin(), c.content.end())});
    CheckResult result = Check(package);
    EXPECT_TRUE(result.loads) << Describe(result);
    std::vector<Expected> expected;
    if (!c.warning.empty()) {
      // The quoted name up to the first comma, quotes included, completes where, as in [System]
      // File0 "sync.dll".
      const std::string name = c.line.substr(0, c.line.find(','));
      expected.push_back({"project.ini", "[System] File0 " + name, c.warning, false});
    }
    ExpectFindings(result, Finding::Severity::kWarning, expected);
  }
}

}  // namespace
