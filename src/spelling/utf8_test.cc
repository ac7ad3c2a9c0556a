#include "utf8.h"

#include <gtest/gtest.h>

namespace {

struct SpellingCase {
  const char* name;
  std::u16string units;
  std::string bytes;
};

void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

class Wtf8Test : public ::testing::TestWithParam<SpellingCase> {};

// Every UTF-16 string has its spelling, and it comes back as it was: a
// surrogate on its own too, which Windows' names may hold.
TEST_P(Wtf8Test, SpellsEveryUnitAndGivesItBack) {
  const SpellingCase& c = GetParam();
  EXPECT_EQ(Utf8OfUtf16(c.units.data(), c.units.size()), c.bytes);
  EXPECT_EQ(Utf16OfUtf8<std::u16string>(c.bytes), c.units);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wtf8Test,
    ::testing::Values(
        SpellingCase{"ascii", u"setup.exe", "setup.exe"},
        SpellingCase{"two_bytes", u"\u00DCberblick",
                     "\xC3\x9C"
                     "berblick"},
        SpellingCase{"three_bytes", u"\u30BD\u30D5\u30C8", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"},
        SpellingCase{"a_pair", u"\U0001F4BF", "\xF0\x9F\x92\xBF"},
        SpellingCase{"a_high_surrogate_alone", std::u16string(1, u'\xD800') + u"x",
                     "\xED\xA0\x80x"},
        SpellingCase{"a_low_surrogate_alone", std::u16string(1, u'\xDC00'), "\xED\xB0\x80"},
        SpellingCase{"the_last_character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"}),
    [](const auto& test) { return std::string(test.param.name); });

// What no UTF-8 writer gives becomes U+FFFD, a byte at a time: an overlong
// form, a number past U+10FFFF, a character cut short, a byte that starts none.
TEST(Utf8DecodingTest, TakesNothingThatIsNoCharacterAsOne) {
  const std::u16string kReplaced(1, u'\xFFFD');
  EXPECT_EQ(Utf16OfUtf8<std::u16string>("\xC0\xAF"), kReplaced + kReplaced);
  EXPECT_EQ(Utf16OfUtf8<std::u16string>("\xE0\x80\xAF"), kReplaced + kReplaced + kReplaced);
  EXPECT_EQ(Utf16OfUtf8<std::u16string>("\xF4\x90\x80\x80").substr(0, 1), kReplaced);
  EXPECT_EQ(Utf16OfUtf8<std::u16string>("a\xE3\x82"), u"a" + kReplaced + kReplaced);
  EXPECT_EQ(Utf16OfUtf8<std::u16string>("\x80x"), kReplaced + u"x");
}

}  // namespace
