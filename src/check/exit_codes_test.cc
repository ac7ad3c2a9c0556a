// launch-check's exit codes as README, the JSON document and --help give
// them: the same codes, in the same words, as the table main ends with.
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown_table.h"
#include "options.h"
#include "source_paths.h"

namespace {

// The rows in the shape TableUnder gives, so that a whole table compares at once: a row too many,
// one missing or two swapped fails as a changed word does.
std::vector<std::vector<std::string>> Table() {
  std::vector<std::vector<std::string>> rows;
  for (const CheckExitCodeMeaning& meaning : kCheckExitCodes) {
    rows.push_back({std::to_string(meaning.code), meaning.when});
  }
  return rows;
}

// Takes its rows by value, so the cells can be stripped in place.
std::vector<std::vector<std::string>> Plain(std::vector<std::vector<std::string>> rows) {
  for (auto& row : rows) {
    for (auto& cell : row) cell = WithoutBackticks(cell);
  }
  return rows;
}

TEST(CheckExitCodesTest, TheReadmeTellsEachAsTheTableDoes) {
  EXPECT_EQ(Plain(TableUnder(FileText(InSource("README.md")),
                             "Exit codes, for scripts (also in `--help`):")),
            Table());
}

TEST(CheckExitCodesTest, TheJsonDocumentTellsEachAsTheTableDoes) {
  EXPECT_EQ(Plain(TableUnder(FileText(InSource("docs/launch-check-json.md")), "## Exit codes")),
            Table());
}

TEST(CheckExitCodesTest, HelpListsEachInOrder) {
  std::string usage = CheckUsage();
  size_t at = usage.find("Exit codes:\n");
  ASSERT_NE(at, std::string::npos) << usage;
  for (const CheckExitCodeMeaning& meaning : kCheckExitCodes) {
    // The line break before and the space after make the whole number match: "\n  6 " is not found
    // in the line for 64.
    std::string code = "\n  " + std::to_string(meaning.code) + " ";
    size_t found = usage.find(code, at);
    ASSERT_NE(found, std::string::npos) << code << " in " << usage;
    // Moves past the match's line break, so the next code must stand further down; this is what
    // checks the order.
    at = found + 1;
  }
}

}  // namespace
