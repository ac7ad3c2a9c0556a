/*
 * Checks how a command is split and which names are tried for a file, on text alone: no file or
 * folder is set up. One table pairs commands with the file and parameters expected, the other
 * pairs a file with its whole list of names, in order.
 */
#include "shell_launch.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

struct CommandCase {
  std::string app_folder;
  std::string command;
  std::string file;
  std::string parameters;
};

// The brackets make leading and trailing spaces visible in a failure's output.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << '[' << c.command << ']'; }

class ShellLaunchForCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ShellLaunchForCommandTest, SplitsAtFirstSpaceAndStaysInTheFolder) {
  const CommandCase& c = GetParam();
  ShellLaunch launch = ShellLaunchForCommand(ToText(c.app_folder), ToText(c.command));
  EXPECT_EQ(ToString(launch.file), c.file);
  EXPECT_EQ(ToString(launch.parameters), c.parameters);
  // The working folder is the folder passed in, unchanged, even where the entry's file lies
  // deeper, as in docs\index.html.
  EXPECT_EQ(ToString(launch.folder), c.app_folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellLaunchForCommandTest,
    ::testing::Values(CommandCase{"E:\\", "setup.exe", "E:\\setup.exe", ""},
                      CommandCase{"E:\\", "setup.exe /q /x", "E:\\setup.exe", "/q /x"},
                      CommandCase{"E:\\", "setup.exe  /q ", "E:\\setup.exe", " /q "},
                      CommandCase{"E:\\", "\\bin\\setup.exe", "E:\\bin\\setup.exe", ""},
                      CommandCase{"E:\\", "\\\\setup.exe", "E:\\\\setup.exe", ""},
                      CommandCase{"E:\\", "my setup.exe", "E:\\my", "setup.exe"},
                      CommandCase{"E:\\", "\"my setup.exe\" /q", "E:\\\"my", "setup.exe\" /q"},
                      CommandCase{"E:\\", " setup.exe", "E:\\", "setup.exe"},
                      CommandCase{"E:\\", "C:\\tools\\x.exe", "E:\\C:\\tools\\x.exe", ""},
                      CommandCase{"E:\\", "\\ x", "E:\\", "x"},
                      CommandCase{"E:\\", "\\", "E:\\", ""},
                      CommandCase{"E:\\", "a\tb.exe", "E:\\a\tb.exe", ""},
                      CommandCase{"D:\\media\\disc1\\", "docs\\index.html",
                                  "D:\\media\\disc1\\docs\\index.html", ""},
                      CommandCase{"", "setup.exe -x", "setup.exe", "-x"}));

struct NamesCase {
  std::string file;
  std::vector<std::string> names;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << '[' << c.file << ']'; }

class ShellNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ShellNamesTest, AsItStandsThenAsAProgramWhenItHasNoExtension) {
  const NamesCase& c = GetParam();
  std::vector<std::string> names;
  // The names are collected as a caller would walk them, from index 0 up to the count, so that a
  // wrong count fails as well as a wrong name.
  for (size_t i = 0; i < ShellNameCount(ToText(c.file)); ++i) {
    names.push_back(ToString(ShellName(ToText(c.file), i)));
  }
  EXPECT_EQ(names, c.names);
}

// A dot at the very end counts as an extension, so "setup." is tried only as it stands. In "E:"
// the colon ends the path's last delimiter, which leaves an empty last part without a dot, and so
// three names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellNamesTest,
    ::testing::Values(NamesCase{"E:\\setup.exe", {"E:\\setup.exe"}},
                      NamesCase{"E:\\readme.txt", {"E:\\readme.txt"}},
                      NamesCase{"E:\\setup", {"E:\\setup", "E:\\setup.com", "E:\\setup.exe"}},
                      // Only the last part of the path counts.
                      NamesCase{"E:\\v1.2\\setup",
                                {"E:\\v1.2\\setup", "E:\\v1.2\\setup.com", "E:\\v1.2\\setup.exe"}},
                      NamesCase{"E:\\bin/setup.", {"E:\\bin/setup."}},
                      NamesCase{"E:", {"E:", "E:.com", "E:.exe"}}));

}  // namespace
