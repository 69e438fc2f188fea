// The tarnwick-pack binary as a user runs it: exit codes, messages, the files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/world.h"
#include "tests/shared/project_dump.h"
#include "tests/unit/pack/fenced_blocks.h"
#include "tests/unit/pack/pe_builder.h"
#include "tests/unit/pack/read_back.h"
#include "tests/unit/support/package_builder.h"
#include "tools/pack/file_time.h"

// The test process's environment, which Run copies to each child apart from SOURCE_DATE_EPOCH.
extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;
using pack_test::BlocksOf;
using pack_test::Fenced;
using pack_test::FencedBlocks;

// One finished run: the exit code, or -1 when a signal ended it, and everything the child wrote to
// standard output and standard error.
struct Result {
  int exitCode;
  std::string out;
  std::string err;
};

// What a run may take: bytes of address space, seconds of processor time.
struct Limits {
  // RLIM_INFINITY, the default, leaves a run unlimited; Run sets each value as both the soft and
  // the hard limit.
  rlim_t addressSpace = RLIM_INFINITY;
  rlim_t cpuSeconds = RLIM_INFINITY;
};

// Reads the whole file; a path that cannot be opened gives an empty string rather than an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes ReadBytes(const fs::path& path) {
  std::string text = ReadText(path);
  return Bytes(text.begin(), text.end());
}

// Truncates any earlier file, so an empty vector leaves an empty file.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes args by value and appends more, so a base argument list can be reused unchanged.
std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

void SetTimes(const fs::path& path, int64_t access, int64_t write) {
  // Index 0 is the access time and index 1 the write time, both in whole seconds; the ASSERT ends
  // only this helper on failure.
  struct timespec times[2] = {{access, 0}, {write, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A file's times as FILETIMEs, the birth time where the file system keeps one.
struct FileStamps {
  uint64_t access;
  uint64_t write;
  std::optional<uint64_t> birth;
};

FileStamps StampsOf(const fs::path& path) {
  struct statx info;
  // A failing statx records a test failure but the conversion below still runs.
  EXPECT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_ATIME | STATX_MTIME | STATX_BTIME, &info), 0);
  auto convert = [](const struct statx_timestamp& t) {
    return pack::FileTimeFromUnix(t.tv_sec, t.tv_nsec);
  };
  FileStamps stamps{convert(info.stx_atime), convert(info.stx_mtime), std::nullopt};
  // The birth time is kept only when statx reports it in stx_mask; otherwise birth stays empty.
  if (info.stx_mask & STATX_BTIME) stamps.birth = convert(info.stx_btime);
  return stamps;
}

uint64_t FileTime(int64_t seconds) { return pack::FileTimeFromUnix(seconds, 0); }

// A 4000-byte image starting with "MZ" and holding the locator marker at byte 1000, so a build
// attaches its package at offset 4000.
Bytes FakeLauncher() {
  Bytes image(4000);
  // Filler bytes are all 0x80 or above, so no ASCII marker can appear in them by chance.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0x80 + i % 61);
  image[0] = 'M';
  image[1] = 'Z';
  std::memcpy(&image[1000], "RUTANGISTANG", 12);
  return image;
}

// The project names data.pdb as entry 2 and empty.prc as entry 3, matching the order BuildArgs
// lists them after the engine (0) and the project (1).
const char kProject[] =
    "[Project]\r\nTitle=Sample\r\nLaunch=\"\",-1\r\n"
    "[Palm]\r\nFile1=\"data.pdb\",2\r\nFile2=\"empty.prc\",3\r\n";

class PackCliTest : public ::testing::Test {
 protected:
  // The built tool by default; UseToolCopy points it at a copy.
  std::string tool_ = TARNWICK_PACK_BINARY;
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-pack-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    WriteBytes(dir_ / "launcher.exe", FakeLauncher());
    Bytes engine = Text("MZ engine ");
    // The engine's filler is i*i%251 for 3000 bytes, after the "MZ engine " text.
    for (int i = 0; i < 3000; ++i) engine.push_back(static_cast<uint8_t>(i * i % 251));
    WriteBytes(dir_ / "engine.exe", engine);
    // The smallest project that names both data files: the build checks it first.
    WriteBytes(dir_ / "project.ini", Text(kProject));
    WriteBytes(dir_ / "data.pdb", Text(std::string(3000, 'd') + "end"));
    WriteBytes(dir_ / "empty.prc", {});
    // Distinct times per file, in the past, access later than write.
    int64_t t = 1500000000;
    for (const char* name : {"engine.exe", "project.ini", "data.pdb", "empty.prc"}) {
      SetTimes(dir_ / name, t + 500, t);
      t += 86400 * 3 + 7;
    }
  }
  void TearDown() override {
    std::error_code ignored;
    // Removal errors are ignored so a failed clean-up does not fail the test.
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs a copy of the tool from inside the test directory, away from any build tree.
  void UseToolCopy(const std::string& directory) {
    fs::create_directories(Path(directory));
    fs::copy_file(TARNWICK_PACK_BINARY, Path(directory + "/tarnwick-pack"));
    tool_ = Path(directory + "/tarnwick-pack").string();
  }

  // Runs the tool with SOURCE_DATE_EPOCH removed from the environment, or set to epoch. A run
  // that hangs is ended after a minute; one ended by a signal, or by passing its limits,
  // counts as a crash (exit code -1).
  Result Run(const std::vector<std::string>& args, std::optional<std::string> epoch = std::nullopt,
             Limits limits = {}) const {
    // The environment is copied without any SOURCE_DATE_EPOCH entry (18 is the length of that
    // prefix) before epoch, when given, is added back.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "SOURCE_DATE_EPOCH=", 18) != 0) env.push_back(*e);
    }
    if (epoch) env.push_back("SOURCE_DATE_EPOCH=" + *epoch);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // argv[0] is the tool's path, which execve uses directly, with no PATH search.
    std::vector<std::string> argStore = {tool_};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child's output goes to files in the test directory, read back and removed after the run,
    // so Leftovers never sees them.
    const fs::path outPath = dir_ / ".stdout";
    const fs::path errPath = dir_ / ".stderr";
    pid_t child = fork();
    if (child == 0) {
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // A child that cannot open its outputs, enter the test directory or set its limits exits
      // 127, which the parent reads as an ordinary exit code.
      if (out < 0 || err < 0 || chdir(dir_.c_str()) != 0) _exit(127);
      struct rlimit memory = {limits.addressSpace, limits.addressSpace};
      struct rlimit cpu = {limits.cpuSeconds, limits.cpuSeconds};
      if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(127);
      // The alarm survives execve, and SIGALRM's default action ends a run that hangs, which then
      // counts as a crash.
      alarm(60);
      // Standard output and standard error are redirected only after the limits are set, just
      // before the tool replaces the child.
      dup2(out, 1);
      dup2(err, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A run ended by a signal, including SIGALRM, SIGXCPU or one caused by the address-space
    // limit, gets exit code -1.
    Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(outPath),
                  ReadText(errPath)};
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
  }

  // Index 4 holds the engine's path and index 6 the project's; tests replace those by index. The
  // two bare paths at the end become entries 2 and 3.
  std::vector<std::string> BuildArgs(const std::string& launcher = "launcher.exe",
                                     const std::string& out = "setup.exe") const {
    return {"build",       "--launcher", launcher, "--engine", "engine.exe", "--project",
            "project.ini", "-o",         out,      "data.pdb", "empty.prc"};
  }

  // The files in the test directory, apart from the inputs SetUp made.
  std::vector<std::string> Leftovers() const {
    // Lists the test directory minus the five inputs SetUp wrote, so anything a run left behind
    // shows up.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename();
      if (name != "launcher.exe" && name != "engine.exe" && name != "project.ini" &&
          name != "data.pdb" && name != "empty.prc") {
        names.push_back(name);
      }
    }
    return names;
  }

  fs::path dir_;
};

