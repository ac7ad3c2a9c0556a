/*
 * Checks the byte string's rules through its public methods, converting to and from std::string to
 * compare contents that may hold NULs. The plain tests cover contents, equality, copying, growth
 * and positions. The fixture tests then make the host's allocations fail and expect the exit code
 * and the message box of running out of memory.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <utility>

#include "test_folder.h"

namespace {

TEST(TextTest, HoldsEveryByteIncludingNul) {
  std::string bytes("a\0b\xff\x1a", 5);
  Text text = ToText(bytes);
  EXPECT_EQ(text.Length(), 5u);
  EXPECT_EQ(ToString(text), bytes);
  EXPECT_EQ(text.At(2), 0u);
  EXPECT_EQ(text.At(4), 0xFFu);
  EXPECT_EQ(text.Bytes()[5], '\0') << "the bytes are followed by a NUL for the platform";
}

TEST(TextTest, EmptyTextIsAnEmptyStringNeverNull) {
  Text empty;
  ASSERT_NE(empty.Bytes(), nullptr);
  EXPECT_STREQ(empty.Bytes(), "");
  Text emptied("abc");
  emptied.Clear();
  ASSERT_NE(emptied.Bytes(), nullptr);
  EXPECT_STREQ(emptied.Bytes(), "");
}

TEST(TextTest, EqualMeansSameLengthAndSameBytes) {
  EXPECT_EQ(Text("abc"), Text("abc"));
  EXPECT_NE(Text("abc"), Text("ABC"));
  EXPECT_NE(Text("abc"), ToText(std::string("abc\0", 4)));
  // These differ only after a NUL, where a C string comparison would already have stopped.
  EXPECT_NE(ToText(std::string("a\0b", 3)), ToText(std::string("a\0c", 3)));
  EXPECT_EQ(Text(), Text(""));
}

TEST(TextTest, CopiesAndMovesAreIndependent) {
  Text original("folder\\");
  Text copy(original);
  copy.Append(Text("file"));
  EXPECT_EQ(ToString(original), "folder\\");
  EXPECT_EQ(ToString(copy), "folder\\file");

  Text moved(std::move(copy));
  EXPECT_EQ(ToString(moved), "folder\\file");
  Text assigned;
  assigned = moved;
  assigned.AppendByte('!');
  EXPECT_EQ(ToString(moved), "folder\\file");
  EXPECT_EQ(ToString(assigned), "folder\\file!");
  // Going through a reference assigns the text to itself; without the check for that, copy
  // assignment would cut its own source to nothing.
  const Text& same = assigned;
  assigned = same;
  EXPECT_EQ(ToString(assigned), "folder\\file!");
}

// An empty text assigned over another leaves it empty to the platform too:
// its bytes are a C string that ends where its length does.
TEST(TextTest, AssigningAnEmptyTextEmptiesTheBytes) {
  Text a("old");
  const Text empty;
  a = empty;
  EXPECT_EQ(a.Length(), 0u);
  EXPECT_STREQ(a.Bytes(), "");
  Text b("longer text");
  // A temporary is moved in, so the longer text's block is freed and not reused.
  b = Text("ab");
  EXPECT_STREQ(b.Bytes(), "ab");
}

TEST(TextTest, GrowsByteByByteToAnyLength) {
  Text text;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    // Since 7 is odd, the low byte of i * 7 runs through all 256 values, NUL included, in each 256
    // steps.
    char byte = static_cast<char>(i * 7);
    text.AppendByte(byte);
    expected.push_back(byte);
  }
  EXPECT_EQ(ToString(text), expected);
  text.Truncate(3);
  EXPECT_EQ(ToString(text), expected.substr(0, 3));
  text.Truncate(10);
  EXPECT_EQ(text.Length(), 3u);
}

TEST(TextTest, PiecesCountPositionsFromOne) {
  Text s("setup.exe /q /x");
  EXPECT_EQ(PositionOfByte(s, ' '), 10u);
  EXPECT_EQ(PositionOfByte(s, 's'), 1u);
  EXPECT_EQ(PositionOfByte(s, '#'), 0u);
  EXPECT_EQ(PositionOfByte(Text(), ' '), 0u);
  EXPECT_EQ(ToString(LeadingBytes(s, 9)), "setup.exe");
  EXPECT_EQ(ToString(LeadingBytes(s, 99)), "setup.exe /q /x");
  EXPECT_EQ(ToString(LeadingBytes(s, 0)), "");
  EXPECT_EQ(ToString(BytesAfter(s, 10)), "/q /x");
  // The text is 15 bytes long, so nothing follows position 15.
  EXPECT_EQ(ToString(BytesAfter(s, 15)), "");
  EXPECT_EQ(ToString(BytesAfter(s, 0)), "setup.exe /q /x");
  EXPECT_EQ(ToString(Text("E:\\") + Text("setup.exe")), "E:\\setup.exe");
}

using TextMemoryTest = HostPlatformTest;

TEST_F(TextMemoryTest, ExhaustedMemoryIsRuntimeError203) {
  FailHostAllocations(0);
  EXPECT_EQ(ExitCodeOf([] { Text text("needs memory"); }), 203);
  ASSERT_EQ(HostMessageBoxes().size(), 1u);
  EXPECT_EQ(HostMessageBoxes()[0].text, "Runtime error 203 at 00000004");
}

TEST_F(TextMemoryTest, ExhaustedMemoryWhileGrowingIsRuntimeError203) {
  // Made while memory can still be had: its first block of 16 holds 15 bytes and the NUL, so 14
  // more bytes fit and the fifteenth append has to grow.
  Text text("a");
  FailHostAllocations(0);
  EXPECT_EQ(ExitCodeOf([&] {
              for (int i = 0; i < 1000; ++i) text.AppendByte('x');
            }),
            203);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 203 at 00000004");
}

}  // namespace
