#include "line_rules.h"

#include <gtest/gtest.h>

namespace {

// A line whose first byte is `first`, `length` bytes long so far.
LineShape LongLine(unsigned char first, LinePosition length) {
  LineShape shape;
  shape.length = shape.trimmed_length = length;
  shape.first = first;
  shape.last = 'x';
  return shape;
}

TEST(AddLineByteTest, PositionsStopAtTheLastOne) {
  LineShape shape = LongLine('[', kLastLinePosition - 1);
  ASSERT_TRUE(AddLineByte(shape, ']'));
  EXPECT_EQ(shape.length, kLastLinePosition);
  EXPECT_TRUE(IsSectionHeader(shape));
  // Further bytes still decide what the line is, though they are no longer counted.
  ASSERT_TRUE(AddLineByte(shape, 'y'));
  EXPECT_EQ(shape.length, kLastLinePosition);
  EXPECT_EQ(shape.trimmed_length, kLastLinePosition);
  EXPECT_FALSE(IsSectionHeader(shape));
  ASSERT_TRUE(AddLineByte(shape, ']'));
  EXPECT_TRUE(IsSectionHeader(shape));
  // A name that long is no name a lookup looks for.
  EXPECT_GT(HeaderNameLength(shape), kLastLinePosition / 2);
}

TEST(AddLineByteTest, AnEqualsSignPastTheLastPositionMakesAnEntryWithAnEndlessKey) {
  LineShape shape = LongLine('k', kLastLinePosition);
  ASSERT_TRUE(AddLineByte(shape, '='));
  EXPECT_TRUE(IsEntry(shape));
  EXPECT_EQ(KeyLength(shape), kLastLinePosition - 1);
}

}  // namespace
