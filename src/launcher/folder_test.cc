#include "folder.h"

#include <gtest/gtest.h>

#include "host_code_pages.h"
#include "test_folder.h"

namespace {

struct DelimiterCase {
  std::string delimiters;
  std::string s;
  size_t position;
};

// Prints the string quoted and escaped, so that backslashes and NULs can be told apart in a
// failure.
void PrintTo(const DelimiterCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.s); }

class FindLastDelimiterTest : public ::testing::TestWithParam<DelimiterCase> {};

TEST_P(FindLastDelimiterTest, FindsTheLastDelimiterThatIsNotNul) {
  EXPECT_EQ(FindLastDelimiter(ToText(GetParam().delimiters), ToText(GetParam().s)),
            GetParam().position);
}

// For E:\launch.exe the backslash is the third character, hence 3. The strings with a NUL inside
// are given their length, because construction from a bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindLastDelimiterTest,
    ::testing::Values(DelimiterCase{"\\:", "", 0}, DelimiterCase{"\\:", "launch.exe", 0},
                      DelimiterCase{"\\:", "E:\\launch.exe", 3},
                      DelimiterCase{"\\:", "C:name.exe", 2}, DelimiterCase{"\\:", "a\\b\\", 4},
                      DelimiterCase{"\\:", "a:b\\c:d", 6}, DelimiterCase{"\\:", "\\x", 1},
                      DelimiterCase{"\\:", ":", 1},
                      // A NUL is never a delimiter, not even one in the set.
                      DelimiterCase{std::string("\\\0", 2), std::string("a\\b\0", 4), 2},
                      DelimiterCase{std::string("\0", 1), std::string("\0\0", 2), 0},
                      DelimiterCase{"", "a\\b", 0}));

struct FolderCase {
  std::string path;
  std::string folder;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.path; }

class FolderOfPathTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfPathTest, KeepsThePathUpToItsLastBackslashOrColon) {
  WidePath folder = FolderOfPath(WideJoin(WidePath(), GetParam().path.c_str(), CP_UTF8));
  EXPECT_EQ(std::u16string(folder.units, folder.length),
            HostWideOfBytes(CP_UTF8, GetParam().folder));
}

// The text is only cut, never completed: C:name.exe gives C: without a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderOfPathTest,
    ::testing::Values(FolderCase{"", ""}, FolderCase{"C:", "C:"}, FolderCase{"a\\b\\", "a\\b\\"},
                      FolderCase{"a\\b", "a\\"}, FolderCase{"E:\\launch.exe", "E:\\"},
                      FolderCase{"D:\\media\\disc1\\launch.exe", "D:\\media\\disc1\\"},
                      FolderCase{"C:name.exe", "C:"}, FolderCase{"launch.exe", ""},
                      FolderCase{"\\launch.exe", "\\"}, FolderCase{":launch.exe", ":"},
                      FolderCase{"\\\\server\\share\\launch.exe", "\\\\server\\share\\"}));

}  // namespace
