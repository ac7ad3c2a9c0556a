// A fix line written into autorun.inf's bytes: one line replaced, or one
// added or moved, every other byte kept, and each line's number before.
#include "fix_apply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a fix from the four fields these cases vary; a `moves_from` of 0 means that no line is
// taken away.
FixLine Fix(std::string text, ReportLine line, FixLine::Where where, ReportLine moves_from = 0) {
  FixLine fix;
  fix.text = std::move(text);
  fix.line = line;
  fix.where = where;
  fix.moves_from = moves_from;
  return fix;
}

// One call of WithFix and both of its results: `written` is the whole file byte for byte, and
// `origins` has one entry for each line of it, the line's number in `settings` or 0 for the line
// added.
struct WriteCase {
  const char* name;
  std::string settings;
  FixLine fix;
  std::string written;
  std::vector<ReportLine> origins;
};

// The fixture holds nothing, since WithFix works on strings alone and needs no folder on the disk.
class WithFixTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WithFixTest, WritesTheLineAndKeepsTheRest) {
  const WriteCase& c = GetParam();
  std::vector<ReportLine> origins;
  // The bytes and the origins come from the same call, so they describe one result. Comparing the
  // full string also catches a line end changed on a line the fix doesn't touch.
  EXPECT_EQ(WithFix(c.settings, c.fix, &origins), c.written);
  EXPECT_EQ(origins, c.origins);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithFixTest,
                         ::testing::Values(WriteCase{"ReplacedKeepingCrLf",
                                                     "[autorun]\r\nopen=a b\r\nicon=x\r\n",
                                                     Fix("open=a", 2, FixLine::kReplaces),
                                                     "[autorun]\r\nopen=a\r\nicon=x\r\n",
                                                     {1, 2, 3}},
                                           WriteCase{"ReplacedKeepingLf",
                                                     "[autorun]\nopen=a b\n",
                                                     Fix("open=a", 2, FixLine::kReplaces),
                                                     "[autorun]\nopen=a\n",
                                                     {1, 2}},
                                           WriteCase{"LastLineWithoutAnEnd",
                                                     "[autorun]\r\nopen=a b",
                                                     Fix("open=a", 2, FixLine::kReplaces),
                                                     "[autorun]\r\nopen=a",
                                                     {1, 2}},
                                           WriteCase{"AddedAfterTheLast",
                                                     "[autorun]\r\nshellexecute=a",
                                                     Fix("open=a", 2, FixLine::kAfter),
                                                     "[autorun]\r\nshellexecute=a\r\nopen=a",
                                                     {1, 2, 0}},
                                           WriteCase{"AddedAfterALineInTheMiddle",
                                                     "[autorun]\nshellexecute=a\nicon=x\n",
                                                     Fix("open=a", 2, FixLine::kAfter),
                                                     "[autorun]\nshellexecute=a\nopen=a\nicon=x\n",
                                                     {1, 2, 0, 3}},
                                           WriteCase{"HeaderAddedBeforeTheFirst",
                                                     "open=a\r\n",
                                                     Fix("[autorun]", 1, FixLine::kBefore),
                                                     "[autorun]\r\nopen=a\r\n",
                                                     {0, 1}},
                                           WriteCase{"HeaderBeforeALoneLineWithoutAnEnd",
                                                     "open=a",
                                                     Fix("[autorun]", 1, FixLine::kBefore),
                                                     "[autorun]\r\nopen=a",
                                                     {0, 1}},
                                           WriteCase{"MixedEndsEachKept",
                                                     "[autorun]\nopen=a b\r\nicon=x\n",
                                                     Fix("open=a", 2, FixLine::kReplaces),
                                                     "[autorun]\nopen=a\r\nicon=x\n",
                                                     {1, 2, 3}},
                                           WriteCase{"TheLineAfterAFinalLineFeed",
                                                     "[autorun]\r\n",
                                                     Fix("open=a", 2, FixLine::kReplaces),
                                                     "[autorun]\r\nopen=a",
                                                     {1, 2}},
                                           WriteCase{"MovedFromAboveTheHeader",
                                                     "open=a\r\n[autorun]\r\nicon=x\r\n",
                                                     Fix("open=a", 2, FixLine::kAfter, 1),
                                                     "[autorun]\r\nopen=a\r\nicon=x\r\n",
                                                     {2, 0, 3}},
                                           WriteCase{"MovedFromTheEndWithoutAnEnd",
                                                     "[autorun]\r\nicon=x\r\nopen=a",
                                                     Fix("open=a", 1, FixLine::kAfter, 3),
                                                     "[autorun]\r\nopen=a\r\nicon=x",
                                                     {1, 0, 2}},
                                           WriteCase{"NothingWhereTheFixHasNoLine",
                                                     "[autorun]\r\n",
                                                     Fix("open=a", 0, FixLine::kAfter),
                                                     "[autorun]\r\n",
                                                     {1}}),
                         [](const ::testing::TestParamInfo<WriteCase>& test) {
                           // GoogleTest builds each test's name from this, so the names must be
                           // unique in the list and made of letters, digits or underscores,
                           // without spaces.
                           return std::string(test.param.name);
                         });

}  // namespace
