/*
 * Runs ParseCommandLine over a table of command lines, all read by one small set of rules. Each
 * case gives the words and what should come of them: the options, the operands and the exact
 * error, which is empty for a line that is right.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

enum { kName, kFlag, kHelp };
// "flag" is the beginning of "flagpole", which lets the cases try both an exact name that is also
// a prefix and an ambiguous "--fla".
const std::vector<OptionRule> kSpecs = {{"name", 0, true, kName},
                                        {"flag", 0, false, kFlag},
                                        {"help", 'h', false, kHelp},
                                        {"flagpole", 0, false, kFlag}};

struct LineCase {
  std::vector<std::string> arguments;
  // The ids and values run in parallel, one of each per option; an option that takes no value has
  // an empty string.
  std::vector<int> ids;
  std::vector<std::string> values;
  std::vector<std::string> operands;
  std::string error;
};

// GoogleTest finds this by the type of its argument and uses it to print a case by its words.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.arguments);
}

class ParseCommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLineTest, ReadsOptionsAndOperandsOrSaysWhatIsWrong) {
  const LineCase& c = GetParam();
  ParsedCommandLine parsed = ParseCommandLine(c.arguments, kSpecs);
  EXPECT_EQ(parsed.error, c.error);
  std::vector<int> ids;
  std::vector<std::string> values;
  for (const GivenOption& option : parsed.options) {
    ids.push_back(option.id);
    values.push_back(option.value);
  }
  EXPECT_EQ(ids, c.ids);
  EXPECT_EQ(values, c.values);
  // Operands are compared only for lines without an error, whereas the options read before a fault
  // are compared in every case.
  if (c.error.empty()) {
    EXPECT_EQ(parsed.operands, c.operands);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        LineCase{{"a", "--name=x", "b", "--name", "y"}, {kName, kName}, {"x", "y"}, {"a", "b"}, ""},
        LineCase{{"--name="}, {kName}, {""}, {}, ""},
        LineCase{{"-h", "-", "--", "--flag"}, {kHelp}, {""}, {"-", "--flag"}, ""},
        LineCase{{"--na=v"}, {kName}, {"v"}, {}, ""}, LineCase{{"--flag"}, {kFlag}, {""}, {}, ""},
        LineCase{{"--fla"}, {}, {}, {}, "ambiguous option '--fla'"},
        LineCase{{"--flag=1"}, {}, {}, {}, "option '--flag' takes no value"},
        LineCase{{"--help=x"}, {}, {}, {}, "option '--help' takes no value"},
        LineCase{{"--name"}, {}, {}, {}, "option '--name' needs a value"},
        LineCase{{"--flag", "--bogus", "--help"}, {kFlag}, {""}, {}, "unknown option '--bogus'"},
        LineCase{{"--bogus=1"}, {}, {}, {}, "unknown option '--bogus'"},
        LineCase{{"-q"}, {}, {}, {}, "unknown option '-q'"},
        LineCase{{"-hh"}, {}, {}, {}, "unknown option '-hh'"},
        // What a terminal would act on is shown, not sent.
        LineCase{{"--x\x02y"}, {}, {}, {}, "unknown option '--x\\x02y'"},
        LineCase{{"-\x1b"}, {}, {}, {}, "unknown option '-\\x1B'"},
        LineCase{{"--x\x7Fy"}, {}, {}, {}, "unknown option '--x\\x7Fy'"}));

}  // namespace
