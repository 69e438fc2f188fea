// Reading a Windows image as the check does: which files are 32-bit libraries, which export
// the registration function, and nothing read outside a file however its headers lie.
#include "tools/pack/pe_image.h"

#include <gtest/gtest.h>

#include "tests/unit/pack/pe_builder.h"

namespace {

using pack_test::BuildImage;
using pack_test::ImageShape;
using pack_test::Put;

// Each case is read two ways: InspectImage says whether it is a 32-bit library and why not, and
// ExportsFunction looks for DllRegisterServer.
TEST(PeImageTest, TellsLibrariesFromOtherFilesAndFindsExports) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    const char* notLibrary;  // empty: a 32-bit library
    bool registers;
  };
  // Its first bytes are not MZ, so it fails the first check even though offset 0x3C lies inside
  // the text.
  const std::string text = "just some text, long enough to hold a header offset at 0x3C........";
  // A whole image whose PE signature at kPeHeader is overwritten, so only the MZ check passes.
  std::vector<uint8_t> mzOnly = BuildImage({});
  Put(&mzOnly, pack_test::kPeHeader, 0x12345678, 4);
  // The near-miss names show the match is exact, and the program case shows that a
  // DllRegisterServer export counts only in a library.
  const Case cases[] = {
      {"library with the export", BuildImage({.exports = {"DllCanUnloadNow", "DllRegisterServer"}}),
       "", true},
      {"library without it", BuildImage({.exports = {"DllRegisterServerEx", "DllRegister"}}), "",
       false},
      {"library without exports", BuildImage({}), "", false},
      {"program", BuildImage({.library = false, .exports = {"DllRegisterServer"}}),
       "it is a program, not a library", false},
      {"64-bit library", BuildImage({.machine = 0x8664, .magic = 0x020B, .exports = {}}),
       "it is a 64-bit (x64) image", false},
      {"ARM library", BuildImage({.machine = 0x01C0, .exports = {}}),
       "it is not a 32-bit x86 image", false},
      {"PE32+ header on i386", BuildImage({.magic = 0x020B, .exports = {}}),
       "it is not a 32-bit x86 image", false},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "it does not start with MZ", false},
      {"MZ without PE", mzOnly, "it has no PE header", false},
      {"empty", {}, "it does not start with MZ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pack::ImageFacts facts = pack::InspectImage(c.image);
    // A case expects library32 exactly when its reason is the empty string, so the reason's first
    // character is tested instead of a second flag.
    EXPECT_EQ(facts.library32, *c.notLibrary == 0);
    EXPECT_EQ(facts.notLibrary, c.notLibrary);
    EXPECT_EQ(pack::ExportsFunction(c.image, "DllRegisterServer"), c.registers);
  }
}

TEST(PeImageTest, AnImageCutShortIsReadOnlyAsFarAsItGoes) {
  const std::vector<uint8_t> whole = BuildImage({.exports = {"DllRegisterServer"}});
  ASSERT_TRUE(pack::ExportsFunction(whole, "DllRegisterServer"));
  // BuildImage ends the file with the terminator of the last name, so every shorter prefix loses
  // at least that byte and must not match.
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(pack::ExportsFunction(cut, "DllRegisterServer"));
    // Below 90 bytes (0x58 plus 2), the optional header's magic is not all there, so no prefix can
    // be judged a 32-bit library.
    if (size < pack_test::kOptionalHeader + 2) {
      EXPECT_FALSE(pack::InspectImage(cut).library32);
    }
  }
}

TEST(PeImageTest, HeadersThatPointOutsideTheFileFindNothing) {
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t value;
    int width;
    // This is true for forged counts and sizes, because the real first name still lies inside the
    // file.
    bool found;  // the one real name can still be read
  };
  using pack_test::kExportTable;
  using pack_test::kSectionTable;
  // kExportTable + 40 is the first name pointer: the pointers sit 40 bytes into the section, whose
  // data starts in the file at 0x200.
  const Case cases[] = {
      {"PE header far past the end", 0x3C, 0xFFFFFFF0, 4, false},
      {"export table past the sections", pack_test::kOptionalHeader + 96, 0x7FFFFFFF, 4, false},
      {"section data past the end", kSectionTable + 20, 0xFFFFFF00, 4, false},
      {"section as large as memory", kSectionTable + 16, 0xFFFFFFFF, 4, true},
      {"every section the header can count", pack_test::kPeHeader + 6, 0xFFFF, 2, true},
      {"four billion names", kExportTable + 24, 0xFFFFFFFF, 4, true},
      {"name pointers past the end", kExportTable + 32, 0xFFFFFFF0, 4, false},
      {"a name past the end", kExportTable + 40, 0x7FFFFFF0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh image for each case keeps exactly one field forged.
    std::vector<uint8_t> image = BuildImage({.exports = {"DllRegisterServer"}});
    Put(&image, c.offset, c.value, c.width);
    EXPECT_EQ(pack::ExportsFunction(image, "DllRegisterServer"), c.found);
  }
  // A forged count is not followed past the end of the file.
  std::vector<uint8_t> other = BuildImage({.exports = {"Other"}});
  // Only "Other" is present, so the answer must be false once the names inside the file run out,
  // whatever the count claims.
  Put(&other, kExportTable + 24, 0xFFFFFFFF, 4);
  EXPECT_FALSE(pack::ExportsFunction(other, "DllRegisterServer"));
}

}  // namespace