// The inputs in entry order: the engine is entry 0, the project entry 1, the data files entries 2
// and 3.
const char* const kInputs[] = {"engine.exe", "project.ini", "data.pdb", "empty.prc"};

TEST_F(PackCliTest, BuildThenListExtractAndVerify) {
  // Taken before the build: reading the inputs may move their access times.
  std::vector<FileStamps> before;
  // Stamps are read before the build, since reading the inputs may move their access times.
  for (const char* name : kInputs) before.push_back(StampsOf(Path(name)));
  Result built = Run(BuildArgs());
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const Bytes installer = ReadBytes(Path("setup.exe"));
  pack_test::ReadBack read = pack_test::ReadInstaller(installer);
  ASSERT_TRUE(read.view.Readable());
  ASSERT_EQ(read.entries.size(), 4u);
  // The package starts right after the 4000-byte fake launcher.
  EXPECT_EQ(read.view.packageOffset, 4000u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kInputs[i]);
    const FileStamps& stamps = before[i];
    const package::EntryHeader& header = read.entries[i].header;
    EXPECT_EQ(header.attributes, 0x20u);
    EXPECT_EQ(header.lastWriteTime, stamps.write);
    EXPECT_EQ(header.lastAccessTime, stamps.access);
    // The creation time is the birth time where the file system keeps one, and the write time
    // otherwise.
    EXPECT_EQ(header.creationTime, stamps.birth.value_or(stamps.write));
  }

  // list must show each member's name, the attributes, engine.exe's write time and data.pdb's 3003
  // bytes (3000 'd' and "end").
  Result listed = Run({"list", "setup.exe"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  for (const char* text : {"tarnwick.exe", "00000001", "00000002", "00000003", "0x00000020",
                           "2017-07-14 02:40:00",  // engine.exe's write time, 1500000000
                           "3003"}) {              // data.pdb's decoded size
    EXPECT_NE(listed.out.find(text), std::string::npos) << text << " in\n" << listed.out;
  }

  Result verified = Run({"verify", "setup.exe"});
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_NE(verified.out.find("OK, 4 entries"), std::string::npos) << verified.out;

  Result extracted = Run({"extract", "setup.exe", "out"});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  const char* names[] = {"tarnwick.exe", "00000001", "00000002", "00000003"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(ReadBytes(Path("out") / names[i]), ReadBytes(Path(kInputs[i])));
    // Extracted members get their entry's write time back.
    EXPECT_EQ(StampsOf(Path("out") / names[i]).write, before[i].write);
  }
  // A second extraction over the first replaces the members.
  EXPECT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
}

// With SOURCE_DATE_EPOCH set, every header time is that epoch, so two builds from inputs with
// different times give identical bytes.
TEST_F(PackCliTest, SourceDateEpochMakesTheSameBytesWhateverTheFileTimes) {
  ASSERT_EQ(Run(BuildArgs("launcher.exe", "first.exe"), "1234567890").exitCode, 0);
  // The inputs' times change between the two builds; only SOURCE_DATE_EPOCH stays the same.
  for (const char* name : kInputs) SetTimes(Path(name), 1600000000, 1600000000);
  Result second = Run(BuildArgs("launcher.exe", "second.exe"), "1234567890");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const Bytes first = ReadBytes(Path("first.exe"));
  EXPECT_EQ(first, ReadBytes(Path("second.exe")));
  pack_test::ReadBack read = pack_test::ReadInstaller(first);
  ASSERT_EQ(read.entries.size(), 4u);
  for (const pack::PackageEntry& entry : read.entries) {
    EXPECT_EQ(entry.header.creationTime, FileTime(1234567890));
    EXPECT_EQ(entry.header.lastAccessTime, FileTime(1234567890));
    EXPECT_EQ(entry.header.lastWriteTime, FileTime(1234567890));
  }

  // A value that is not a number fails the build with exit 1, names the variable and writes no
  // installer.
  Result bad = Run(BuildArgs(), "yesterday");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(Path("setup.exe")));
}

