#include "version_info.h"

#include <gtest/gtest.h>

namespace {

// Low byte first: 0x0409 becomes 09 04.
std::string Le16(uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// Includes the closing zero, so "ACME" takes 10 bytes.
std::string Utf16(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += Le16(c);
  return out + Le16(0);
}

// Pads to a multiple of 4 counted from the string's own start, so it must be given a block from
// its first byte.
std::string Pad(std::string s) {
  while (s.size() % 4) s += '\0';
  return s;
}

// A block as resource compilers write it: header, key, padding, value,
// padding, children.
std::string Block(uint16_t value_length, uint16_t type, const std::u16string& key,
                  const std::string& value, const std::vector<std::string>& children) {
  // `value_length` is written as given, never worked out from `value`, which lets a test state a
  // wrong one. The length in front is 0 until the body is complete.
  std::string body = Pad(Le16(0) + Le16(value_length) + Le16(type) + Utf16(key)) + value;
  // Pads before each child, so the last one ends its parent without padding, as the writer under
  // test does too.
  for (const std::string& child : children) body = Pad(body) + child;
  body.replace(0, 2, Le16(static_cast<uint16_t>(body.size())));
  return body;
}

std::string Fixed() {
  std::string fixed(52, '\0');
  fixed.replace(0, 4, std::string("\xBD\x04\xEF\xFE", 4));
  // The explicit length is needed: the literal holds zero bytes, and without it the string would
  // end at the first of them.
  fixed.replace(8, 8, std::string("\x02\0\x01\0\x04\0\x03\0", 8));  // 1.2.3.4
  fixed.replace(16, 8, std::string("\x02\0\x01\0\x04\0\x03\0", 8));
  fixed[36] = 4;  // FILEOS, beyond the version numbers
  return fixed;
}

// A tree with both kinds of value: text counted in units with the closing zero (5 for "ACME", 7
// for "launch") and bytes counted as bytes (4 for the language and code page, 52 for the fixed
// part).
std::string Resource() {
  std::string company = Block(5, 1, u"CompanyName", Utf16(u"ACME"), {});
  std::string name = Block(7, 1, u"InternalName", Utf16(u"launch"), {});
  std::string table = Block(0, 1, u"040904B0", "", {company, name});
  std::string strings = Block(0, 1, u"StringFileInfo", "", {table});
  std::string var = Block(4, 0, u"Translation", std::string("\x09\x04\xB0\x04", 4), {});
  std::string vars = Block(0, 1, u"VarFileInfo", "", {var});
  return Block(52, 0, u"VS_VERSION_INFO", Fixed(), {strings, vars});
}

TEST(VersionInfoTest, WritesBackWhatItReadByteForByte) {
  VersionBlock root;
  ASSERT_TRUE(ParseVersionInfo(Resource(), root));
  EXPECT_TRUE(IsReadWhole(root));
  std::string written;
  ASSERT_TRUE(SerializeVersionInfo(root, written));
  EXPECT_EQ(written, Resource());
  std::u16string value;
  ASSERT_TRUE(VersionString(root, u"InternalName", value));
  EXPECT_EQ(value, u"launch");
}

TEST(VersionInfoTest, ChangesOnlyWhatItIsAsked) {
  VersionBlock root;
  ASSERT_TRUE(ParseVersionInfo(Resource(), root));
  ASSERT_TRUE(SetVersionString(root, u"CompanyName", u"Example Discs"));
  ASSERT_TRUE(SetVersionString(root, u"ProductName", u"Photos"));  // not there yet
  uint16_t numbers[4] = {5, 6, 7, 8};
  ASSERT_TRUE(SetFixedVersion(root, numbers));
  VersionBlock again;
  std::string written;
  ASSERT_TRUE(SerializeVersionInfo(root, written));
  // The checks are made on a tree parsed again from the written bytes, so they cover the writer as
  // well as the setters.
  ASSERT_TRUE(ParseVersionInfo(written, again));
  std::u16string value;
  ASSERT_TRUE(VersionString(again, u"CompanyName", value));
  EXPECT_EQ(value, u"Example Discs");
  ASSERT_TRUE(VersionString(again, u"ProductName", value));
  EXPECT_EQ(value, u"Photos");
  ASSERT_TRUE(VersionString(again, u"InternalName", value));
  EXPECT_EQ(value, u"launch");
  EXPECT_EQ(again.value.substr(8, 16),
            std::string("\x06\0\x05\0\x08\0\x07\0\x06\0\x05\0\x08\0\x07\0", 16));
  // What follows the two versions, the nonzero byte at 36 among it, must be as it was.
  EXPECT_EQ(again.value.substr(24), Fixed().substr(24));
  EXPECT_EQ(again.children[1].children[0].value, std::string("\x09\x04\xB0\x04", 4));
}

// A string stored as bytes, as some writers keep one, is written back as text.
TEST(VersionInfoTest, ASetStringIsTextWhateverItWas) {
  // Type 0 makes the length count bytes: 10, where the same text as type 1 would say 5.
  std::string company = Block(10, 0, u"CompanyName", Utf16(u"ACME"), {});
  std::string table = Block(0, 1, u"040904B0", "", {company});
  std::string strings = Block(0, 1, u"StringFileInfo", "", {table});
  VersionBlock root, again;
  ASSERT_TRUE(ParseVersionInfo(Block(52, 0, u"VS_VERSION_INFO", Fixed(), {strings}), root));
  ASSERT_TRUE(SetVersionString(root, u"CompanyName", u"Example"));
  std::string written;
  ASSERT_TRUE(SerializeVersionInfo(root, written));
  ASSERT_TRUE(ParseVersionInfo(written, again));
  // Down from the root: StringFileInfo, its table, its first string.
  EXPECT_EQ(again.children[0].children[0].children[0].type, 1);
  std::u16string value;
  ASSERT_TRUE(VersionString(again, u"CompanyName", value));
  EXPECT_EQ(value, u"Example");
}

// A table that names a key twice: readers take the first, the stamp sets both.
TEST(VersionInfoTest, SetsAKeyEveryTimeATableHasIt) {
  std::string first = Block(5, 1, u"CompanyName", Utf16(u"ACME"), {});
  std::string second = Block(6, 1, u"CompanyName", Utf16(u"Other"), {});
  std::string table = Block(0, 1, u"040904B0", "", {first, second});
  std::string strings = Block(0, 1, u"StringFileInfo", "", {table});
  VersionBlock root;
  ASSERT_TRUE(ParseVersionInfo(Block(52, 0, u"VS_VERSION_INFO", Fixed(), {strings}), root));
  ASSERT_TRUE(SetVersionString(root, u"CompanyName", u"Example"));
  const auto& set = root.children[0].children[0].children;
  // Still two: the key was there, so no third block was added.
  ASSERT_EQ(set.size(), 2u);
  for (const VersionBlock& block : set) EXPECT_EQ(block.value, Utf16(u"Example"));
}

// What no 16-bit length can say is refused, never wrapped.
TEST(VersionInfoTest, RefusesToWriteABlockPast64KiB) {
  VersionBlock root;
  ASSERT_TRUE(ParseVersionInfo(Resource(), root));
  // 16,300 units and the closing zero are 32,602 bytes, about half of what one block can hold.
  ASSERT_TRUE(SetVersionString(root, u"CompanyName", std::u16string(16300, u'c')));
  std::string written;
  EXPECT_TRUE(SerializeVersionInfo(root, written)) << "32,600 bytes still fit";
  // Each string fits by itself; it is the table around both that grows past 65,535 bytes.
  ASSERT_TRUE(SetVersionString(root, u"ProductName", std::u16string(16300, u'p')));
  EXPECT_FALSE(SerializeVersionInfo(root, written)) << "65,864 bytes do not";
  // 40,001 units still fit a 16-bit value length, but their 80,002 bytes do not fit the block's
  // length.
  ASSERT_TRUE(SetVersionString(root, u"ProductName", std::u16string(40000, u'p')));
  EXPECT_FALSE(SerializeVersionInfo(root, written)) << "nor one string of 80,000";
}

// A text value longer than its block is read as far as the block goes, and
// the tree says it was not read whole.
TEST(VersionInfoTest, KnowsAValueItHadToCutShort) {
  std::string company = Block(200, 1, u"CompanyName", Utf16(u"ACME"), {});
  std::string table = Block(0, 1, u"040904B0", "", {company});
  std::string strings = Block(0, 1, u"StringFileInfo", "", {table});
  VersionBlock root;
  ASSERT_TRUE(ParseVersionInfo(Block(52, 0, u"VS_VERSION_INFO", Fixed(), {strings}), root));
  EXPECT_FALSE(IsReadWhole(root));
}

TEST(VersionInfoTest, RefusesWhatIsNoVersionInformation) {
  VersionBlock root;
  EXPECT_FALSE(ParseVersionInfo("", root));
  // The root's stated length is that of the whole resource, so 40 bytes cannot hold it.
  EXPECT_FALSE(ParseVersionInfo(Resource().substr(0, 40), root));
  // A well-formed block, refused for its key alone.
  EXPECT_FALSE(ParseVersionInfo(Block(0, 0, u"SOMETHING_ELSE", "", {}), root));
  std::string too_long = Resource();
  // Everything inside is intact; only the root claims 8 bytes more than there are.
  too_long.replace(0, 2, Le16(static_cast<uint16_t>(too_long.size() + 8)));
  EXPECT_FALSE(ParseVersionInfo(too_long, root));
  // Bytes, unlike text, are never counted loosely: a binary value longer than
  // its block is no value at all.
  std::string var = Block(400, 0, u"Translation", std::string("\x09\x04\xB0\x04", 4), {});
  std::string vars = Block(0, 1, u"VarFileInfo", "", {var});
  EXPECT_FALSE(ParseVersionInfo(Block(52, 0, u"VS_VERSION_INFO", Fixed(), {vars}), root));
  // Deeper than any version information nests: refused, not followed down.
  std::string deep = Block(0, 1, u"x", "", {});
  // Nine wrappers around the innermost block make ten levels under the root, and the parser stops
  // below the eighth.
  for (int depth = 0; depth < 9; ++depth) deep = Block(0, 1, u"x", "", {deep});
  EXPECT_FALSE(ParseVersionInfo(Block(52, 0, u"VS_VERSION_INFO", Fixed(), {deep}), root));
  // The same kind of block one level down is accepted, so the refusal above is due to the depth
  // and not to the unknown key.
  EXPECT_TRUE(ParseVersionInfo(
      Block(52, 0, u"VS_VERSION_INFO", Fixed(), {Block(0, 1, u"x", "", {})}), root));
}

// `numbers` is compared only where `valid` is true, so the refused cases leave it empty.
struct NumbersCase {
  std::string text;
  bool valid;
  uint16_t numbers[4];
};

class ParseVersionNumbersTest : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(ParseVersionNumbersTest, ReadsOneToFourNumbers) {
  // Starts from nines, so that "7" passes only if the three missing numbers are really set to 0.
  uint16_t numbers[4] = {9, 9, 9, 9};
  ASSERT_EQ(ParseVersionNumbers(GetParam().text, numbers), GetParam().valid);
  if (!GetParam().valid) return;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers[i], GetParam().numbers[i]) << i;
}

// The cases sit on both sides of each limit: 65535 and 65536, four numbers and five, "00001" with
// five digits and "000001" with six, which is refused although its value is 1. The last one has a
// small value too, but far too many digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseVersionNumbersTest,
    ::testing::Values(NumbersCase{"1.2.3.4", true, {1, 2, 3, 4}},
                      NumbersCase{"7", true, {7, 0, 0, 0}},
                      NumbersCase{"1.65535", true, {1, 65535, 0, 0}},
                      NumbersCase{"1.65536", false, {}}, NumbersCase{"1.2.3.4.5", false, {}},
                      NumbersCase{"", false, {}}, NumbersCase{"1..2", false, {}},
                      NumbersCase{"1.2.", false, {}}, NumbersCase{"v1", false, {}},
                      NumbersCase{"1.-2", false, {}}, NumbersCase{"00001.2", true, {1, 2, 0, 0}},
                      NumbersCase{"000001.2", false, {}},
                      NumbersCase{"1.00000000000000000002", false, {}}));

}  // namespace

