/*
 * Holds ErrorInWords and LocationInWords to their exact texts, for numbers with words and for
 * numbers without. The error numbers run as parameters of one test, the locations in a single test
 * of their own. A change of wording in either function has to be made here as well.
 */
#include "error_words.h"

#include <gtest/gtest.h>

#include "runtime_error.h"

namespace {

struct WordsCase {
  uint32_t number;
  const char* words;
};

// GoogleTest finds this by the namespace of WordsCase, so it has to stay beside the type; a
// failing case is then shown by its number.
void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.number; }

class ErrorInWordsTest : public ::testing::TestWithParam<WordsCase> {};

// The numbers README tells an author of, each under its own number.
TEST_P(ErrorInWordsTest, PutsTheNumberIntoItsWords) {
  // The left side is a std::string, so the texts are compared and not the pointers.
  EXPECT_EQ(ErrorInWords(GetParam().number), GetParam().words);
}

// The last three have no entry in the table and test the fallback: 1131 is 1113 with two digits
// swapped, and 0 and 4294967295 are the ends of the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorInWordsTest,
    ::testing::Values(
        WordsCase{2, "the file does not exist"},
        WordsCase{3, "the folder in its path does not exist"},
        WordsCase{5, "access is refused (or autorun.inf is a folder)"},
        WordsCase{21, "the drive is not ready (is there a disc in it?)"},
        WordsCase{23, "the data cannot be read (a CRC error: a scratched or damaged disc)"},
        WordsCase{32, "another program holds the file open"},
        WordsCase{123, "the file name, folder name or volume label syntax is incorrect"},
        WordsCase{203, "memory ran out"}, WordsCase{206, "the file name or its path is too long"},
        WordsCase{1113,
                  "the ANSI code page cannot spell the short name of the launcher's own folder"},
        WordsCase{1117, "a device I/O error (a scratched or damaged disc)"},
        WordsCase{1131, "Windows error 1131"}, WordsCase{0, "Windows error 0"},
        WordsCase{4294967295u, "Windows error 4294967295"}));

TEST(LocationInWordsTest, NamesEachStepOfTheLauncher) {
  EXPECT_EQ(LocationInWords(kLocationOpen), "opening autorun.inf");
  EXPECT_EQ(LocationInWords(kLocationRead), "reading autorun.inf");
  EXPECT_EQ(LocationInWords(kLocationClose), "closing autorun.inf");
  EXPECT_EQ(LocationInWords(kLocationMemory), "when memory ran out");
  EXPECT_EQ(LocationInWords(kLocationOwnFolder), "naming the launcher's own folder");
  // 9 is none of the named locations, so it takes the default branch.
  EXPECT_EQ(LocationInWords(9), "at step 9");
}

}  // namespace
