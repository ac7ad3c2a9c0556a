#include "line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "plain_line_break.h"

namespace {

struct Variant {
  const char* name;
  FindLineBreakCall find;
};

class FindLineBreakTest : public ::testing::TestWithParam<Variant> {};

// Every start, length and place of the bytes that matter up to a few vectors
// long, with stops that mark some line starts and not others.
TEST_P(FindLineBreakTest, AgreesWithAPlainLoop) {
  const LineStarts starts{{'[', 'o', 'O'}};
  std::mt19937 random(7);
  // Blanks other than the space begin lines too; bytes above 0x7F must not.
  const char kAlphabet[] = "aaaaaaaa\n\n\n[oO \t\r\x1A\xE9\x7F";
  for (int round = 0; round < 20000; ++round) {
    size_t length = random() % 300;
    std::string bytes(length + 16, 'a');
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Mostly plain bytes, so that whole vectors and words are passed too.
      if (random() % 4 == 0) bytes[i] = kAlphabet[random() % (sizeof kAlphabet - 1)];
    }
    size_t from = random() % 16;
    std::string slice = bytes.substr(0, from + length);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(slice.data());
    for (const LineStarts* marks : {&starts, static_cast<const LineStarts*>(nullptr)}) {
      size_t lines = 99, plain_lines = 0;
      size_t got = static_cast<size_t>(
          GetParam().find(base + from, base + slice.size(), marks, &lines) - base);
      size_t wanted = PlainLineBreak(slice, from, marks, plain_lines);
      ASSERT_EQ(got, wanted) << ::testing::PrintToString(slice) << " from " << from;
      ASSERT_EQ(lines, plain_lines) << ::testing::PrintToString(slice) << " from " << from;
    }
  }
}

// Many thousands of lines that are passed, in runs longer than any count kept
// a byte lane at a time can hold, then one that stops the search: lines of
// mixed lengths, and lines of 16 bytes, whose line feeds all fall in one lane.
TEST_P(FindLineBreakTest, CountsLinesOverLongRuns) {
  const LineStarts starts{{'[', '[', '['}};
  for (size_t lines : {0, 1, 255, 256, 257, 511, 4095, 4096, 4097, 70000}) {
    for (bool one_lane : {false, true}) {
      std::string bytes;
      for (size_t i = 0; i < lines; ++i) {
        bytes += one_lane ? "k=sixteen bytes\n" : i % 3 == 0 ? "key=v\r\n" : "k=value\n";
      }
      bytes += "[autorun]\n";
      const unsigned char* base = reinterpret_cast<const unsigned char*>(bytes.data());
      size_t passed = 0, plain = 0;
      size_t got =
          static_cast<size_t>(GetParam().find(base, base + bytes.size(), &starts, &passed) - base);
      EXPECT_EQ(got, PlainLineBreak(bytes, 0, &starts, plain)) << lines << " lines";
      EXPECT_EQ(passed, lines == 0 ? 0 : lines - 1) << "the last feed stops: '[' follows it";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, FindLineBreakTest,
                         ::testing::Values(Variant{"Words", FindLineBreakByWords},
                                           Variant{"Vectors", FindLineBreakBy16Bytes}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