TEST_F(PackCliTest, AttributesGoOnEveryEntryAndReadOnlyIsKeptOnExtraction) {
  std::vector<std::string> args = BuildArgs();
  // --attributes goes right after "build" and applies to every entry.
  args.insert(args.begin() + 1, {"--attributes", "0x21"});
  ASSERT_EQ(Run(args).exitCode, 0);
  pack_test::ReadBack read = pack_test::ReadInstaller(ReadBytes(Path("setup.exe")));
  ASSERT_EQ(read.entries.size(), 4u);
  for (const pack::PackageEntry& entry : read.entries) EXPECT_EQ(entry.header.attributes, 0x21u);
  ASSERT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
  struct stat info;
  ASSERT_EQ(stat(Path("out/00000001").c_str(), &info), 0);
  // The read-only bit in 0x21 shows up as no write permission for anyone on the extracted member.
  EXPECT_EQ(info.st_mode & 0222, 0u);
  // Read-only members from before do not stop a new extraction.
  EXPECT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
}

TEST_F(PackCliTest, RefusesALauncherWhoseLocatorCannotBeFilled) {
  Bytes none = FakeLauncher();
  // Changing the marker's first byte leaves the launcher with no locator at all.
  none[1000] = 'r';
  WriteBytes(Path("none.exe"), none);
  Bytes two = FakeLauncher();
  // A second copy of the marker gives two locators.
  std::memcpy(&two[3000], "RUTANGISTANG", 12);
  WriteBytes(Path("two.exe"), two);
  Bytes filled = FakeLauncher();
  // Byte 1002 lies in the offset field that a build fills, two bytes into the marker, so the
  // locator looks filled already.
  filled[1002] = 0;
  WriteBytes(Path("filled.exe"), filled);
  struct Case {
    const char* launcher;
    const char* message;
  };
  const Case cases[] = {{"none.exe", "no package locator"},
                        {"two.exe", "2 package locators"},
                        {"filled.exe", "filled already"}};
  // An earlier installer of the same name is left as it was.
  WriteBytes(Path("setup.exe"), Text("old installer"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    // Each refusal exits 1 and names both the problem and the launcher file.
    Result result = Run(BuildArgs(c.launcher));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.launcher), std::string::npos) << result.err;
    // The existing setup.exe, written before the loop, keeps its old text after every refused
    // build.
    EXPECT_EQ(ReadText(Path("setup.exe")), "old installer");
  }
  // Nothing else was left behind (no half-written temporary file).
  std::vector<std::string> left = Leftovers();
  // Sorted, since directory_iterator gives no order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"filled.exe", "none.exe", "setup.exe", "two.exe"}));
}

TEST_F(PackCliTest, UnreadableInputsAndWrongCommandLinesFail) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // Appends a data file that does not exist.
  std::vector<std::string> missingData = BuildArgs();
  missingData.push_back("nowhere.pdb");
  std::vector<std::string> directoryEngine = BuildArgs();
  // Replaces the engine's path (index 4) with the test directory itself.
  directoryEngine[4] = ".";
  // Exit 1 means an input could not be read or written; exit 2 means the command line itself is
  // wrong.
  const Case cases[] = {
      {missingData, 1, "nowhere.pdb"},
      {directoryEngine, 1, "not a regular file"},
      {BuildArgs("no-launcher.exe"), 1, "no-launcher.exe"},
      {BuildArgs("launcher.exe", "no-such-dir/setup.exe"), 1, "setup.exe"},
      {{"list", "nowhere.exe"}, 1, "nowhere.exe"},
      {{}, 2, "no command"},
      {{"pack"}, 2, "unknown command"},
      {{"list"}, 2, "list INSTALLER"},
      {{"extract", "setup.exe"}, 2, "extract INSTALLER DIR"},
      {{"build", "--launcher", "launcher.exe", "--engine", "engine.exe", "-o", "x.exe"},
       2,
       "--project"},
      {{"build", "--launcher", "a", "--launcher", "b"}, 2, "twice"},
      {{"build", "--lancher", "launcher.exe"}, 2, "unknown option"},
      {Plus(BuildArgs(), {"2=data.pdb"}), 2, "entry 2 is given twice"},
      {Plus(BuildArgs(), {"1=data.pdb"}), 2, "project file"},
      {Plus(BuildArgs(), {"--force=yes"}), 2, "takes no value"},
      {Plus(BuildArgs(), {"--entries", "nowhere.entries"}), 1, "nowhere.entries"},
      {{"build", "--attributes=zz", "--launcher=launcher.exe", "--engine=engine.exe",
        "--project=project.ini", "-o", "x.exe"},
       2,
       "hexadecimal"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Result result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // No case may leave any file behind; front() is reached only when something is left.
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

TEST_F(PackCliTest, VerifyAndExtractReportABrokenInstaller) {
  ASSERT_EQ(Run(BuildArgs()).exitCode, 0);
  const Bytes good = ReadBytes(Path("setup.exe"));
  // The table sits at offset 4000, right after the fake launcher, one little-endian 32-bit offset
  // per entry.
  auto setTable = [](Bytes& b, uint32_t i, uint32_t value) {
    package::WriteLe32(value, &b[4000 + 4 * i]);
  };
  auto table = [&good](uint32_t i) { return package::ReadLe32(&good[4000 + 4 * i]); };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
    const char* launcherSays;
  };
  Bytes notIncreasing = good;
  // Entry 2's offset equals entry 1's, so the offsets stop increasing.
  setTable(notIncreasing, 2, table(1));
  Bytes noEntries = good;
  // A first offset of 4002 leaves two bytes of table, too few for a single entry.
  setTable(noEntries, 0, 4002);
  Bytes pastEnd = good;
  // Entry 3's offset now lies five bytes past the end of the file.
  setTable(pastEnd, 3, static_cast<uint32_t>(good.size() + 5));
  Bytes tooShort = good;
  // The file ends 27 bytes after entry 3 starts, one byte short of its 28-byte header.
  tooShort.resize(table(3) + 27);
  const Case cases[] = {
      {"bare launcher", FakeLauncher(), "no package is attached",
       "This installation is corrupted."},
      {"offsets not increasing", notIncreasing, "do not increase", "File access error"},
      {"no entries", noEntries, "no entries", "File access error"},
      {"entry past the end", pastEnd, "past the end of the file", "File access error"},
      {"entry shorter than its header", tooShort, "shorter than its 28-byte header",
       "File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("broken.exe"), c.bytes);
    Result verified = Run({"verify", "broken.exe"});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_NE(verified.err.find(c.message), std::string::npos) << verified.err;
    // verify also prints what the launcher would report for the same installer.
    EXPECT_NE(verified.err.find(c.launcherSays), std::string::npos) << verified.err;
    Result extracted = Run({"extract", "broken.exe", "out"});
    EXPECT_EQ(extracted.exitCode, 1);
    // extract checks the whole installer first: nothing is extracted and no output directory is
    // made.
    EXPECT_NE(extracted.err.find("nothing extracted"), std::string::npos) << extracted.err;
    EXPECT_FALSE(fs::exists(Path("out")));
  }
}

// What cannot be an installer is refused before it is read: a path that names no file or a
// directory, a FIFO (whose open would wait for a writer), and a file larger than 32-bit
// offsets reach, here a sparse one that reading would take minutes and gigabytes over.
TEST_F(PackCliTest, RefusesWhatCannotBeAnInstallerBeforeReadingIt) {
  // A FIFO, whose open would wait for a writer if the tool opened it.
  ASSERT_EQ(mkfifo(Path("pipe.exe").c_str(), 0600), 0);
  ASSERT_EQ(Run(BuildArgs()).exitCode, 0);
  fs::copy_file(Path("setup.exe"), Path("huge.exe"));
  // A sparse copy of a good installer, 16 bytes past 4 GiB, that takes little space on disk.
  fs::resize_file(Path("huge.exe"), 0x100000010ull);
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"missing.exe", "cannot open 'missing.exe'"},
      {".", "not a regular file"},
      {"pipe.exe", "not a regular file"},
      {"huge.exe", "4 GiB or more; offsets in the package are 32-bit"},
  };
  for (const Case& c : cases) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"verify"}, {"list"}, {"extract", "-", "out"}}) {
      // The path goes after the command; for extract the "-" placeholder is then removed, e.g.
      // {"extract","-","out"} becomes {"extract",path,"-","out"} and then {"extract",path,"out"}.
      args.insert(args.begin() + 1, c.path);
      if (args.size() == 4) args.erase(args.begin() + 2);
      SCOPED_TRACE(args[0] + " " + c.path);
      // With 256 MiB of address space, a tool that read the 4 GiB file into memory would fail
      // rather than finish.
      Result result = Run(args, std::nullopt, {.addressSpace = 256u << 20});
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
  }
  // verify says too that the launcher would extract nothing from the huge file.
  Result huge = Run({"verify", "huge.exe"});
  EXPECT_NE(huge.err.find("the launcher would extract nothing from it"), std::string::npos)
      << huge.err;
  EXPECT_FALSE(fs::exists(Path("out")));
}

