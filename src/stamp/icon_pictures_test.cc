#include "icon_pictures.h"

#include <gtest/gtest.h>

namespace {

Pixels Filled(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  for (uint32_t i = 0; i < width * height; ++i) pixels.bgra.insert(pixels.bgra.end(), {b, g, r, a});
  return pixels;
}

const uint8_t* At(const Pixels& pixels, uint32_t x, uint32_t y) {
  return pixels.bgra.data() + (static_cast<size_t>(y) * pixels.width + x) * 4;
}

// A wide picture fills the square's width, centred, the rest transparent.
TEST(FittedSquareTest, KeepsTheProportionsCentredOnTransparency) {
  Pixels square = FittedSquare(Filled(200, 100, 10, 20, 30, 255), 16);
  ASSERT_EQ(square.width, 16u);
  ASSERT_EQ(square.bgra.size(), 16u * 16 * 4);
  EXPECT_EQ(At(square, 0, 3)[3], 0);    // above the picture
  EXPECT_EQ(At(square, 0, 4)[3], 255);  // its first row
  EXPECT_EQ(At(square, 15, 11)[3], 255);
  EXPECT_EQ(At(square, 15, 12)[3], 0);  // below it
  EXPECT_EQ(std::vector<uint8_t>(At(square, 7, 7), At(square, 7, 7) + 4),
            (std::vector<uint8_t>{10, 20, 30, 255}));
}

// A tall picture fills the square's height, centred across; one thinner
// than a pixel of the square keeps one.
TEST(FittedSquareTest, ATallPictureIsCentredAcross) {
  Pixels square = FittedSquare(Filled(100, 200, 10, 20, 30, 255), 16);
  for (uint32_t y : {0u, 15u}) {
    EXPECT_EQ(At(square, 3, y)[3], 0) << y;
    EXPECT_EQ(At(square, 4, y)[3], 255) << y;
    EXPECT_EQ(At(square, 11, y)[3], 255) << y;
    EXPECT_EQ(At(square, 12, y)[3], 0) << y;
  }
  Pixels thin = FittedSquare(Filled(1000, 1, 10, 20, 30, 255), 16);
  EXPECT_EQ(At(thin, 0, 7)[3], 255);
  EXPECT_EQ(At(thin, 0, 6)[3], 0);
  EXPECT_EQ(At(thin, 0, 8)[3], 0);
}

// Each new pixel is the average of those it covers, weighted by their alpha:
// a transparent pixel lends no colour, only its transparency.
TEST(FittedSquareTest, AveragesByAlpha) {
  Pixels picture = Filled(2, 2, 0, 0, 0, 0);
  uint8_t blue[] = {255, 0, 0, 255};
  std::copy(blue, blue + 4, picture.bgra.begin());  // one pixel of four
  Pixels one = FittedSquare(picture, 1);
  EXPECT_EQ(std::vector<uint8_t>(one.bgra.begin(), one.bgra.end()),
            (std::vector<uint8_t>{255, 0, 0, 64}));
  // A picture smaller than the square is scaled up, each pixel as it was.
  Pixels big = FittedSquare(Filled(1, 1, 1, 2, 3, 255), 48);
  EXPECT_EQ(std::vector<uint8_t>(At(big, 47, 47), At(big, 47, 47) + 4),
            (std::vector<uint8_t>{1, 2, 3, 255}));
  // Halves averaged: black and white make grey.
  Pixels halves = Filled(4, 4, 0, 0, 0, 255);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 2; x < 4; ++x) {
      std::fill_n(halves.bgra.begin() + (y * 4 + x) * 4, 3, 255);
    }
  }
  Pixels two = FittedSquare(halves, 2);
  EXPECT_EQ(At(two, 0, 0)[0], 0);
  EXPECT_EQ(At(two, 1, 0)[0], 255);
  EXPECT_EQ(FittedSquare(halves, 1).bgra[0], 128);
}

// As an .ico holds a 32-bit image: its header, twice the height, the rows
// from the bottom up, then a mask of nothing; an .ico of it reads back.
TEST(BitmapIconImageTest, IsWhatAnIcoHolds) {
  Pixels square = FittedSquare(Filled(3, 3, 1, 2, 3, 255), 16);
  square.bgra[0] = 9;  // the top left pixel's blue
  IconImage image = BitmapIconImage(square);
  ASSERT_EQ(image.bytes.size(), 40u + 16 * 16 * 4 + 16 * 4);
  EXPECT_EQ(image.bytes[8], 32);                // the height, twice
  EXPECT_EQ(image.bytes[14], 32);               // bits a pixel
  EXPECT_EQ(image.bytes[40 + 15 * 16 * 4], 9);  // the top row last
  EXPECT_EQ(image.entry.substr(0, 2), std::string("\x10\x10", 2));
  // The size of the image's bits, the mask's rows of 32 bits each among them.
  EXPECT_EQ(image.bytes.substr(20, 4), std::string("\x40\x04\0\0", 4));  // 16*16*4 + 16*4
  std::string ico =
      std::string("\0\0\1\0\1\0", 6) + image.entry + std::string("\x16\0\0\0", 4) + image.bytes;
  std::vector<IconImage> read;
  std::string why;
  ASSERT_TRUE(ParseIconFile(ico, read, why)) << why;
  EXPECT_EQ(read[0].bytes, image.bytes);
  EXPECT_EQ(BitmapIconImage(FittedSquare(square, 256)).entry.substr(0, 2), std::string("\0\0", 2));
}

