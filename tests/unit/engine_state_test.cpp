// The engine's state, its messages and the helpers its windows share, on the simulated Windows.
#include "engine/base/engine_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/base/engine_ui.h"
#include "engine/base/messages.h"
#include "engine/base/paths.h"
#include "platform/sim/world.h"

namespace {

using namespace engine;

// Each test starts from a fresh simulated world and a cleared engine state, so a module path, a
// scripted failure or a directory found by one test never reaches the next; gEngine is global and
// every test below reads it.
class EngineStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    ResetEngineState();
  }
};

TEST_F(EngineStateTest, FindsTheDirectoryTheEngineWasExtractedTo) {
  // The last backslash comes right after "C:\\" and the 111 'd's, so the directory kept is 115
  // characters long whatever follows it.
  const std::string dir127 = "C:\\" + std::string(111, 'd') + "\\t.exe";  // 120 characters
  // Pads the file name with 127 - 120 = 7 'x's to reach exactly 127 characters without moving the
  // last backslash; path128 adds one more 'x', so only the length tells the two cases apart.
  const std::string path127 = dir127 + std::string(127 - dir127.size(), 'x');
  const std::string path128 = path127 + "x";
  struct Case {
    const char* label;
    std::string modulePath;
    DirectoryResult result;
    std::string directory;
  };
  // On success the expected directory keeps its trailing backslash; every failing case expects
  // both the directory and the module path to stay empty.
  const Case cases[] = {
      {"extraction folder", "C:\\T\\bks1A.tmp\\tarnwick.exe", DirectoryResult::kFound,
       "C:\\T\\bks1A.tmp\\"},
      {"127 characters fit", path127, DirectoryResult::kFound,
       "C:\\" + std::string(111, 'd') + "\\"},
      {"128 characters are refused", path128, DirectoryResult::kNameTooLong, ""},
      {"no backslash at all", "tarnwick.exe", DirectoryResult::kNoFolder, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared per case as well, since an earlier successful case would otherwise leave a directory
    // behind and the empty checks of the failing cases would prove nothing.
    ResetEngineState();
    sim::TheWorld().modulePath = c.modulePath;
    bool found = c.result == DirectoryResult::kFound;
    EXPECT_EQ(FindEngineDirectory(), c.result);
    EXPECT_EQ(gEngine.EngineDirectory.c_str(), c.directory);
    EXPECT_EQ(gEngine.EngineModulePath.c_str(), found ? c.modulePath : std::string());
  }
}

// A failed read leaves the platform's buffer as it was: after an earlier read it still holds
// a good path, which must not pass for this one.
TEST_F(EngineStateTest, AModulePathThatCannotBeReadIsRefusedEvenAfterAnEarlierRead) {
  sim::TheWorld().modulePath = "C:\\T\\bks1A.tmp\\tarnwick.exe";
  ASSERT_EQ(FindEngineDirectory(), DirectoryResult::kFound);
  // The find above was the first module-path call, so failing call 2 hits the next
  // FindEngineDirectory.
  sim::TheWorld().FailCall(sim::Op::kModulePath, 2);
  EXPECT_EQ(FindEngineDirectory(), DirectoryResult::kNameUnreadable);
  // The earlier success is cleared, not kept, once a later read fails.
  EXPECT_TRUE(gEngine.EngineDirectory.empty());
  EXPECT_TRUE(gEngine.EngineModulePath.empty());
}

// EngineFilePath joins the found directory, which already ends in a backslash, with the name, and
// hands back a pointer into one shared buffer, so a caller must copy the result before the next
// call.
TEST_F(EngineStateTest, EngineFilePathJoinsIntoOneBufferThatEachCallOverwrites) {
  sim::TheWorld().modulePath = "C:\\T\\bks1A.tmp\\tarnwick.exe";
  ASSERT_EQ(FindEngineDirectory(), DirectoryResult::kFound);
  const char* first = EngineFilePath("00000001");
  EXPECT_STREQ(first, "C:\\T\\bks1A.tmp\\00000001");
  const char* second = EngineFilePath("00000002");
  EXPECT_EQ(first, second);  // the same buffer: only the second result is left
  EXPECT_STREQ(first, "C:\\T\\bks1A.tmp\\00000002");
  // A name that would not fit names no file rather than a cut one.
  EXPECT_STREQ(EngineFilePath(std::string(600, 'n').c_str()), "");
}

TEST_F(EngineStateTest, TrailingBackslashes) {
  struct Case {
    const char* path;
    const char* stripped;
    const char* ensured;
  };
  const Case cases[] = {
      {"C:\\A", "C:\\A", "C:\\A\\"},
      {"C:\\A\\", "C:\\A", "C:\\A\\"},
      {"C:\\A\\\\", "C:\\A\\", "C:\\A\\\\"},  // only one backslash is removed
      {"", "", "\\"},
      {"\\", "", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Separate buffers, so the strip result does not feed the ensure check; each starts from the
    // case's path.
    PathBuffer stripped;
    stripped.Assign(c.path);
    StripTrailingBackslash(stripped);
    EXPECT_STREQ(stripped.c_str(), c.stripped);
    PathBuffer ensured;
    ensured.Assign(c.path);
    // True both when a backslash is appended and when one is already there, as in the second and
    // third cases.
    EXPECT_TRUE(EnsureTrailingBackslash(ensured));
    EXPECT_STREQ(ensured.c_str(), c.ensured);
  }
  // A full buffer has no room for the backslash: the caller is told and must not join.
  PathBuffer full;
  // 259 characters count as a full buffer; the size check after the refusal shows the buffer was
  // left unchanged.
  full.Assign(std::string(259, 'f').c_str());
  EXPECT_FALSE(EnsureTrailingBackslash(full));
  EXPECT_EQ(full.size(), 259u);
}

// The texts exactly as users have always seen them, typos included.
TEST_F(EngineStateTest, MessageTableHoldsTheEngineTexts) {
  const char* const texts[] = {
      "Are you sure to cancel the installation?",
      "Tarnwick was unable to find Palm Desktop software from 3Com and will cancel the "
      "installation.",
      "Tarnwick could not detect a compatible Palm Desktop software configuration and will "
      "cancel installation.",
      "There is data missing. Installation will terminate.",
      " installation",
      "Welcome to ",
      "'s installation program!",
      "An error occured while trying to install the applications. Installation will "
      "terminate.",
      "The destination file already exists and it is newer than the file being copied. Do you "
      "want to overwrite it?",
      "The destination folder cannot be used. Please enter the full path of a folder, "
      "beginning with the letter of a drive that exists.",
      "The destination folder holds the installation of another application. Please uninstall "
      "that application first or choose another folder.",
  };
  ASSERT_EQ(std::size(kEngineMessages), std::size(texts));
  for (uint32_t i = 0; i < std::size(texts); ++i) {
    // Ids start at 1 and follow table order, so a message's text is kEngineMessages[id - 1], as
    // the next test relies on.
    EXPECT_EQ(kEngineMessages[i].id, i + 1);
    EXPECT_STREQ(kEngineMessages[i].text, texts[i]);
  }
}

TEST_F(EngineStateTest, ShowEngineMessageShowsTheStringResourceCaptionedTarnwick) {
  sim::World& world = sim::TheWorld();
  // Fills the simulated string resources from kEngineMessages, so each box text is compared
  // against the text stored for its id.
  for (const EngineMessage& message : kEngineMessages) world.strings[message.id] = message.text;
  struct Case {
    uint32_t id;
    uint32_t style;
    int answer;
  };
  const Case cases[] = {
      {IDS_CONFIRM_CANCEL, platform::kMbYesNo | platform::kMbIconQuestion, platform::kIdYes},
      {IDS_CONFIRM_CANCEL, platform::kMbYesNo | platform::kMbIconQuestion, platform::kIdNo},
      {IDS_NO_PALM_DESKTOP, platform::kMbOk, platform::kIdOk},
      {IDS_INSTALL_FAILED, platform::kMbOk | platform::kMbIconStop, platform::kIdOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    world.messageBoxes.clear();
    // One scripted answer per case; the two IDS_CONFIRM_CANCEL cases differ only in the answer,
    // which shows the return value is the user's answer and not a fixed one.
    world.messageBoxAnswers = {c.answer};
    EXPECT_EQ(ShowEngineMessage(c.id, c.style), c.answer);
    ASSERT_EQ(world.messageBoxes.size(), 1u);
    EXPECT_EQ(world.messageBoxes[0].text, kEngineMessages[c.id - 1].text);
    EXPECT_EQ(world.messageBoxes[0].caption, "Tarnwick");
    EXPECT_EQ(world.messageBoxes[0].style, c.style);
    EXPECT_EQ(world.messageBoxes[0].owner, nullptr);
  }
}

TEST_F(EngineStateTest, CreateBoldFontAsksForTheHeadingFaces) {
  sim::World& world = sim::TheWorld();
  // The second argument picks the face and the italic flag: true asks for the first face upright,
  // false for the second face in italics.
  ASSERT_NE(CreateBoldFont(-11, true), nullptr);
  ASSERT_NE(CreateBoldFont(20, false), nullptr);
  ASSERT_EQ(world.fonts.size(), 2u);
  struct Want {
    int height;
    uint32_t italic;
    const char* face;
  };
  const Want wants[] = {{-11, 0, "MS Sans Serif"}, {20, 1, "Times New Roman"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(wants[i].face);
    const platform::FontRequest& r = world.fonts[i].request;
    EXPECT_EQ(r.height, wants[i].height);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.escapement, 0);
    EXPECT_EQ(r.orientation, 0);
    EXPECT_EQ(r.weight, 700);
    EXPECT_EQ(r.italic, wants[i].italic);
    EXPECT_EQ(r.underline, 0u);
    EXPECT_EQ(r.strikeOut, 0u);
    EXPECT_EQ(r.charSet, 0u);
    EXPECT_EQ(r.outputPrecision, 0u);
    EXPECT_EQ(r.clipPrecision, 0u);
    EXPECT_EQ(r.quality, 0u);
    // Every other field must be 0 apart from the weight and this family value, so a stray flag in
    // the request shows up here.
    EXPECT_EQ(r.pitchAndFamily, 0x10u);
    EXPECT_EQ(world.fonts[i].faceName, wants[i].face);
  }
  // Two fonts were already made, so failing the third font call makes this CreateBoldFont return
  // nullptr.
  world.FailCall(sim::Op::kCreateFont, 3);
  EXPECT_EQ(CreateBoldFont(-11, true), nullptr);
}

TEST_F(EngineStateTest, CentreWindowKeepsTheSizeAndTruncatesTowardZero) {
  sim::World& world = sim::TheWorld();
  // The window is moved to left (1024 - width) / 2 and top (768 - height) / 2 with C++ integer
  // division, keeping its size; 300 by 200 gives (724 / 2, 568 / 2) = (362, 284).
  world.screen = {1024, 768};
  // The handle value only serves as the key into world.windows.
  platform::Window window = reinterpret_cast<platform::Window>(0x77);
  struct Case {
    platform::Rect before;
    platform::Rect after;
  };
  const Case cases[] = {
      {{5, 5, 305, 205}, {362, 284, 662, 484}},
      {{0, 0, 301, 201}, {361, 283, 662, 484}},    // 723 / 2 and 567 / 2 round down
      {{10, 10, 1037, 781}, {-1, -1, 1026, 770}},  // -3 / 2 is -1, not -2
      {{-50, -50, 975, 719}, {0, 0, 1025, 769}},   // -1 / 2 is 0
  };
  for (const Case& c : cases) {
    world.windows[window] = c.before;
    EXPECT_TRUE(CentreWindow(window));
    const platform::Rect& r = world.windows[window];
    EXPECT_EQ((std::array<int, 4>{r.left, r.top, r.right, r.bottom}),
              (std::array<int, 4>{c.after.left, c.after.top, c.after.right, c.after.bottom}));
  }
  // A window whose rectangle cannot be read stays where it is.
  world.windows[window] = {1, 2, 3, 4};
  // Fails the very next window-rect call, the one CentreWindow makes below.
  world.FailCall(sim::Op::kWindowRect, world.CallCount(sim::Op::kWindowRect) + 1);
  EXPECT_FALSE(CentreWindow(window));
  EXPECT_EQ(world.windows[window].left, 1);
}

}  // namespace