// An entry of nothing but longest references decodes to nine times its size. The commands
// stream it: they run in an address space far smaller than what they decode.
TEST_F(PackCliTest, DecodesLargeEntriesWithinSmallMemory) {
  using testing_support::TestEntry;
  // Each pair decodes to 18 bytes: 2,000,000 pairs give 36,000,000 decoded bytes from 4,250,000
  // bytes of stream (two per pair plus one flag byte per eight pairs).
  constexpr size_t kReferencePairs = 2'000'000;  // 4 MB of stream, 36 MB decoded
  testing_support::Bytes references;
  for (size_t i = 0; i < kReferencePairs; ++i) {
    if (i % 8 == 0) references.push_back(0x00);  // eight references follow
    references.insert(references.end(), {0x00, 0x0F});
  }
  testing_support::Installer made = testing_support::BuildInstaller(
      {TestEntry{testing_support::HeaderFor(0), testing_support::LiteralStream(Text("MZ"))},
       TestEntry{testing_support::HeaderFor(1), references}});
  // The installer's own first bytes become a launcher with a filled locator: the marker at byte 8
  // and the package offset at byte 10, two bytes into the marker, as the filled-launcher case
  // shows.
  std::memcpy(&made.bytes[8], "RUTANGISTANG", 12);
  package::WriteLe32(made.packageOffset, &made.bytes[10]);
  WriteBytes(Path("big.exe"), made.bytes);
  // list shows the large entry's decoded size, 36000000.
  const std::string decoded = std::to_string(kReferencePairs * 18);
  // verify's total adds the two bytes of "MZ" in entry 0: 36000002.
  const std::string total = std::to_string(kReferencePairs * 18 + 2);  // and "MZ"
  // 24 MiB of address space, less than the 36 MB decoded, so each command must stream the entry.
  const Limits kLimit{.addressSpace = 24u << 20};

  Result listed = Run({"list", "big.exe"}, std::nullopt, kLimit);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find(decoded), std::string::npos) << listed.out;
  Result verified = Run({"verify", "big.exe"}, std::nullopt, kLimit);
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_NE(verified.out.find(total + " bytes decoded"), std::string::npos) << verified.out;
  Result extracted = Run({"extract", "big.exe", "out"}, std::nullopt, kLimit);
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  const Bytes member = ReadBytes(Path("out/00000001"));
  EXPECT_EQ(member.size(), kReferencePairs * 18);
  // The member must be exactly 36,000,000 bytes, every one a space.
  EXPECT_TRUE(std::all_of(member.begin(), member.end(), [](uint8_t b) { return b == ' '; }));
}

