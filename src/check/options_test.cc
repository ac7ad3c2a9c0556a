/*
 * Checks ParseCheckOptions from the outside, by the CheckOptions it returns for a given argument
 * list. Most cases are rows of one table, run through a single parameterized test that compares
 * only the fields that matter for the expected action. Two plain tests cover what the table has no
 * columns for: the fix and launcher_given flags, and calls that follow one another.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The folder, launcher, codepage and json are compared only when the action
// is kWork; rows for help, version and usage errors fill them with values that are never looked
// at.
struct OptionsCase {
  std::vector<std::string> arguments;
  ToolRequest action;
  std::string folder;
  std::string launcher;
  unsigned codepage;
  bool json;
  std::string error_names;  // for a usage error: what its message must name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionsCase. Without it a failing row would be shown as raw bytes instead of its arguments.
void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.arguments);
}

// Needs no set-up of its own; it only gives the rows to TEST_P.
class ParseCheckOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseCheckOptionsTest, ReadsTheCommandLine) {
  const OptionsCase& c = GetParam();
  CheckOptions options = ParseCheckOptions(c.arguments);
  // ASSERT rather than EXPECT: with the wrong action the other fields say nothing. The message is
  // printed because an unexpected usage error explains itself there.
  ASSERT_EQ(options.action, c.action) << options.error;
  if (c.action == ToolRequest::kUsageError) {
    // Looks for a part of the message, so the wording around it may change. An empty error_names
    // would be found in any message, so each kBad row needs a text of its own.
    EXPECT_NE(options.error.find(c.error_names), std::string::npos) << options.error;
    return;
  }
  if (c.action != ToolRequest::kWork) return;
  EXPECT_EQ(options.folder, c.folder);
  EXPECT_EQ(options.launcher, c.launcher);
  EXPECT_EQ(options.codepage, c.codepage);
  EXPECT_EQ(options.json, c.json);
}

constexpr auto kCheck = ToolRequest::kWork;
constexpr auto kBad = ToolRequest::kUsageError;

// The kBad rows for --codepage cover both ends of the range and what std::stoul would let through:
// a sign, a leading space, trailing letters. Those for --launcher take each of the three forbidden
// characters in turn, as C:go.exe has a colon but no slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCheckOptionsTest,
    ::testing::Values(
        OptionsCase{{}, kCheck, ".", "launch.exe", 1252, false, ""},
        OptionsCase{{"disc"}, kCheck, "disc", "launch.exe", 1252, false, ""},
        OptionsCase{{"--json", "disc"}, kCheck, "disc", "launch.exe", 1252, true, ""},
        // Options may follow the folder.
        OptionsCase{
            {"disc", "--json", "--launcher", "go.exe"}, kCheck, "disc", "go.exe", 1252, true, ""},
        OptionsCase{{"--launcher=go.exe", "disc"}, kCheck, "disc", "go.exe", 1252, false, ""},
        OptionsCase{{"--codepage=932", "disc"}, kCheck, "disc", "launch.exe", 932, false, ""},
        OptionsCase{{"--codepage", "65001"}, kCheck, ".", "launch.exe", 65001, false, ""},
        // After "--" a folder may begin with '-'.
        OptionsCase{{"--json", "--", "-disc"}, kCheck, "-disc", "launch.exe", 1252, true, ""},
        // A long option may be shortened as long as it stays unique.
        OptionsCase{{"--laun=go.exe"}, kCheck, ".", "go.exe", 1252, false, ""},
        OptionsCase{{"--help", "--bogus"}, ToolRequest::kHelp, "", "", 0, false, ""},
        OptionsCase{{"-h"}, ToolRequest::kHelp, "", "", 0, false, ""},
        OptionsCase{{"disc", "--version"}, ToolRequest::kVersion, "", "", 0, false, ""},
        OptionsCase{{"--bogus"}, kBad, "", "", 0, false, "'--bogus'"},
        OptionsCase{{"--bogus=1", "disc"}, kBad, "", "", 0, false, "'--bogus'"},
        OptionsCase{{"-x"}, kBad, "", "", 0, false, "'-x'"},
        OptionsCase{{"--launcher"}, kBad, "", "", 0, false, "'--launcher' needs a value"},
        OptionsCase{{"--launcher="}, kBad, "", "", 0, false, "--launcher needs a name"},
        OptionsCase{{"--launcher=../x.exe"}, kBad, "", "", 0, false, "not the path '../x.exe'"},
        OptionsCase{{"--launcher=bin\\go.exe"}, kBad, "", "", 0, false, "file name in FOLDER"},
        OptionsCase{{"--launcher=C:go.exe"}, kBad, "", "", 0, false, "file name in FOLDER"},
        OptionsCase{{"--codepage=abc"}, kBad, "", "", 0, false, "'abc'"},
        OptionsCase{{"--codepage=0"}, kBad, "", "", 0, false, "'0'"},
        OptionsCase{{"--codepage=70000"}, kBad, "", "", 0, false, "'70000'"},
        OptionsCase{{"--codepage=-1"}, kBad, "", "", 0, false, "'-1'"},
        OptionsCase{{"--codepage=12x"}, kBad, "", "", 0, false, "'12x'"},
        OptionsCase{{"--codepage=+5"}, kBad, "", "", 0, false, "'+5'"},
        OptionsCase{{"--codepage= 5"}, kBad, "", "", 0, false, "' 5'"},
        OptionsCase{{"--json=1"}, kBad, "", "", 0, false, "option '--json' takes no value"},
        OptionsCase{{"one", "two"}, kBad, "", "", 0, false, "'two'"},
        // A name with a space, cut in two by the shell: how to quote it.
        OptionsCase{{"E:\\My", "Disc"}, kBad, "", "", 0, false, "as \"E:\\My Disc\""}));

// The second parse also shows that the flags depend on their own options alone: fix is false
// again, and launcher_given turns true only with --launcher.
TEST(ParseCheckOptionsTest, FixAndAGivenLauncherAreTold) {
  CheckOptions options = ParseCheckOptions({"--fix", "disc"});
  EXPECT_EQ(options.action, kCheck);
  EXPECT_TRUE(options.fix);
  EXPECT_FALSE(options.launcher_given);
  options = ParseCheckOptions({"disc", "--launcher=Start.exe"});
  EXPECT_FALSE(options.fix);
  EXPECT_TRUE(options.launcher_given);
  EXPECT_EQ(options.launcher, "Start.exe");
}

// Guards against parsing state that outlives a call. A failed parse comes first, then the same
// good line twice, so that neither a failure nor a success may change what the next call reads.
TEST(ParseCheckOptionsTest, StartsAfreshEachTime) {
  EXPECT_EQ(ParseCheckOptions({"--bogus"}).action, ToolRequest::kUsageError);
  EXPECT_EQ(ParseCheckOptions({"--json", "disc"}).folder, "disc");
  EXPECT_EQ(ParseCheckOptions({"--json", "disc"}).folder, "disc");
}

}  // namespace
