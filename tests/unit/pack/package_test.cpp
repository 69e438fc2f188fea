/*
 * Checks the installer writer and reader against each other and against the launcher. A fake
 * launcher image with one empty locator and four sample entries goes through pack::BuildInstaller.
 * The result is read back with ReadInstaller or ReadPackage, and each entry's stream is decoded
 * with DecodeToMemory. The image is kImageSize bytes with its locator at kLocatorAt, so the
 * package and its offset table start right at kImageSize; the reader tests rely on that to find
 * and rewrite table values. The launcher test fills the global launcher::gPackageLocator and the
 * simulated world, and resets both when done.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "platform/sim/world.h"
#include "tests/unit/pack/read_back.h"
#include "tests/unit/support/package_builder.h"
#include "tools/pack/package_writer.h"
#include "tools/pack/stream_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pack::Fault;
using pack::PackEntry;

// Build puts the package directly behind the image, so table offsets are read and written from
// kImageSize on.
constexpr size_t kImageSize = 300;
constexpr size_t kLocatorAt = 100;
// An empty locator: the "RU" tag, four offset bytes from position 2 (the ones WriteLe32 fills at
// kLocatorAt + 2), then the "ISTANG" tag, as FindLocatorTags and LocatorOffsetAt read them below.
constexpr char kEmptyLocatorBytes[] = "RUTANGISTANG";

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Stands in for the launcher's image: recognisable bytes and one empty locator.
Bytes FakeLauncher(size_t size = kImageSize, size_t locatorAt = kLocatorAt) {
  Bytes image(size);
  // Filler bytes run from 0x80 to 0xBC (0x80 plus i mod 61, at most 60), so outside "MZ" and the
  // locator the image has no ASCII byte and cannot hold a stray tag.
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(0x80 + i % 61);
  image[0] = 'M';
  image[1] = 'Z';
  std::memcpy(&image[locatorAt], kEmptyLocatorBytes, package::kLocatorSize);
  return image;
}

package::EntryHeader Header(uint32_t index, uint32_t attributes = 0x20) {
  // Entries are 0x10000 apart by index and fields differ by 1 to 3, so a swapped field or a header
  // read from the wrong entry fails ExpectSameHeader.
  const uint64_t base = 0x01DA000000000000ull + index * 0x10000ull;
  return package::EntryHeader{attributes, base + 1, base + 2, base + 3};
}

std::vector<PackEntry> SampleEntries() {
  // The 200 four-byte groups share their first three bytes, which gives the compressor short
  // repeats to find.
  Bytes engine = Text("MZ engine stand-in ");
  for (int i = 0; i < 200; ++i)
    engine.insert(engine.end(), {0x00, 0x10, 0x20, static_cast<uint8_t>(i)});
  std::string project = "[Install]\r\nName=Sample\r\n";
  for (int i = 2; i < 40; ++i)
    project += "File" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  // Entry 0 comes out as tarnwick.exe; the others cover CRLF text, a zero-length entry with
  // attributes 0x21 rather than the default, and 5000 spaces.
  return {
      PackEntry{"engine", engine, Header(0)},
      PackEntry{"project", Text(project), Header(1)},
      PackEntry{"empty", {}, Header(2, 0x21)},
      PackEntry{"spaces", Bytes(5000, ' '), Header(3)},
  };
}

Bytes Build(const Bytes& image, const std::vector<PackEntry>& entries) {
  // EXPECT_TRUE, since an ASSERT cannot stand in a function that returns a value; on failure the
  // test goes on with whatever installer holds.
  Bytes installer;
  std::string error;
  EXPECT_TRUE(pack::BuildInstaller(image, entries, &installer, &error)) << error;
  return installer;
}

void ExpectSameHeader(const package::EntryHeader& a, const package::EntryHeader& b) {
  EXPECT_EQ(a.attributes, b.attributes);
  EXPECT_EQ(a.creationTime, b.creationTime);
  EXPECT_EQ(a.lastAccessTime, b.lastAccessTime);
  EXPECT_EQ(a.lastWriteTime, b.lastWriteTime);
}

TEST(PackageWriterTest, BuildsAPackageThatReadsBack) {
  const Bytes image = FakeLauncher();
  const std::vector<PackEntry> entries = SampleEntries();
  const Bytes installer = Build(image, entries);

  const auto [view, placed] = pack_test::ReadInstaller(installer);
  ASSERT_TRUE(view.Readable()) << view.problems.front().message;
  EXPECT_EQ(view.locatorPosition, kLocatorAt);
  EXPECT_EQ(view.packageOffset, kImageSize);
  EXPECT_EQ(view.entryCount, entries.size());
  // Entry 0 right behind the table, so N comes out of the first offset exactly.
  EXPECT_EQ(placed[0].extent.start, kImageSize + 4 * entries.size());
  // Four entries make a 16-byte table at 300 to 315, so entry 0 starts at 316 with no spare bytes
  // between.
  EXPECT_EQ(view.spareBytes, 0u);
  ASSERT_EQ(placed.size(), entries.size());
  // Entry 0, the engine, is stored as tarnwick.exe, and every later entry under its index written
  // as eight digits.
  const char* names[] = {"tarnwick.exe", "00000001", "00000002", "00000003"};
  for (uint32_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pack::MemberName(i), names[i]);
    ExpectSameHeader(placed[i].header, entries[i].header);
    EXPECT_EQ(pack::DecodeToMemory(pack_test::StreamOf(installer, placed[i])), entries[i].content);
  }
  // The last entry runs to the end of the file.
  EXPECT_EQ(placed.back().extent.start + placed.back().extent.size, installer.size());

  // The image is copied as it was, but for the offset written into its locator.
  Bytes expectedImage = image;
  package::WriteLe32(kImageSize, &expectedImage[kLocatorAt + 2]);
  EXPECT_EQ(Bytes(installer.begin(), installer.begin() + kImageSize), expectedImage);
}

TEST(PackageWriterTest, SameInputsGiveSameBytes) {
  // Two builds from the same image and entries must match byte for byte, so the output carries
  // nothing that changes between runs.
  EXPECT_EQ(Build(FakeLauncher(), SampleEntries()), Build(FakeLauncher(), SampleEntries()));
}

TEST(PackageWriterTest, AnEngineAloneMakesAOneEntryPackage) {
  const Bytes installer = Build(FakeLauncher(), {PackEntry{"engine", Text("MZ"), Header(0)}});
  const auto [view, placed] = pack_test::ReadInstaller(installer);
  ASSERT_TRUE(view.Readable());
  EXPECT_EQ(view.entryCount, 1u);
  EXPECT_EQ(pack::DecodeToMemory(pack_test::StreamOf(installer, placed[0])), Text("MZ"));
}

// The real consumer: the launcher, run on the simulated Windows against what we wrote.
TEST(PackageWriterTest, TheLauncherExtractsWhatTheWriterWrote) {
  const std::vector<PackEntry> entries = SampleEntries();
  const Bytes installer = Build(FakeLauncher(), entries);
  // The world is cleared first so files and started programs from earlier tests do not count.
  sim::Reset();
  sim::World& world = sim::TheWorld();
  // The installer is placed at the world's module path, the file the launcher reads as its own.
  world.AddFile(world.modulePath, installer);
  // What the patched image's data section holds once the loader maps it.
  std::memcpy(&launcher::gPackageLocator, &installer[kLocatorAt], package::kLocatorSize);

  ASSERT_EQ(launcher::RunLauncher(), launcher::kLaunchOk);
  ASSERT_EQ(world.startedPrograms.size(), 1u);
  // The command line is the quoted path of tarnwick.exe inside the extraction directory.
  const std::string& command = world.startedPrograms[0].commandLine;
  const std::string suffix = "\\tarnwick.exe\"";
  ASSERT_GT(command.size(), suffix.size() + 1);
  // Strips the opening quote and the suffix: a command "D\tarnwick.exe" in quotes is 16 characters
  // and the suffix 14, so substr(1, 1) gives "D"; the check above keeps that length at least 1.
  const std::string directory = command.substr(1, command.size() - suffix.size() - 1);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    // Each entry must be extracted under MemberName(i), with the content, attributes and three
    // times it was written with.
    const sim::FileRecord* file = world.Find(directory + "\\" + pack::MemberName(i));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->data, entries[i].content);
    EXPECT_EQ(file->attributes, entries[i].header.attributes);
    EXPECT_EQ(file->creationTime, entries[i].header.creationTime);
    EXPECT_EQ(file->lastAccessTime, entries[i].header.lastAccessTime);
    EXPECT_EQ(file->lastWriteTime, entries[i].header.lastWriteTime);
  }
  EXPECT_TRUE(world.messageBoxes.empty());
  // Both globals go back to the empty locator and a clean world so later tests start from scratch.
  launcher::gPackageLocator = package::kEmptyLocator;
  sim::Reset();
}

TEST(PackageWriterTest, RefusesALauncherWhoseLocatorCannotBeFilled) {
  struct Case {
    const char* name;
    Bytes image;
    const char* expected;
  };
  Bytes twoLocators = FakeLauncher();
  // A copy of the empty locator at 200 gives the image two.
  std::memcpy(&twoLocators[200], kEmptyLocatorBytes, package::kLocatorSize);
  Bytes filled = FakeLauncher();
  package::WriteLe32(kImageSize, &filled[kLocatorAt + 2]);
  Bytes noLocator = FakeLauncher();
  noLocator[kLocatorAt + 7] = 'X';  // "IX" instead of "IS"
  // An installer already built has its locator filled with the package offset, so it is refused
  // just like an image filled by hand.
  const Case cases[] = {
      {"no locator", noLocator, "no package locator"},
      {"two locators", twoLocators, "2 package locators"},
      {"filled locator", filled, "filled already"},
      {"an installer given as the launcher", Build(FakeLauncher(), SampleEntries()),
       "filled already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes installer = {0xAB};
    std::string error;
    // Each case must fail, with error naming the reason.
    EXPECT_FALSE(pack::BuildInstaller(c.image, SampleEntries(), &installer, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(PackageWriterTest, FindsLocatorTagsWhateverTheOffsetBetweenThem) {
  // "RU" at 2 with bytes 1 to 4 as its offset and "ISTANG" at 8, then a whole locator at 16
  // covering 16 to 27; the later "RU" and the cut "ISTAN" pair with nothing, so only 2 and 16 are
  // found.
  Bytes bytes = Text("..RU\x01\x02\x03\x04ISTANG..RUTANGISTANGRU..ISTAN");
  std::vector<uint64_t> found;
  ASSERT_TRUE(pack::FindLocatorTags(pack::MemorySource(bytes), bytes.size(), SIZE_MAX, &found));
  EXPECT_EQ(found, (std::vector<uint64_t>{2, 16}));
  // The offset is read little-endian from two past the tag: bytes 01 02 03 04 give 0x04030201.
  EXPECT_EQ(pack::LocatorOffsetAt(bytes, 2), 0x04030201u);
  // Only tags that lie wholly before the end count, and no more than asked for.
  ASSERT_TRUE(pack::FindLocatorTags(pack::MemorySource(bytes), 27, SIZE_MAX, &found));
  EXPECT_EQ(found, (std::vector<uint64_t>{2}));
  // A limit of 1 stops after the first locator.
  ASSERT_TRUE(pack::FindLocatorTags(pack::MemorySource(bytes), bytes.size(), 1, &found));
  EXPECT_EQ(found, (std::vector<uint64_t>{2}));
  // The search reads in windows: a locator across a window's end is found once.
  const size_t step = pack::SequentialReader::kChunkSize;
  // The first locator runs from step − 5 to step + 6, across the window's end at step; the second
  // lies wholly in the next window.
  Bytes large(2 * step, 'R');
  for (size_t at : {step - 5, step + 7}) std::memcpy(&large[at], kEmptyLocatorBytes, 12);
  ASSERT_TRUE(pack::FindLocatorTags(pack::MemorySource(large), large.size(), SIZE_MAX, &found));
  EXPECT_EQ(found, (std::vector<uint64_t>{step - 5, step + 7}));
  // Eleven bytes, one short of a locator, so nothing is found.
  const Bytes cut = Text("RUTANGISTAN");
  ASSERT_TRUE(pack::FindLocatorTags(pack::MemorySource(cut), cut.size(), SIZE_MAX, &found));
  EXPECT_TRUE(found.empty());
}

// Each case breaks a sound installer the way the launcher's bounds rules notice.
TEST(PackageReaderTest, ReportsEveryMalformationTheLauncherRefuses) {
  const Bytes good = Build(FakeLauncher(), SampleEntries());
  // SampleEntries gives four entries, and the table starts at kImageSize.
  const uint32_t entries = 4;
  const uint32_t table = kImageSize;
  // tableValue and setTable read and write entry i's offset, four bytes each from the table's
  // start.
  auto tableValue = [&](const Bytes& b, uint32_t i) {
    return package::ReadLe32(&b[table + 4 * i]);
  };
  auto setTable = [&](Bytes& b, uint32_t i, uint32_t value) {
    package::WriteLe32(value, &b[table + 4 * i]);
  };
  struct Case {
    const char* name;
    std::function<void(Bytes&)> breakIt;
    Fault fault;
    int64_t entry;
  };
  // The entry count comes from the first offset, (first − package offset) / 4, so table + 3 gives
  // 0 entries and table − 4 lies before the package. An entry runs to the next offset, the last to
  // the file's end: entry 2 given entry 1's offset leaves entry 1 empty, plus 27 leaves it shorter
  // than its header, and a last offset of size + 1 pushes entry 2 past the end. Those faults name
  // entries 1, 1 and 2; -1 marks faults of the package as a whole.
  const Case cases[] = {
      {"no locator", [](Bytes& b) { b[kLocatorAt] = 'X'; }, Fault::kNoLocator, -1},
      {"empty locator",
       [](Bytes& b) { package::WriteLe32(package::kSentinel, &b[kLocatorAt + 2]); },
       Fault::kEmptyLocator, -1},
      {"second locator in the image",
       [](Bytes& b) { std::memcpy(&b[200], kEmptyLocatorBytes, package::kLocatorSize); },
       Fault::kDuplicateLocator, -1},
      {"package before the locator's end",
       [](Bytes& b) { package::WriteLe32(kLocatorAt + 4, &b[kLocatorAt + 2]); },
       Fault::kLocatorInPackage, -1},
      {"package offset past the end",
       [](Bytes& b) { package::WriteLe32(static_cast<uint32_t>(b.size()), &b[kLocatorAt + 2]); },
       Fault::kTablePastEnd, -1},
      {"file ends inside the first table value", [](Bytes& b) { b.resize(table + 3); },
       Fault::kTablePastEnd, -1},
      {"first offset before the package", [&](Bytes& b) { setTable(b, 0, table - 4); },
       Fault::kTablePastEnd, -1},
      {"table longer than the file", [&](Bytes& b) { setTable(b, 0, 0x7FFFFFF0); },
       Fault::kTablePastEnd, -1},
      {"first offset 3 past the package: no entries", [&](Bytes& b) { setTable(b, 0, table + 3); },
       Fault::kNoEntries, -1},
      {"offsets that do not increase", [&](Bytes& b) { setTable(b, 2, tableValue(b, 1)); },
       Fault::kOffsetsNotIncreasing, 1},
      {"offsets that go back", [&](Bytes& b) { setTable(b, 2, tableValue(b, 1) - 1); },
       Fault::kOffsetsNotIncreasing, 1},
      {"entry shorter than its header", [&](Bytes& b) { setTable(b, 2, tableValue(b, 1) + 27); },
       Fault::kEntryShorterThanHeader, 1},
      {"last entry cut inside its header",
       [&](Bytes& b) { b.resize(tableValue(b, entries - 1) + 20); }, Fault::kEntryShorterThanHeader,
       entries - 1},
      {"entry reaching past the end",
       [&](Bytes& b) { setTable(b, entries - 1, static_cast<uint32_t>(b.size()) + 1); },
       Fault::kEntryPastEnd, entries - 2},
      {"last entry starting at the end",
       [&](Bytes& b) { setTable(b, entries - 1, static_cast<uint32_t>(b.size())); },
       Fault::kEntryPastEnd, entries - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes broken = good;
    c.breakIt(broken);
    // Each case reads its broken copy from memory; only the first problem is checked, for its
    // fault, its entry and a non-empty message.
    pack::PackageView view = pack::ReadPackage(pack::MemorySource(broken));
    ASSERT_FALSE(view.Readable());
    EXPECT_EQ(view.problems.front().fault, c.fault) << view.problems.front().message;
    EXPECT_EQ(view.problems.front().entry, c.entry);
    EXPECT_FALSE(view.problems.front().message.empty());
  }
}

// Entries the launcher can place are still read when another one is broken.
TEST(PackageReaderTest, ABrokenEntryLeavesTheOthersReadable) {
  Bytes broken = Build(FakeLauncher(), SampleEntries());
  // Entry 2 now starts behind entry 3; entry 1 grows to take its place.
  uint32_t fourth = package::ReadLe32(&broken[kImageSize + 12]);
  package::WriteLe32(fourth + 1, &broken[kImageSize + 8]);
  // Entry 2's offset now lies one past entry 3's, so offsets stop increasing at entry 2.
  const auto [view, entries] = pack_test::ReadInstaller(broken);
  // Exactly one problem: the fault stays with entry 2 and is not passed on to entries 1 or 3.
  ASSERT_EQ(view.problems.size(), 1u);
  EXPECT_EQ(view.problems[0].fault, Fault::kOffsetsNotIncreasing);
  EXPECT_EQ(view.problems[0].entry, 2);
  std::vector<uint32_t> placed;
  for (const pack::PackageEntry& entry : entries) placed.push_back(entry.index);
  EXPECT_EQ(placed, (std::vector<uint32_t>{0, 1, 3}));
}

// Whichever read fails, the reader or the walk over the entries says so; none is passed over.
TEST(PackageReaderTest, AReadThatFailsIsNeverPassedOver) {
  const Bytes installer = Build(FakeLauncher(), SampleEntries());
  // With 0, the source serves a full read and a decode of every entry, and counts the reads that
  // takes.
  pack_test::BreakingSource whole(installer, 0);
  pack::PackageView view = pack::ReadPackage(whole);
  pack::ForEachEntry(whole, view, [&](const pack::PackageEntry& entry) {
    return !pack::DecodeStream(whole, entry.streamOffset, entry.streamSize, nullptr).readFailed;
  });
  const int reads = whole.Reads();
  ASSERT_GT(reads, 4);
  // Each n from 1 to that count gets a fresh source, so each read of the pass in turn is the one
  // that fails.
  for (int n = 1; n <= reads; ++n) {
    SCOPED_TRACE(n);
    pack_test::BreakingSource source(installer, n);
    view = pack::ReadPackage(source);
    if (!view.Readable()) {
      // A failure while reading the package must come out as kReadFailed, not as a malformation.
      EXPECT_EQ(view.problems.front().fault, Fault::kReadFailed);
      continue;
    }
    bool decodeFailed = false;
    bool walked = pack::ForEachEntry(source, view, [&](const pack::PackageEntry& entry) {
      decodeFailed =
          pack::DecodeStream(source, entry.streamOffset, entry.streamSize, nullptr).readFailed;
      return !decodeFailed;
    });
    // Otherwise the failure shows either as a decode's readFailed, which also stops the walk, or
    // as ForEachEntry returning false.
    EXPECT_TRUE(decodeFailed || !walked);
  }
}

// Spare bytes behind the table, tags inside the package's entries, and bytes appended after
// the build are all things the launcher takes in its stride; so must the reader.
TEST(PackageReaderTest, AcceptsWhatTheLauncherAccepts) {
  using testing_support::TestEntry;
  const Bytes engine = Text("MZ");
  // As literals, the flag byte in front of "ISTANG" falls between the tags, so the stream
  // reads "RUxyz", 0xFF, "ISTANG": a locator's tags inside the package.
  const Bytes withTags = Text("abcRUxyzISTANG");
  // Two literal-coded entries; the 3 passed here comes back below as the view's spare bytes.
  testing_support::Installer made = testing_support::BuildInstaller(
      {TestEntry{Header(0), testing_support::LiteralStream(engine)},
       TestEntry{Header(1), testing_support::LiteralStream(withTags)}},
      64, 3);
  // The locator goes in at byte 8, and the package offset into its field at 10, two past its
  // start.
  std::memcpy(&made.bytes[8], kEmptyLocatorBytes, package::kLocatorSize);
  package::WriteLe32(made.packageOffset, &made.bytes[10]);

  std::vector<uint64_t> tags;
  pack::FindLocatorTags(pack::MemorySource(made.bytes), made.bytes.size(), SIZE_MAX, &tags);
  // Two: the real locator and the one formed inside entry 1's stream, which lies in the package
  // and so must not count as a second locator in the image.
  ASSERT_EQ(tags.size(), 2u);
  const auto [view, placed] = pack_test::ReadInstaller(made.bytes);
  ASSERT_TRUE(view.Readable()) << view.problems.front().message;
  EXPECT_EQ(view.entryCount, 2u);
  EXPECT_EQ(view.spareBytes, 3u);
  EXPECT_EQ(pack::DecodeToMemory(pack_test::StreamOf(made.bytes, placed[0])), engine);
  EXPECT_EQ(pack::DecodeToMemory(pack_test::StreamOf(made.bytes, placed[1])), withTags);

  Bytes appended = Build(FakeLauncher(), SampleEntries());
  // Twelve locator bytes appended after the build; the last entry takes them in, since it runs to
  // the file's end.
  appended.insert(appended.end(), kEmptyLocatorBytes, kEmptyLocatorBytes + 12);
  const pack_test::ReadBack again = pack_test::ReadInstaller(appended);
  ASSERT_TRUE(again.view.Readable()) << again.view.problems.front().message;
  const pack::PackageEntry& last = again.entries.back();
  EXPECT_EQ(last.extent.start + last.extent.size, appended.size());
}

}  // namespace
