// The host reads and writes code pages as Windows does.
#include "host_code_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input read twice: `wide` is what the call without flags must give, `whole` whether the
// strict call takes it. `wide` must not be empty and must fit 64 units, since a result of 0 counts
// as a refusal.
struct ReadCase {
  const char* name;
  UINT code_page;
  std::string bytes;
  std::u16string wide;
  bool whole;  // no byte lacked a letter (MB_ERR_INVALID_CHARS would accept it)
};

// GoogleTest finds this by its name and prints the case's name in a failure, not the raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class HostReadCodePageTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HostReadCodePageTest, ReadsBytesAsWindowsDoes) {
  const ReadCase& c = GetParam();
  WCHAR wide[64];
  // The length is passed, not -1, so no closing NUL is converted and a NUL inside the bytes is
  // read like the rest.
  int got = MultiByteToWideChar(c.code_page, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                wide, 64);
  EXPECT_EQ(std::u16string(wide, static_cast<size_t>(got > 0 ? got : 0)), c.wide);
  EXPECT_EQ(MultiByteToWideChar(c.code_page, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                nullptr, 0),
            static_cast<int>(c.wide.size()))
      << "with no room, the room needed";
  int strict = MultiByteToWideChar(c.code_page, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                   static_cast<int>(c.bytes.size()), wide, 64);
  EXPECT_EQ(strict != 0, c.whole);
  if (!c.whole) {
    // A buffer that is too small returns 0 as well; the error code shows that it was the bytes
    // that were refused.
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
}

// The 949 case spans both private lead bytes: 0xC9 takes 94 letters from U+E000, so 0xFE starts at
// U+E05E and its last trail, 0xFE, is U+E0BB. In Utf8Surrogate, 0xED allows a second byte only up
// to 0x9F, so it breaks off alone, and 0xA0 and 0x80 begin nothing: three U+FFFD. The names become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostReadCodePageTest,
    ::testing::Values(
        ReadCase{"Ascii", 1252, "setup.exe", u"setup.exe", true},
        ReadCase{"Latin", 1252,
                 "\xDC"
                 "ber\x80",
                 u"\u00DCber\u20AC", true},
        // Bytes that 1252 has no letter for are the C1 controls, where iconv has none.
        ReadCase{"WesternC1", 1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D",
                 true},
        ReadCase{"Cyrillic", 1251, "\xC4\xE8\xF1\xEA", u"\u0414\u0438\u0441\u043A", true},
        // Letters of the private use area, each code page from its own start.
        ReadCase{"ThaiPrivate", 874, "\xDB\xFF", u"\uF8C1\uF8C8", true},
        ReadCase{"HebrewLetterIconvLacks", 1255, "\xCA", u"\u05BA", true},
        // ... which is no private letter: the private letters after it start at U+F88D.
        ReadCase{"HebrewPrivateAfterIt", 1255, "\xD9\xFF", u"\uF88D\uF896", true},
        ReadCase{"Katakana", 932, "\x83\x5C\x83\x74\x83\x67", u"\u30BD\u30D5\u30C8", true},
        ReadCase{"HalfWidthKatakana", 932, "\xB1", u"\uFF71", true},
        ReadCase{"LeadByteAtTheEnd", 932, "a\x83", u"a\u30FB", false},
        ReadCase{"LeadByteBeforeNul", 932, std::string("\x83\0b", 3),
                 std::u16string(u"\u30FB\0b", 3), false},
        ReadCase{"TrailByteOutsideTheLetters", 932, "\x83\x20", u"\u30FB", false},
        ReadCase{"EndUsersLetters936", 936, "\xAA\xA1\xA1\x40", u"\uE000\uE4C6", true},
        ReadCase{"EndUsersLetters949", 949, "\xC9\xA1\xFE\xFE", u"\uE000\uE0BB", true},
        ReadCase{"EndUsersLetters950", 950, "\xFA\x40\x81\x40", u"\uE000\uEEB8", true},
        ReadCase{"Utf8", 65001, "D\xD0\xB8\xF0\x9F\x92\xBF", u"D\u0438\U0001F4BF", true},
        // A sequence broken off is one U+FFFD, whatever of it there was.
        ReadCase{"Utf8Broken", 65001, "a\xE2\x82z\xFF", u"a\uFFFDz\uFFFD", false},
        ReadCase{"Utf8Surrogate", 65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false}),
    [](const auto& test) { return std::string(test.param.name); });