// Every value of a project is looked up in the same file: a reader that went through the
// whole file again for each took minutes of processor time over 40,000 keys, where reading
// the file once takes a small part of a second.
TEST_F(PackCliTest, CheckReadsAProjectOfManyKeysInLinearTime) {
  // 40,000 [Palm] keys, all naming the same data file as entry 2.
  constexpr int kKeys = 40000;
  std::string project = "[Project]\r\nTitle=Many\r\n[Palm]\r\n";
  for (int i = 1; i <= kKeys; ++i) project += "File" + std::to_string(i) + "=\"d.pdb\",2\r\n";
  WriteBytes(Path("many.ini"), Text(project));
  // Ten seconds of processor time; passing it ends the run with SIGXCPU, which Run reports as exit
  // code -1.
  Result checked = Run({"check", "many.ini", "data.pdb"}, std::nullopt, {.cpuSeconds = 10});
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_NE(checked.out.find("the engine loads it"), std::string::npos) << checked.out;
}

// The example's fault: a stray character where the copy mode should be.
const char kBrokenProject[] =
    "[Project]\r\nTitle=Broken\r\n[Application]\r\nFolder0=\"\",\r\n"
    "File0=\"license.txt\",1,5,0,X,\r\n";

TEST_F(PackCliTest, CheckSaysWhetherTheEngineWouldLoadTheProject) {
  WriteBytes(Path("broken.ini"), Text(kBrokenProject));
  fs::create_directory(Path("sub"));
  // A manifest skips '#' lines and blank lines and reads paths from its own folder, so
  // "../data.pdb" names the test directory's file.
  WriteBytes(Path("sub/entries"), Text("# both data files\n2=../data.pdb\n\n3=../empty.prc\n"));
  // The second line lacks the '=', which check reports with the file name and line number.
  WriteBytes(Path("sub/wrong"), Text("2=../data.pdb\n3 ../empty.prc\n"));
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> err;  // each in the error output
    const char* out;               // in the standard output
  };
  // Each case gives the exit code, texts that must appear in the error output, and one text for
  // standard output (the empty string matches any output).
  const Case cases[] = {
      {{"check", "project.ini", "data.pdb", "empty.prc"}, 0, {}, "the engine loads it"},
      {{"check", "project.ini", "--entries", "sub/entries"}, 0, {}, "2 data entries, 0 warnings"},
      {{"check", "project.ini", "data.pdb"},
       0,
       {"warning: project.ini: [Palm] File2 \"empty.prc\": entry 3 is not in the package"},
       "1 reference points at nothing: build refuses it without --force"},
      {{"check", "project.ini", "data.pdb", "empty.prc", "4=launcher.exe"},
       0,
       {"warning: launcher.exe: entry 4 is named by no project file"},
       "1 warning"},
      {{"check", "broken.ini"},
       1,
       {"error: broken.ini: [Application] File0: \"license.txt\",1,5,0,X,: expected a number",
        "at character 21", "the engine would refuse this project"},
       ""},
      {{"check", "nowhere.ini"}, 1, {"nowhere.ini"}, ""},
      {{"check", "project.ini", "data.pdb", "nowhere.prc"}, 1, {"nowhere.prc"}, ""},
      {{"check", "project.ini", "--entries", "sub/wrong"}, 1, {"sub/wrong:2: expected N=PATH"}, ""},
      {{"check"}, 2, {"PROJECT is missing"}, ""},
      {{"check", "project.ini", "0=engine.exe"}, 2, {"engine"}, ""},
      {{"check", "project.ini", "3=empty.prc"}, 2, {"missing: 2"}, ""},
      {{"check", "project.ini", "--entries"}, 2, {"--entries needs a value"}, ""},
      {{"check", "--quick", "project.ini"}, 2, {"unknown option"}, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Result result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    for (const std::string& text : c.err) {
      EXPECT_NE(result.err.find(text), std::string::npos) << text << " in\n" << result.err;
    }
    EXPECT_NE(result.out.find(c.out), std::string::npos) << c.out << " in\n" << result.out;
    // A clean pass with no expected messages must write nothing to standard error.
    if (c.exitCode == 0 && c.err.empty()) {
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST_F(PackCliTest, BuildRefusesWhatTheEngineWouldRefuseOrWhatPointsAtNothing) {
  WriteBytes(Path("broken.ini"), Text(kBrokenProject));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* why;
  };
  std::vector<std::string> dangling = BuildArgs();
  // Drops empty.prc, so the project's File2 names entry 3, which is then missing.
  dangling.pop_back();  // empty.prc: the project's entry 3 is not there
  std::vector<std::string> broken = BuildArgs();
  // Replaces the project (index 6) with one the engine would refuse.
  broken[6] = "broken.ini";
  const Case cases[] = {
      {"a reference that points at nothing", dangling, "1 reference points at nothing"},
      {"a project the engine refuses", broken, "the engine would refuse this project"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result refused = Run(c.args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(std::string("nothing built: ") + c.why), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(Path("setup.exe")));

    // --force builds despite either fault, says so, and the result still verifies.
    Result forced = Run(Plus(c.args, {"--force"}));
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find(std::string("building anyway (--force): ") + c.why),
              std::string::npos)
        << forced.err;
    EXPECT_EQ(Run({"verify", "setup.exe"}).exitCode, 0);
    // Removed so the next case's check that no setup.exe exists holds.
    fs::remove(Path("setup.exe"));
  }

  // Warnings of other kinds are printed and the installer is built.
  Result warned = Run(Plus(BuildArgs(), {"launcher.exe"}));
  // A data entry named by no project file only warns: the build still succeeds.
  EXPECT_EQ(warned.exitCode, 0) << warned.err;
  EXPECT_NE(warned.err.find("warning: launcher.exe: entry 4 is named by no project file"),
            std::string::npos)
      << warned.err;
  EXPECT_TRUE(fs::exists(Path("setup.exe")));
}

TEST_F(PackCliTest, BuildTakesEntriesFromTheManifestAndFromNumberedArguments) {
  // Entry 3 from a manifest in another directory, entry 2 numbered on the command line, and
  // a bare path after them (entry 4), which the project names as its launch file.
  fs::create_directory(Path("sub"));
  // The project names notes.txt as entry 4, its launch file, so the build has no warning.
  WriteBytes(Path("sub/project.ini"),
             Text("[Project]\r\nTitle=Sample\r\nLaunch=\"notes.txt\",4\r\n"
                  "[Palm]\r\nFile1=\"data.pdb\",2\r\nFile2=\"empty.prc\",3\r\n"));
  WriteBytes(Path("sub/entries"), Text("# the empty one\r\n3=../empty.prc\r\n"));
  WriteBytes(Path("notes.txt"), Text("notes"));
  // Entry 3 from the manifest, entry 2 numbered on the command line, and the bare notes.txt takes
  // the next free number, 4.
  Result built = Run({"build", "--launcher", "launcher.exe", "--engine", "engine.exe", "--project",
                      "sub/project.ini", "--entries", "sub/entries", "-o", "setup.exe",
                      "2=data.pdb", "notes.txt"});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  EXPECT_EQ(built.err, "");
  ASSERT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
  const std::pair<const char*, const char*> members[] = {{"tarnwick.exe", "engine.exe"},
                                                         {"00000001", "sub/project.ini"},
                                                         {"00000002", "data.pdb"},
                                                         {"00000003", "empty.prc"},
                                                         {"00000004", "notes.txt"}};
  // Member 1 is the project file given by --project, read from sub.
  for (const auto& [member, input] : members) {
    SCOPED_TRACE(member);
    EXPECT_EQ(ReadBytes(Path("out") / member), ReadBytes(Path(input)));
  }
  // No entry beyond 4 was made.
  EXPECT_FALSE(fs::exists(Path("out/00000005")));
}

}  // namespace

// Without --engine the build packs tarnwick.exe beside the tool, or the win32 build's beside a
// host build's (build/host/bin -> build/win32/bin), and says so when there is neither.
TEST_F(PackCliTest, BuildFindsTheDefaultEngineBesideTheToolOrInTheWin32Build) {
  const std::vector<std::string> args = {"build",     "--launcher",  "launcher.exe",
                                         "--project", "project.ini", "-o",
                                         "setup.exe", "data.pdb",    "empty.prc"};
  // The copy lies in tree/host/bin with no engine beside it or in tree/win32/bin, so the build
  // fails with exit 2 and writes nothing.
  UseToolCopy("tree/host/bin");
  Result missing = Run(args);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("no tarnwick.exe"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(Path("setup.exe")));

  // Places in order: the win32 build's folder first, then beside the tool; once both hold an
  // engine, the one beside the tool must win.
  const std::pair<const char*, std::string> places[] = {
      {"tree/win32/bin/tarnwick.exe", "the win32 build's"},
      {"tree/host/bin/tarnwick.exe", "beside the tool, before the build's"}};
  Bytes engine = Text("MZ the real engine");
  for (const auto& [place, label] : places) {
    SCOPED_TRACE(label);
    fs::create_directories(Path(place).parent_path());
    // One more byte each time, so the two engines differ and the extracted bytes show which was
    // packed.
    engine.push_back(static_cast<uint8_t>(engine.size()));  // each place its own bytes
    WriteBytes(Path(place), engine);
    ASSERT_EQ(Run(args).exitCode, 0);
    // Clears the earlier extraction before extracting the new installer.
    fs::remove_all(Path("out"));
    ASSERT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(Path("out/tarnwick.exe")), engine);
  }
}

