/*
 * Checks WideJoin through a table of folders, names and code pages. The test copies a row's folder
 * into a WidePath, joins the bytes to it, then compares the result by its stated length and looks
 * at the closing NUL separately.
 */
#include "folder_name.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

struct JoinCase {
  const char* name;
  std::u16string folder;
  std::string bytes;
  UINT code_page;
  std::u16string joined;
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class WideJoinTest : public HostPlatformTest, public ::testing::WithParamInterface<JoinCase> {};

// A name after a folder named in UTF-16, its bytes read in the code page as
// the ANSI calls read them: every unit of it, however short.
TEST_P(WideJoinTest, PutsTheNameAfterTheFolder) {
  const JoinCase& c = GetParam();
  WidePath folder(c.folder.size());
  for (size_t i = 0; i < c.folder.size(); ++i) folder.units[i] = c.folder[i];
  WidePath joined = WideJoin(folder, c.bytes.c_str(), c.code_page);
  // Built from the stated length, so a wrong length fails here even if the units are right.
  EXPECT_EQ(std::u16string(joined.units, joined.length), c.joined);
  EXPECT_EQ(joined.units[joined.length], 0) << "it ends with a NUL";
}

// In the last row 0x83 0x5C is one letter of code page 932, though 0x5C alone is a backslash: six
// bytes become five units.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideJoinTest,
    ::testing::Values(JoinCase{"AName", u"E:\\\u0414\\", "setup.exe", 1252,
                               u"E:\\\u0414\\setup.exe"},
                      JoinCase{"OneLetter", u"E:\\\u0414\\", "a", 1252, u"E:\\\u0414\\a"},
                      JoinCase{"Nothing", u"E:\\\u0414\\", "", 1252, u"E:\\\u0414\\"},
                      JoinCase{"NoFolder", u"", "x", 1252, u"x"},
                      JoinCase{"ALetterOfTheCodePage", u"E:\\", "\xE9", 1252, u"E:\\\u00E9"},
                      JoinCase{"TwoBytesALetter", u"E:\\", "\x83\x5C.exe", 932, u"E:\\\u30BD.exe"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
