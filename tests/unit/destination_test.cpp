// The application folder checked before anything is written, on the simulated Windows: what
// can take an installation, what cannot, and whose script a folder already holds.
#include "engine/install/destination.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/engine_state.h"
#include "engine/base/folders.h"
#include "engine/base/install_state.h"
#include "platform/sim/world.h"
#include "tests/unit/support/installation_scene.h"

namespace {

using namespace engine;
using namespace testing_support;

// The script cases put install.log in this folder, and they type nothing, so the empty entry
// resolves here.
constexpr char kDefault[] = "C:\\Program Files\\Sample Software\\Sample Planner";

class DestinationTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Releasing the package at the end keeps it from outliving the test's world.
  void TearDown() override { ReleaseLoadedPackage(); }

  // Fresh is static so each case of the loop can rebuild the whole machine and reload the sample
  // package before checking.
  static void Fresh() {
    ReleaseLoadedPackage();
    sim::Reset();
    ResetInstallState();
    ResetEngineState();
    LayOutMachine();
    ExtractPackage(ExampleEntries("sample-planner"));
    ASSERT_TRUE(LoadExtractedPackage());
  }
};

TEST_F(DestinationTest, OnlyAFolderThatCanTakeTheInstallationPasses) {
  struct Case {
    const char* label;
    const char* typed;   // empty: the default folder
    const char* script;  // what the folder's install.log holds; nullptr: none
    DestinationCheck expected;
  };
  const Case cases[] = {
      {"the default folder", "", nullptr, DestinationCheck::kUsable},
      {"a new folder", "C:\\Tools\\Planner", nullptr, DestinationCheck::kUsable},
      {"with a trailing backslash", "C:\\Tools\\Planner\\", nullptr, DestinationCheck::kUsable},
      {"an existing folder", "C:\\DOWNLOADS", nullptr, DestinationCheck::kUsable},
      {"a drive's root", "C:\\", nullptr, DestinationCheck::kUsable},
      {"relative", "Tools\\Planner", nullptr, DestinationCheck::kUnusable},
      {"without its drive", "\\Tools\\Planner", nullptr, DestinationCheck::kUnusable},
      {"relative to a drive", "C:Tools", nullptr, DestinationCheck::kUnusable},
      {"trailing blank", "C:\\Tools\\Planner ", nullptr, DestinationCheck::kUnusable},
      {"trailing dot", "C:\\Tools\\Planner.", nullptr, DestinationCheck::kUnusable},
      {"forward slashes", "C:/Tools/Planner", nullptr, DestinationCheck::kUnusable},
      {"a dot-dot", "C:\\Tools\\..\\Planner", nullptr, DestinationCheck::kUnusable},
      {"a missing drive", "Q:\\Planner", nullptr, DestinationCheck::kUnusable},
      {"an existing file", "C:\\DOWNLOADS\\SETUP.EXE", nullptr, DestinationCheck::kUnusable},
      {"below a file", "C:\\DOWNLOADS\\SETUP.EXE\\Planner", nullptr, DestinationCheck::kUnusable},
      {"too long", nullptr, nullptr, DestinationCheck::kUnusable},  // filled below
      {"a folder that takes no file", "C:\\ReadOnly\\Planner", nullptr,
       DestinationCheck::kUnusable},
      {"this product's script", "", "Application: Sample Planner 2.0 for PalmOS\r\n",
       DestinationCheck::kUsable},
      {"its name in other case", "", "Application: SAMPLE PLANNER 2.0 FOR PALMOS\r\n",
       DestinationCheck::kUsable},
      {"an empty script", "", "", DestinationCheck::kUsable},
      {"another product's script", "", "Application: Sample Planner 1.0 for PalmOS\r\n",
       DestinationCheck::kAnotherProduct},
      {"a file of that name", "", "a log of something else\r\n", DestinationCheck::kAnotherProduct},
  };
  // "C:\" plus 250 characters gives a 253-character folder; it is used for the case whose typed
  // entry is nullptr.
  const std::string tooLong = "C:\\" + std::string(250, 't');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    sim::TheWorld().AddFile("C:\\DOWNLOADS\\SETUP.EXE", {'M', 'Z'});
    sim::TheWorld().AddDirectory("C:\\ReadOnly");
    // Every case gets a setup file in DOWNLOADS and a ReadOnly folder. Failing the temp-name call
    // there is what makes that folder refuse files.
    sim::TheWorld().FailOnPath(sim::Op::kUniqueTempName, "C:\\ReadOnly");
    SetInstallDirOverride(c.typed != nullptr ? c.typed : tooLong.c_str());
    // The script cases show that text naming this product, in any letter case, or an empty log is
    // usable. Any other text, even another version of the same product, is reported as another
    // product.
    if (c.script != nullptr) {
      sim::TheWorld().AddDirectory(kDefault);
      std::string text = c.script;
      sim::TheWorld().AddFile(std::string(kDefault) + "\\install.log",
                              std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The count is taken after the package is loaded, so the check must free everything it
    // allocates itself.
    size_t allocations = sim::TheWorld().LiveAllocationCount();  // the loaded project's
    EXPECT_EQ(CheckDestination(), c.expected);
    EXPECT_EQ(sim::TheWorld().OpenHandleCount(), 0u);
    EXPECT_EQ(sim::TheWorld().LiveAllocationCount(), allocations);
    // DOWNLOADS holds only the setup file afterwards, so any file made while probing the folder
    // was removed again.
    EXPECT_TRUE(sim::TheWorld().List("C:\\DOWNLOADS").size() == 1);  // no probe stays
  }
}

}  // namespace