namespace {

// Loads an extracted installer's project tree with the engine's loader and prints it.
std::string DumpExtracted(const fs::path& directory) {
  // The extracted files go into this simulated folder, where the engine's project loader reads
  // them.
  constexpr const char kFolder[] = "C:\\WINDOWS\\TEMP\\BKS1.TMP";
  // Reset before and after, so the load sees only these files and the next test gets a clean
  // world.
  sim::Reset();
  sim::TheWorld().AddDirectory(kFolder);
  for (const auto& entry : fs::directory_iterator(directory)) {
    sim::TheWorld().AddFile(std::string(kFolder) + "\\" + entry.path().filename().string(),
                            ReadBytes(entry.path()));
  }
  // open_memstream gathers DumpProjectLoad's output in memory; text and size are valid only after
  // fclose, and the buffer is freed after copying.
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  testing_support::DumpProjectLoad(kFolder, out);
  std::fclose(out);
  std::string dump(text, size);
  std::free(text);
  sim::Reset();
  return dump;
}

// True when the file's text starts with "[Project]" (rfind from position 0 tests only the start).
bool IsProjectFile(const fs::path& path) { return ReadText(path).rfind("[Project]", 0) == 0; }

// Both examples, copied with the two libraries the win32 build would have made beside them.
class ExampleTest : public PackCliTest {
 protected:
  // Both examples are copied from the source tree, with two 32-bit library images in
  // tree/build/win32/bin; the second exports OpenConduit.
  void SetUp() override {
    PackCliTest::SetUp();
    fs::create_directories(Path("tree/examples"));
    fs::copy(TARNWICK_EXAMPLES, Path("tree/examples"), fs::copy_options::recursive);
    fs::create_directories(Path("tree/build/win32/bin"));
    WriteBytes(Path("tree/build/win32/bin/plcore.dll"), pack_test::BuildImage({}));
    WriteBytes(Path("tree/build/win32/bin/plsync.dll"),
               pack_test::BuildImage({.exports = {"OpenConduit"}}));
  }

  // Builds and extracts an installer; its extraction folder.
  fs::path BuildAndExtract(const std::vector<std::string>& source, const std::string& name) {
    // The installer is name.exe and its extraction folder is name; the build must write nothing to
    // standard error.
    Result built =
        Run(Plus(Plus({"build", "--launcher", "launcher.exe", "--engine", "engine.exe"}, source),
                 {"-o", name + ".exe"}));
    EXPECT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(built.err, "");
    EXPECT_EQ(Run({"extract", name + ".exe", name}).exitCode, 0);
    return Path(name);
  }
};

}  // namespace

