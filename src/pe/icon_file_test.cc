#include "icon_file.h"

#include <gtest/gtest.h>

namespace {

std::string Le(uint32_t v, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  return out;
}

std::string Be(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A whole 32x32 bitmap of 32 bits a pixel: its header claims twice the
// height (the pixels, then the mask), and its bytes hold both.
std::string Bitmap(int32_t width = 32, int32_t height = 64, uint32_t bits = 32) {
  return Le(40, 4) + Le(static_cast<uint32_t>(width), 4) + Le(static_cast<uint32_t>(height), 4) +
         Le(1, 2) + Le(bits, 2) + std::string(24, '\0') + std::string(32 * 32 * 4 + 32 * 4, 'b');
}

// A 32x32 PNG: its signature and header (IHDR), then what a PNG has after.
std::string Png(uint32_t width = 32, uint32_t height = 32) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be(13) + "IHDR" + Be(width) + Be(height) +
         std::string("\x08\x06\0\0\0", 5) + Be(0) + std::string(20, 'p');
}

// An .ico of `images`, each entry pointing at its image.
std::string Icon(const std::vector<std::string>& images) {
  std::string head = Le(0, 2) + Le(1, 2) + Le(static_cast<uint32_t>(images.size()), 2);
  std::string data;
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const std::string& image : images) {
    head += std::string("\x20\x20\0\0\x01\0\x20\0", 8) +
            Le(static_cast<uint32_t>(image.size()), 4) + Le(offset, 4);
    offset += static_cast<uint32_t>(image.size());
    data += image;
  }
  return head + data;
}

TEST(IconFileTest, TakesEveryImageAndListsThemInTheGroup) {
  std::vector<IconImage> images;
  std::string error;
  ASSERT_TRUE(ParseIconFile(Icon({Bitmap(), Png()}), images, error)) << error;
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].bytes, Bitmap());
  EXPECT_EQ(images[1].bytes, Png());
  std::string group = GroupIconResource(images, 1);
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  EXPECT_EQ(group.substr(6, 12), Icon({Bitmap(), Png()}).substr(6, 12));
  EXPECT_EQ(group.substr(6 + 12, 2), Le(1, 2));
  EXPECT_EQ(group.substr(6 + 14 + 12, 2), Le(2, 2));
}

struct BadIconCase {
  std::string name;
  std::string file;
  std::string why = "";  // the start of the reason, when it says what the image is
};

void PrintTo(const BadIconCase& c, std::ostream* out) { *out << c.name; }

class BadIconTest : public ::testing::TestWithParam<BadIconCase> {};

TEST_P(BadIconTest, IsRefusedWithAReason) {
  std::vector<IconImage> images;
  std::string error;
  EXPECT_FALSE(ParseIconFile(GetParam().file, images, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.rfind(GetParam().why, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadIconTest,
    ::testing::Values(BadIconCase{"empty", ""},
                      BadIconCase{"a cursor", Le(0, 2) + Le(2, 2) + Le(1, 2)},
                      BadIconCase{"no images", Le(0, 2) + Le(1, 2) + Le(0, 2)},
                      BadIconCase{"cut in its list", Icon({Bitmap()}).substr(0, 12)},
                      BadIconCase{"cut in its image", Icon({Bitmap()}).substr(0, 30)},
                      BadIconCase{"no bitmap, no PNG", Icon({std::string(50, 'x')})},
                      BadIconCase{"a PNG signature cut short", Icon({Png().substr(0, 6)})},
                      BadIconCase{"a PNG signature and nothing more", Icon({Png().substr(0, 8)})},
                      BadIconCase{"a PNG of another size", Icon({Png(48, 48)})},
                      BadIconCase{"a PNG of another height", Icon({Png(32, 48)})},
                      BadIconCase{"a bitmap claiming 65535x65535", Icon({Bitmap(65535, 131070)})},
                      BadIconCase{"a bitmap without its mask's height", Icon({Bitmap(32, 32)})},
                      BadIconCase{"a bitmap cut short", Icon({Bitmap().substr(0, 2000)})},
                      // Its header alone: a bitmap that lacks its pixels.
                      BadIconCase{"a bitmap's header alone", Icon({Bitmap().substr(0, 40)}),
                                  "image 1: its bitmap needs"},
                      BadIconCase{"39 bytes of a bitmap's header", Icon({Bitmap().substr(0, 39)}),
                                  "image 1: it is neither a bitmap nor a PNG"},
                      BadIconCase{"a bitmap of 7 bits a pixel", Icon({Bitmap(32, 64, 7)})},
                      BadIconCase{"65 images", Icon(std::vector<std::string>(65, Png()))}));

// Some icon makers leave a 32-bit image's mask out; Windows shows it by its
// alpha. An image of fewer bits a pixel needs its mask.
TEST(IconFileTest, TakesA32BitBitmapWithoutItsMask) {
  std::vector<IconImage> images;
  std::string error;
  std::string unmasked = Bitmap().substr(0, 40 + 32 * 32 * 4);
  EXPECT_TRUE(ParseIconFile(Icon({unmasked}), images, error)) << error;
  std::string eight_bits = Bitmap(32, 64, 8).substr(0, 40 + 256 * 4 + 32 * 32);
  EXPECT_FALSE(ParseIconFile(Icon({eight_bits}), images, error));
}

// The images' bytes are taken from the file once each; 64 images, all of one
// image's bytes, are no more than 64 copies of it.
TEST(IconFileTest, TakesAsManyImagesAsAnIconNeeds) {
  std::vector<IconImage> images;
  std::string error;
  EXPECT_TRUE(ParseIconFile(Icon(std::vector<std::string>(64, Png())), images, error)) << error;
  EXPECT_EQ(images.size(), 64u);
}

}  // namespace

namespace {

// A PNG image in an .ico: its header read, each of PNG's depths taken, and
// colours of no kind PNG knows refused.
TEST(PngImageInIconTest, ItsHeaderIsRead) {
  std::string png = Png();
  std::string bad_colours = png;
  bad_colours[25] = 5;  // colour type 5 is none of PNG's
  std::string deep = png;
  deep[24] = 16;  // 16 bits a channel
  std::vector<IconImage> images;
  std::string why;
  EXPECT_FALSE(ParseIconFile(Icon({bad_colours}), images, why));
  EXPECT_NE(why.find("colours are of no kind PNG knows"), std::string::npos) << why;
  EXPECT_FALSE(ParseIconFile(Icon({png.substr(0, 8 + 8 + 13 + 3)}), images, why));
  EXPECT_NE(why.find("no whole header"), std::string::npos) << why;
  EXPECT_TRUE(ParseIconFile(Icon({deep}), images, why)) << why;
}

}  // namespace