// `defaulted` is what the call must report: true when at least one unit had no bytes in the code
// page and became '?'.
struct WriteCase {
  const char* name;
  UINT code_page;
  std::u16string wide;
  std::string bytes;
  bool defaulted;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class HostWriteCodePageTest : public ::testing::TestWithParam<WriteCase> {};

// Only letters that read back are written; no best fit is ever made.
TEST_P(HostWriteCodePageTest, WritesOnlyWhatReadsBack) {
  const WriteCase& c = GetParam();
  char bytes[64];
  // Neither 0 nor 1, so a call that never set it would fail the cases that expect false.
  BOOL defaulted = 7;
  // Only table code pages can be tested here: for UTF-8 the call refuses both this flag and a
  // pointer for `defaulted`.
  int got = WideCharToMultiByte(c.code_page, WC_NO_BEST_FIT_CHARS, c.wide.data(),
                                static_cast<int>(c.wide.size()), bytes, sizeof bytes, nullptr,
                                &defaulted);
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(got > 0 ? got : 0)), c.bytes);
  EXPECT_EQ(defaulted != 0, c.defaulted);
}

// Emoji expects two question marks because each half of the surrogate pair is looked up by itself.
// NoLookAlike holds U+0142 to '?', not to a plain l.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostWriteCodePageTest,
    ::testing::Values(WriteCase{"Latin", 1252, u"\u00DCber",
                                "\xDC"
                                "ber",
                                false},
                      WriteCase{"NoLookAlike", 1252, u"P\u0142yta", "P?yta", true},
                      WriteCase{"Cyrillic", 1252, u"\u0414\u0438", "??", true},
                      WriteCase{"CyrillicInItsCodePage", 1251, u"\u0414\u0438", "\xC4\xE8", false},
                      WriteCase{"Katakana", 932, u"\u30BD\u30D5\u30C8", "\x83\x5C\x83\x74\x83\x67",
                                false},
                      WriteCase{"Emoji", 932, u"\U0001F4BF", "??", true}),
    [](const auto& test) { return std::string(test.param.name); });

// The same two bytes are one letter in 932, where 0x83 leads a pair, and two in 1252, so the
// result shows which code page CP_ACP stood for.
TEST(HostCodePageTest, TheAnsiCodePageIsTheProcesssOwn) {
  SetHostAnsiCodePage(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(HostWideOfBytes(CP_ACP, "\x83\x5C"), u"\u30BD");
  // The setting belongs to the whole process; this also puts back the 1252 it starts with, for
  // tests that run later.
  SetHostAnsiCodePage(1252);
  EXPECT_EQ(HostWideOfBytes(CP_ACP, "\x83\x5C"), u"\u0192\\");
}

TEST(HostCodePageTest, KnowsTheAnsiCodePagesOfWindowsAndUtf8) {
  for (UINT known : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u,
                     1257u, 1258u, 65001u}) {
    // For all but UTF-8 this builds the table, so it needs an iconv or carried pages that have the
    // code page, not just a row of rules.
    EXPECT_TRUE(HostKnowsCodePage(known)) << known;
  }
  for (UINT unknown : {437u, 850u, 20127u, 28591u, 12345u}) {
    EXPECT_FALSE(HostKnowsCodePage(unknown)) << unknown;
    // With a size of 0 a known code page would answer 1, the room needed for "a"; 0 is the
    // refusal.
    EXPECT_EQ(MultiByteToWideChar(unknown, 0, "a", 1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
