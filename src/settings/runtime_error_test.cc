/*
 * Checks the fatal report from its text to the end of the process. A table of numbers and
 * locations goes through FormatRuntimeError, comparing text and returned length. RuntimeErrorExit
 * then runs twice: under the host platform, where its message box can be looked at, and in a child
 * process that really ends.
 */
#include "runtime_error.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

struct ReportCase {
  uint32_t number;
  uint32_t location;
  const char* text;
};

// GoogleTest prints a parameter through this, so a failing case is named by its expected text.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.text; }

class RuntimeErrorTextTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RuntimeErrorTextTest, FillsTheTemplate) {
  char text[kRuntimeErrorTextSize];
  size_t length = FormatRuntimeError(GetParam().number, GetParam().location, text);
  EXPECT_STREQ(text, GetParam().text);
  // The returned length leaves out the terminating null, as strlen does.
  EXPECT_EQ(length, strlen(GetParam().text));
}

// The number is padded with blanks to three places and widens beyond them: 5 takes two blanks of
// padding, 1117 none. The location is eight upper-case hexadecimal digits, so 0xA0 gives 000000A0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RuntimeErrorTextTest,
    ::testing::Values(ReportCase{2, kLocationOpen, "Runtime error   2 at 00000001"},
                      ReportCase{3, kLocationOpen, "Runtime error   3 at 00000001"},
                      ReportCase{0, 0, "Runtime error   0 at 00000000"},
                      ReportCase{32, kLocationOpen, "Runtime error  32 at 00000001"},
                      ReportCase{109, kLocationRead, "Runtime error 109 at 00000002"},
                      ReportCase{203, kLocationMemory, "Runtime error 203 at 00000004"},
                      ReportCase{999, kLocationClose, "Runtime error 999 at 00000003"},
                      // Longer numbers are shown whole and leave "error" alone.
                      ReportCase{1117, kLocationRead, "Runtime error 1117 at 00000002"},
                      ReportCase{10000, kLocationRead, "Runtime error 10000 at 00000002"},
                      ReportCase{4294967295u, 0xFFFFFFFFu, "Runtime error 4294967295 at FFFFFFFF"},
                      ReportCase{5, 0x1234ABCDu, "Runtime error   5 at 1234ABCD"},
                      ReportCase{5, 0xA0u, "Runtime error   5 at 000000A0"}));

using RuntimeErrorExitTest = HostPlatformTest;

TEST_F(RuntimeErrorExitTest, ShowsOneModalBoxThenExitsWithTheNumber) {
  EXPECT_EQ(ExitCodeOf([] { RuntimeErrorExit(2, kLocationOpen); }), 2);
  ASSERT_EQ(HostMessageBoxes().size(), 1u);
  const HostMessageBox& box = HostMessageBoxes()[0];
  EXPECT_TRUE(box.owner_null);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.text, "Runtime error   2 at 00000001");
  EXPECT_EQ(box.type, MB_OK);
}

TEST(RuntimeErrorDeathTest, EndsTheRealProcessWithTheNumber) {
  ResetHostPlatform();
  // The pattern is a regular expression matched against the child's standard error, hence the
  // escaped brackets.
  EXPECT_EXIT(RuntimeErrorExit(3, kLocationOpen), ::testing::ExitedWithCode(3),
              "MessageBoxA caption=\\[Error\\] text=\\[Runtime error   3 at 00000001\\] type=0");
}

}  // namespace
