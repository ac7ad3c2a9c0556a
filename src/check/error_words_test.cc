// What the launcher's failures are called in the report: the number the
// platform gives for each condition of a disc, put into words, and each step
// as README's table of locations names it.
#include "error_words.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "check.h"
#include "markdown_table.h"
#include "runtime_error.h"
#include "source_paths.h"
#include "test_folder.h"

namespace {

struct ConditionCase {
  const char* name;
  void (*make)(const TestFolder& folder);  // lays the condition out in the disc's folder
  const char* meaning;                     // the report's words for the launcher's failure
};

void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.name; }

class ErrorInWordsTest : public HostPlatformTest,
                         public ::testing::WithParamInterface<ConditionCase> {};

// Each condition, made for real, gives the number the platform gives, and
// that number has words of its own.
TEST_P(ErrorInWordsTest, TellsTheConditionByItsNumber) {
  const ConditionCase& c = GetParam();
  c.make(folder_);
  EXPECT_EQ(CheckFolder(folder_.Path(), "launch.exe", 1252).report_meaning, c.meaning);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorInWordsTest,
    ::testing::Values(
        ConditionCase{"no_autorun_inf", [](const TestFolder&) {},
                      "the file does not exist, opening autorun.inf"},
        ConditionCase{"a_folder_named_autorun_inf",
                      [](const TestFolder& f) { f.MakeFolder("autorun.inf"); },
                      "access is refused (or autorun.inf is a folder), opening autorun.inf"},
        ConditionCase{"links_round_in_a_circle",
                      [](const TestFolder& f) {
                        ASSERT_EQ(symlink("loop", (f.Path() + "/autorun.inf").c_str()), 0);
                        ASSERT_EQ(symlink("autorun.inf", (f.Path() + "/loop").c_str()), 0);
                      },
                      "the name cannot be resolved (links that lead round in a circle?), opening "
                      "autorun.inf"},
        ConditionCase{"a_scratched_disc",
                      [](const TestFolder& f) {
                        f.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
                        FailHostRead(0, 1117);
                      },
                      "a device I/O error (a scratched or damaged disc), reading autorun.inf"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ErrorInWordsNumberTest, ANumberWithoutWordsIsNamedAsWindowsNames) {
  EXPECT_EQ(ErrorInWords(1131), "Windows error 1131");
  EXPECT_EQ(ErrorInWords(4294967295u), "Windows error 4294967295");
}

// Each location the fatal report shows, named as README's table names its
// step.
TEST(LocationInWordsTest, NamesEachStepAsReadmeDoes) {
  auto rows = TableUnder(FileText(InSource("README.md")), "which step failed:");
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& row : rows) {
    uint32_t location = static_cast<uint32_t>(std::stoul(WithoutBackticks(row.at(0)), nullptr, 16));
    std::string step = WithoutBackticks(row.at(1));
    EXPECT_EQ(step.rfind(LocationInWords(location), 0), 0u) << step;
  }
  EXPECT_EQ(LocationInWords(9), "at step 9");
}

}  // namespace