// A PNG image of 256 pixels is named 0 by 0 in its entry, as .ico files
// name that size, with its size in bytes.
TEST(PngIconImageTest, IsWhatAnIcoHolds) {
  std::string png = "\x89PNG\r\n\x1a\n" + std::string(300, 'x');
  IconImage image = PngIconImage(png, 256);
  EXPECT_EQ(image.entry.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(image.entry.substr(8, 4), std::string("\x34\x01\0\0", 4));  // 308
  EXPECT_EQ(image.bytes, png);
  EXPECT_EQ(PngIconImage(png, 48).entry.substr(0, 2), std::string("\x30\x30", 2));
}

// A JPEG's EXIF orientation, read within the bytes there are.
TEST(ExifOrientationTest, IsReadFromTheFirstDirectory) {
  // A JPEG of one EXIF segment: its TIFF header and one entry, tag 0x0112.
  auto jpeg = [](bool big, unsigned type, unsigned orientation) {
    auto two = [big](unsigned n) {
      return big ? std::string{static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)}
                 : std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    };
    std::string tiff = big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    tiff += big ? std::string("\0\0\0\x08", 4) : std::string("\x08\0\0\0", 4);
    tiff += two(1) + two(0x0112) + two(type) +
            (big ? std::string("\0\0\0\x01", 4) : std::string("\x01\0\0\0", 4)) + two(orientation) +
            two(0) + std::string(4, '\0');
    std::string segment = std::string("Exif\0\0", 6) + tiff;
    size_t length = segment.size() + 2;
    return std::string("\xFF\xD8\xFF\xE1", 4) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + segment + std::string("\xFF\xDA", 2);
  };
  EXPECT_EQ(ExifOrientationOf(jpeg(false, 3, 6)), 6u);
  EXPECT_EQ(ExifOrientationOf(jpeg(true, 3, 8)), 8u);
  EXPECT_EQ(ExifOrientationOf(jpeg(false, 4, 6)), 1u);  // not a SHORT
  EXPECT_EQ(ExifOrientationOf(jpeg(false, 3, 9)), 1u);  // no orientation
  std::string cut = jpeg(false, 3, 6);
  EXPECT_EQ(ExifOrientationOf(cut.substr(0, cut.size() - 12)), 1u);  // its length past the end
  EXPECT_EQ(ExifOrientationOf(std::string("\xFF\xD8\xFF\xDA", 4)), 1u);
  EXPECT_EQ(ExifOrientationOf("BM6"), 1u);
  EXPECT_EQ(ExifOrientationOf(""), 1u);
}

// Each orientation turns the stored pixels as the camera meant them seen:
// here where the stored top left pixel of a picture of 3 by 2 stands.
TEST(UprightTest, TurnsAsEachOrientationSays) {
  Pixels stored = Filled(3, 2, 0, 0, 0, 255);
  stored.bgra[0] = 9;  // the top left pixel's blue
  const struct {
    unsigned orientation;
    uint32_t width, x, y;
  } kCases[] = {{1, 3, 0, 0}, {2, 3, 2, 0}, {3, 3, 2, 1}, {4, 3, 0, 1},
                {5, 2, 0, 0}, {6, 2, 1, 0}, {7, 2, 1, 2}, {8, 2, 0, 2}};
  for (const auto& c : kCases) {
    Pixels upright = Upright(stored, c.orientation);
    EXPECT_EQ(upright.width, c.width) << c.orientation;
    EXPECT_EQ(upright.width * upright.height, 6u) << c.orientation;
    EXPECT_EQ(At(upright, c.x, c.y)[0], 9) << c.orientation;
  }
}

// What a file is, by its first bytes alone.
TEST(PictureKindTest, TellsTheKindsWindowsReads) {
  EXPECT_EQ(PictureKindOf(std::string("\x89PNG\r\n\x1a\n\0", 9)), "a PNG");
  EXPECT_EQ(PictureKindOf("\xFF\xD8\xFF\xE0"), "a JPEG");
  EXPECT_EQ(PictureKindOf("BM6"), "a BMP");
  EXPECT_EQ(PictureKindOf("GIF89a"), "a GIF");
  EXPECT_EQ(PictureKindOf(std::string("II*\0", 4)), "a TIFF");
  EXPECT_EQ(PictureKindOf(std::string("MM\0*", 4)), "a TIFF");
  EXPECT_EQ(PictureKindOf(std::string("\0\0\1\0\1\0", 6)), "an .ico");
  EXPECT_EQ(PictureKindOf(std::string("\0\0\2\0", 4)), "");  // a cursor
  EXPECT_EQ(PictureKindOf("\x89PN"), "");
  EXPECT_EQ(PictureKindOf(""), "");
}

}  // namespace