// The recipe committed with each example, and the one convert makes of its project (with its
// manifest, and for Sample Planner without), build an installer whose project tree loads as the raw
// project's does and whose data entries are the same files.
TEST_F(ExampleTest, EachExampleBuildsFromARecipeAsFromItsProject) {
  // For each example, the installer built from the raw project and manifest is extracted and its
  // loaded tree becomes the reference every recipe must match.
  for (const std::string example : {"sample-planner", "planner-suite"}) {
    SCOPED_TRACE(example);
    const std::string folder = "tree/examples/" + example;
    // convert writes a recipe from the project and the manifest beside the committed one.
    Result converted = Run({"convert", folder + "/project.ini", "--entries", folder + "/entries",
                            "-o", folder + "/converted.toml"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const fs::path raw = BuildAndExtract(
        {"--project", folder + "/project.ini", "--entries", folder + "/entries"}, example + "-raw");
    const std::string expected = DumpExtracted(raw);
    // The raw project itself must load before the recipes are compared with it.
    ASSERT_NE(expected.find("loaded=1"), std::string::npos) << expected;
    std::vector<std::string> recipes = {"recipe.toml", "converted.toml"};
    // Sample Planner's files lie beside its project under their installed names, so convert also
    // makes a recipe from the project alone.
    if (example == "sample-planner") {
      // Its files lie beside the project under their installed names: no manifest needed.
      ASSERT_EQ(Run({"convert", folder + "/project.ini", "-o", folder + "/by-name.toml"}).exitCode,
                0);
      recipes.push_back("by-name.toml");
    }
    for (const std::string& recipe : recipes) {
      SCOPED_TRACE(recipe);
      const fs::path built = BuildAndExtract({folder + "/" + recipe}, example + "-" + recipe);
      EXPECT_EQ(DumpExtracted(built), expected);
      for (const auto& member : fs::directory_iterator(raw)) {
        const fs::path other = built / member.path().filename();
        // Project files are left out of the byte comparison; the loaded tree above covers them,
        // and every other member must be byte for byte the same.
        if (IsProjectFile(member.path())) continue;
        EXPECT_EQ(ReadBytes(other), ReadBytes(member.path())) << other;
      }
      // Both extractions hold the same number of members.
      EXPECT_EQ(std::distance(fs::directory_iterator(built), fs::directory_iterator()),
                std::distance(fs::directory_iterator(raw), fs::directory_iterator()));
    }
  }
}

// A recipe is all a build needs: the launcher and the engine are found as the engine is.
TEST_F(PackCliTest, ARecipeBuildFindsTheLauncherAndTheEngineInTheWin32Build) {
  // A recipe with a title and one handheld data file, which becomes entry 2.
  WriteBytes(Path("heron.toml"), Text("title = \"Heron\"\nhandheld = [\"data.pdb\"]\n"));
  // The tool copy lies in tree/host/bin; the engine is put in tree/win32/bin, but the launcher is
  // not there yet.
  UseToolCopy("tree/host/bin");
  fs::create_directories(Path("tree/win32/bin"));
  fs::copy_file(Path("engine.exe"), Path("tree/win32/bin/tarnwick.exe"));
  // Without a launcher to find, the build fails with exit 2 and says where it looked.
  Result missing = Run({"build", "heron.toml", "-o", "setup.exe"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--launcher is missing, and no launcher.exe lies beside"),
            std::string::npos)
      << missing.err;
  // Once the launcher is in the win32 build's folder, the same command builds with no options.
  fs::copy_file(Path("launcher.exe"), Path("tree/win32/bin/launcher.exe"));
  Result built = Run({"build", "heron.toml", "-o", "setup.exe"});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  ASSERT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(Path("out/tarnwick.exe")), ReadBytes(Path("engine.exe")));
  EXPECT_EQ(ReadBytes(Path("out/00000002")), ReadBytes(Path("data.pdb")));
}

TEST_F(PackCliTest, ARecipeWithMistakesBuildsNothingAndSaysWhereAndWhatWouldBeRight) {
  WriteBytes(Path("heron.toml"), Text("title = \"Heron\"\nhandheld = [\"data.pdb\"]\n"
                                      "[[application]]\nfile = \"missing.txt\"\n"
                                      "copy = \"sometimes\"\n"));
  Result built = Run({"build", "heron.toml", "--launcher", "launcher.exe", "--engine", "engine.exe",
                      "-o", "setup.exe"});
  EXPECT_EQ(built.exitCode, 1);
  // Errors give the recipe's file, line and column, and say what would be accepted.
  EXPECT_NE(built.err.find("error: heron.toml:4:8: file: "), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("is not a file; give a path from the recipe's folder"),
            std::string::npos);
  EXPECT_NE(built.err.find("error: heron.toml:5:8: copy: write one of never, if-newer"),
            std::string::npos);
  // Every mistake is reported before the build gives up, and no installer is written.
  EXPECT_NE(built.err.find("heron.toml: nothing built"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("setup.exe")));
  // check reports the same recipe error as build.
  Result checked = Run({"check", "heron.toml"});
  EXPECT_EQ(checked.exitCode, 1);
  EXPECT_NE(checked.err.find("error: heron.toml:5:8: copy: write one of never"), std::string::npos)
      << checked.err;
}

// check takes a recipe as build lays it out, and warns as it does of a project file.
TEST_F(PackCliTest, CheckTakesARecipe) {
  // The recipe names empty.prc as its licence file, which check only warns about.
  WriteBytes(Path("heron.toml"), Text("title = \"Heron\"\nhandheld = [\"data.pdb\"]\n"
                                      "[[application]]\nfile = \"empty.prc\"\nlicence = true\n"));
  Result checked = Run({"check", "heron.toml"});
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  // Standard output holds exactly one summary line.
  EXPECT_EQ(checked.out,
            "heron.toml: the engine loads it: 1 project file, 2 data entries, 1 warning\n");
  EXPECT_NE(checked.err.find("warning: heron.toml: [Project] EULA: the licence file "
                             "\"empty.prc\" (entry 3, "),
            std::string::npos)
      << checked.err;
  // --entries together with a recipe is a usage error, exit 2.
  EXPECT_EQ(Run({"check", "heron.toml", "--entries", "entries"}).exitCode, 2);
}

TEST_F(PackCliTest, EveryCommandHasItsHelpAndTheToolItsVersion) {
  for (const std::string command : {"build", "check", "convert", "list", "extract", "verify"}) {
    SCOPED_TRACE(command);
    // Three ways to ask for help: "--help" after the command, "help" before it, and "-h" even
    // after a positional argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{command, "--help"}, {"help", command}, {command, "x", "-h"}}) {
      Result help = Run(args);
      EXPECT_EQ(help.exitCode, 0);
      // Each usage text starts with the tool's and the command's names.
      EXPECT_EQ(help.out.rfind("usage: tarnwick-pack " + command + " ", 0), 0u) << help.out;
    }
  }
  Result overview = Run({"--help"});
  EXPECT_EQ(overview.exitCode, 0);
  EXPECT_NE(overview.out.find("convert PROJECT"), std::string::npos);
  EXPECT_EQ(Run({"--version"}).out, "tarnwick-pack 1.0\n");
  // help for an unknown command is a usage error.
  EXPECT_EQ(Run({"help", "pack"}).exitCode, 2);
}

// The complete recipe in the recipe reference builds, every file it names made up here (the
// libraries as 32-bit libraries that register themselves), and its mistakes read as shown.
TEST_F(PackCliTest, TheRecipeReferencesExamplesBuildAndFailAsShown) {
  // The recipe reference's fenced blocks; its first toml block is the complete recipe and its last
  // toml block the one with mistakes.
  const std::vector<Fenced> blocks = FencedBlocks(ReadText(fs::path(TARNWICK_DOCS) / "recipe.md"));
  const std::vector<Fenced> recipes = BlocksOf(blocks, "toml");
  ASSERT_GE(recipes.size(), 2u);
  // Collects every quoted path ending in .txt, .prc, .pdb or .dll in the complete recipe, so each
  // file it names can be made.
  std::regex named("\"([A-Za-z0-9_./-]+\\.(txt|prc|pdb|dll))\"");
  for (std::sregex_iterator i(recipes.front().text.begin(), recipes.front().text.end(), named), end;
       i != end; ++i) {
    const fs::path file = Path((*i)[1]);
    fs::create_directories(file.parent_path());
    // Libraries become images exporting DllRegisterServer; every other file gets a line of text
    // naming it.
    WriteBytes(file, (*i)[2] == "dll" ? pack_test::BuildImage({.exports = {"DllRegisterServer"}})
                                      : Text("contents of " + file.filename().string()));
  }
  WriteBytes(Path("heron.toml"), Text(recipes.front().text));
  const std::vector<std::string> build = {"build",    "heron.toml", "--launcher", "launcher.exe",
                                          "--engine", "engine.exe", "-o",         "setup.exe"};
  Result built = Run(build);
  ASSERT_EQ(built.exitCode, 0) << built.err;
  EXPECT_EQ(built.err, "");
  ASSERT_EQ(Run({"extract", "setup.exe", "out"}).exitCode, 0);
  // The extracted project tree must load and hold the shown Creator value.
  const std::string tree = DumpExtracted(Path("out"));
  EXPECT_NE(tree.find("loaded=1"), std::string::npos) << tree;
  EXPECT_NE(tree.find("Creator=1213353537"), std::string::npos) << tree;

  // The mistakes: the last recipe, and the output that follows it.
  const auto mistakes = std::find_if(blocks.rbegin(), blocks.rend(),
                                     [](const Fenced& block) { return block.language == "toml"; });
  // The last toml block must not be the document's last block, since the block after it holds the
  // expected output.
  ASSERT_NE(mistakes, blocks.rbegin());
  WriteBytes(Path("heron.toml"), Text(mistakes->text));
  fs::remove(Path("setup.exe"));
  Result refused = Run(build);
  EXPECT_EQ(refused.exitCode, 1);
  // std::prev on a reverse iterator steps toward the document's end, to the block right after the
  // mistakes; standard error must equal it exactly.
  EXPECT_EQ(refused.err, std::prev(mistakes)->text);
  EXPECT_FALSE(fs::exists(Path("setup.exe")));
}

// The project file reference shows Sample Planner's project file and manifest as they are.
TEST(DocsTest, TheProjectFileReferenceShowsTheExampleAsItIs) {
  // The project file reference must hold exactly one ini block: Sample Planner's project.ini.
  const std::vector<Fenced> blocks =
      FencedBlocks(ReadText(fs::path(TARNWICK_DOCS) / "project-format.md"));
  const std::vector<Fenced> ini = BlocksOf(blocks, "ini");
  ASSERT_EQ(ini.size(), 1u);
  std::string project = ReadText(fs::path(TARNWICK_EXAMPLES) / "sample-planner/project.ini");
  // Carriage returns are stripped, since the fenced block has plain line ends.
  project.erase(std::remove(project.begin(), project.end(), '\r'), project.end());
  EXPECT_EQ(ini.front().text, project);
  std::istringstream manifest(ReadText(fs::path(TARNWICK_EXAMPLES) / "sample-planner/entries"));
  std::string entries;
  // The manifest's lines without comments and blank lines, each ending in "\n", must equal one
  // block of the document exactly.
  for (std::string line; std::getline(manifest, line);) {
    if (!line.empty() && line[0] != '#') entries += line + "\n";
  }
  EXPECT_NE(std::find_if(blocks.begin(), blocks.end(),
                         [&](const Fenced& block) { return block.text == entries; }),
            blocks.end());
}
