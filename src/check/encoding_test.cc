#include "encoding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const std::string kText = "[autorun]\r\nopen=setup.exe\r\n";

// `text` (ASCII) in UTF-16 or UTF-32 of either byte order.
std::string Widened(const std::string& text, size_t width, bool big_endian) {
  std::string out;
  for (char c : text) {
    std::string unit(width, '\0');
    unit[big_endian ? width - 1 : 0] = c;
    out += unit;
  }
  return out;
}

// Units of `width` bytes, little-endian: `count` of each of `units`.
std::string Units(const std::vector<std::pair<uint32_t, size_t>>& units, size_t width) {
  std::string out;
  for (const auto& [unit, count] : units) {
    for (size_t i = 0; i < count; ++i) {
      for (size_t b = 0; b < width; ++b) out += static_cast<char>(unit >> (8 * b));
    }
  }
  return out;
}

struct EncodingCase {
  std::string name;
  std::string head;
  WideEncoding encoding;
  bool byte_order_mark;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class DetectWideEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DetectWideEncodingTest, TellsTheEncoding) {
  DetectedEncoding detected = DetectWideEncoding(GetParam().head);
  EXPECT_EQ(detected.encoding, GetParam().encoding);
  EXPECT_EQ(detected.byte_order_mark, GetParam().byte_order_mark);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectWideEncodingTest,
    ::testing::Values(
        EncodingCase{"ansi", kText, WideEncoding::kNone, false},
        EncodingCase{"utf8 mark", "\xEF\xBB\xBF" + kText, WideEncoding::kNone, false},
        EncodingCase{"empty", "", WideEncoding::kNone, false},
        // A NUL or two in a file of bytes is no UTF-16.
        EncodingCase{"ansi with nul", "[autorun]\r\nopen=a.exe\0b\0c\r\n", WideEncoding::kNone,
                     false},
        EncodingCase{"utf16le mark", "\xFF\xFE" + Widened(kText, 2, false),
                     WideEncoding::kUtf16LittleEndian, true},
        EncodingCase{"utf16be mark", "\xFE\xFF" + Widened(kText, 2, true),
                     WideEncoding::kUtf16BigEndian, true},
        EncodingCase{"utf16le", Widened(kText, 2, false), WideEncoding::kUtf16LittleEndian, false},
        EncodingCase{"utf16be", Widened(kText, 2, true), WideEncoding::kUtf16BigEndian, false},
        // Letters beyond ASCII (here "\u00dc" and katakana) among the ASCII ones.
        EncodingCase{"utf16le mixed",
                     Widened("[autorun]\r\nopen=", 2, false) + std::string("\xDC\0\xBD\x30", 4) +
                         Widened(".exe\r\n", 2, false),
                     WideEncoding::kUtf16LittleEndian, false},
        EncodingCase{"utf32le mark", std::string("\xFF\xFE\0\0", 4) + Widened(kText, 4, false),
                     WideEncoding::kUtf32LittleEndian, true},
        EncodingCase{"utf32be mark", std::string("\0\0\xFE\xFF", 4) + Widened(kText, 4, true),
                     WideEncoding::kUtf32BigEndian, true},
        EncodingCase{"utf32le", Widened(kText, 4, false), WideEncoding::kUtf32LittleEndian, false},
        EncodingCase{"utf32be", Widened(kText, 4, true), WideEncoding::kUtf32BigEndian, false},
        // At the edges of what is told: UTF-16 when a quarter of the high
        // bytes are zero, and hardly a low one.
        EncodingCase{"utf16le a quarter ascii", Units({{'a', 2}, {0x3041, 6}}, 2),
                     WideEncoding::kUtf16LittleEndian, false},
        EncodingCase{"utf16le less than a quarter ascii", Units({{'a', 2}, {0x3041, 7}}, 2),
                     WideEncoding::kNone, false},
        EncodingCase{"utf16le a zero low byte in eight",
                     Units({{'a', 8}, {0x3000, 1}, {0x3041, 7}}, 2),
                     WideEncoding::kUtf16LittleEndian, false},
        EncodingCase{"utf16le more zero low bytes", Units({{'a', 8}, {0x3000, 2}, {0x3041, 6}}, 2),
                     WideEncoding::kNone, false},
        // UTF-32 when nine in ten of the top bytes are zero.
        EncodingCase{"utf32le nine in ten", Units({{'a', 8}, {0x13041, 2}}, 4),
                     WideEncoding::kUtf32LittleEndian, false},
        EncodingCase{"utf32le fewer", Units({{'a', 7}, {0x13041, 3}}, 4), WideEncoding::kNone,
                     false},
        // ... and its lowest byte zero in hardly a quarter of the units.
        EncodingCase{"utf32le a quarter zero low bytes", Units({{'a', 6}, {0x100, 2}}, 4),
                     WideEncoding::kUtf32LittleEndian, false},
        EncodingCase{"utf32le more zero low bytes", Units({{'a', 5}, {0x100, 3}}, 4),
                     WideEncoding::kNone, false}));