namespace {

// The fixed part's numbers, as --show and the kit's fields read them: each
// in its place (1.2.3.4 is stored as 2, 1, 4, 3).
TEST(VersionInfoTest, ReadsTheFixedNumbersInTheirOrder) {
  VersionBlock root;
  ASSERT_TRUE(ParseVersionInfo(Resource(), root));
  uint16_t file[4], product[4];
  ASSERT_TRUE(FixedVersions(root, file, product));
  EXPECT_EQ(std::vector<uint16_t>(file, file + 4), (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint16_t>(product, product + 4), (std::vector<uint16_t>{1, 2, 3, 4}));
}

// A string table's name gives its language in hexadecimal, in capitals or not.
TEST(VersionInfoTest, ReadsTheLanguageOfATableInAnyLetterCase) {
  for (const std::u16string& key : {std::u16string(u"040C04B0"), std::u16string(u"040c04b0")}) {
    std::string table = Block(0, 1, key, "", {});
    std::string strings = Block(0, 1, u"StringFileInfo", "", {table});
    VersionBlock root;
    ASSERT_TRUE(ParseVersionInfo(Block(52, 0, u"VS_VERSION_INFO", Fixed(), {strings}), root));
    uint16_t language = 0;
    ASSERT_TRUE(VersionLanguage(root, language));
    EXPECT_EQ(language, 0x040C);
  }
}

}  // namespace
