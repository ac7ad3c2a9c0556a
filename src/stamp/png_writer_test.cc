// The PNG writer's own deflate, read back by zlib; and its PNG, chunk by
// chunk, unfiltered again to the pixels it was given.
#include "png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

std::string Inflated(const std::string& stream, size_t size) {
  std::string out(size, '\0');
  uLongf length = static_cast<uLongf>(size);
  int result =
      uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
  EXPECT_EQ(result, Z_OK);
  out.resize(length);
  return out;
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(PngWriterTest, DeflatedDataInflatesToItself) {
  std::mt19937 random(7);
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string repeats;
  while (repeats.size() < 300000) repeats += "abcabcabd" + std::to_string(repeats.size() % 977);
  const std::string cases[] = {"",
                               "a",
                               "aaaa",
                               std::string(70000, '\0'),
                               noise,
                               repeats,
                               noise.substr(0, 40000) + noise.substr(0, 40000)};
  for (const std::string& data : cases) {
    SCOPED_TRACE(data.size());
    std::string compressed = ZlibCompressed(data);
    EXPECT_EQ(Inflated(compressed, data.size() + 1), data);
  }
  // Repeats are found: what repeats is much smaller compressed.
  EXPECT_LT(ZlibCompressed(std::string(70000, '\0')).size(), 1000u);
  EXPECT_LT(ZlibCompressed(repeats).size(), repeats.size() / 5);
}

TEST(PngWriterTest, CrcIsTheKnownOne) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("6789", Crc32("12345")), Crc32("123456789"));
}

TEST(PngWriterTest, APngHoldsThePixelsGiven) {
  Pixels picture;
  picture.width = 37;
  picture.height = 5;
  std::mt19937 random(3);
  for (uint32_t i = 0; i < picture.width * picture.height * 4; ++i) {
    picture.bgra.push_back(static_cast<uint8_t>(i % 4 == 3 ? (i * 13) : random()));
  }
  std::string png = PngOfPixels(picture);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  size_t at = 8;
  std::string idat;
  std::vector<std::string> types;
  while (at + 12 <= png.size()) {
    uint32_t length = BigEndian(png, at);
    std::string typed = png.substr(at + 4, 4 + length);
    EXPECT_EQ(BigEndian(png, at + 8 + length), Crc32(typed));
    types.push_back(typed.substr(0, 4));
    if (types.back() == "IHDR") {
      EXPECT_EQ(BigEndian(typed, 4), 37u);
      EXPECT_EQ(BigEndian(typed, 8), 5u);
      EXPECT_EQ(typed.substr(12), std::string("\x08\x06\x00\x00\x00", 5));
    }
    if (types.back() == "IDAT") idat += typed.substr(4);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Unfiltered, row by row, as a reader does.
  size_t stride = 37 * 4;
  std::string rows = Inflated(idat, 5 * (stride + 1));
  ASSERT_EQ(rows.size(), 5 * (stride + 1));
  std::vector<uint8_t> above(stride, 0), row(stride);
  for (uint32_t y = 0; y < 5; ++y) {
    int filter = rows[y * (stride + 1)];
    for (size_t x = 0; x < stride; ++x) {
      int left = x >= 4 ? row[x - 4] : 0, up = above[x], up_left = x >= 4 ? above[x - 4] : 0;
      int p = left + up - up_left, pa = std::abs(p - left), pb = std::abs(p - up),
          pc = std::abs(p - up_left);
      int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left;
      int predicted = filter == 1   ? left
                      : filter == 2 ? up
                      : filter == 3 ? (left + up) / 2
                      : filter == 4 ? paeth
                                    : 0;
      row[x] = static_cast<uint8_t>(static_cast<unsigned char>(rows[y * (stride + 1) + 1 + x]) +
                                    predicted);
    }
    for (size_t x = 0; x < stride; x += 4) {
      const uint8_t* given = picture.bgra.data() + y * stride + x;
      ASSERT_EQ(row[x], given[2]);
      ASSERT_EQ(row[x + 1], given[1]);
      ASSERT_EQ(row[x + 2], given[0]);
      ASSERT_EQ(row[x + 3], given[3]);
    }
    above = row;
  }
}

}  // namespace