// A wide file's text, read as what it is: its mark left out, a letter beyond
// U+FFFF whole, what is no letter U+FFFD, a unit cut off dropped.
TEST(EncodingTest, ReadsWideTextAsWhatItIs) {
  std::string utf16le("\xFF\xFE\x14\x04\x3C\xD8\xB5\xDF\x00\xDC!", 11);
  EXPECT_EQ(Utf8FromWide(utf16le, {WideEncoding::kUtf16LittleEndian, true}),
            "\xD0\x94\xF0\x9F\x8E\xB5\xEF\xBF\xBD");
  std::string utf32be("\0\0\x04\x14\0\x01\xF3\xB5\0\x11\0\0", 12);
  EXPECT_EQ(Utf8FromWide(utf32be, {WideEncoding::kUtf32BigEndian, false}),
            "\xD0\x94\xF0\x9F\x8E\xB5\xEF\xBF\xBD");
  // In UTF-32 a surrogate is no character, even two that would pair in UTF-16.
  std::string surrogates("\x3D\xD8\0\0\x00\xDE\0\0", 8);
  EXPECT_EQ(Utf8FromWide(surrogates, {WideEncoding::kUtf32LittleEndian, false}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace

namespace {

// Each unit that is no character is found, on its line; a pair, whole, is one.
TEST(EncodingTest, FindsTheFirstUnitThatIsNoCharacter) {
  DetectedEncoding utf16{WideEncoding::kUtf16LittleEndian, false};
  DetectedEncoding utf32{WideEncoding::kUtf32LittleEndian, false};
  const struct {
    const char* name;
    std::string bytes;
    DetectedEncoding detected;
    size_t line;
    uint32_t unit;
  } kCases[] = {
      {"a pair", Units({{'a', 1}, {0xD83D, 1}, {0xDE00, 1}}, 2), utf16, 0, 0},
      {"a low half alone", Units({{'a', 1}, {'\n', 1}, {0xDC00, 1}, {'b', 1}}, 2), utf16, 2,
       0xDC00},
      {"a high half before a letter", Units({{0xD800, 1}, {'b', 1}}, 2), utf16, 1, 0xD800},
      {"a high half at the end", Units({{'\n', 2}, {0xDBFF, 1}}, 2), utf16, 3, 0xDBFF},
      {"a number past the last", Units({{'a', 1}, {0x110000, 1}}, 4), utf32, 1, 0x110000},
      {"a half in UTF-32", Units({{0xD800, 1}}, 4), utf32, 1, 0xD800},
      {"letters alone", Widened(kText, 2, false), utf16, 0, 0},
  };
  for (const auto& c : kCases) {
    NoCharacter found = FirstNoCharacter(c.bytes, c.detected);
    EXPECT_EQ(found.line, c.line) << c.name;
    EXPECT_EQ(found.unit, c.unit) << c.name;
  }
}

}  // namespace
