#include "icon_file.h"

#include <gtest/gtest.h>

namespace {

std::string Le(uint32_t v, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  return out;
}

std::string Bitmap() { return Le(40, 4) + std::string(60, 'b'); }
std::string Png() { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, 'p'); }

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
};

void PrintTo(const BadIconCase& c, std::ostream* out) { *out << c.name; }

class BadIconTest : public ::testing::TestWithParam<BadIconCase> {};

TEST_P(BadIconTest, IsRefusedWithAReason) {
  std::vector<IconImage> images;
  std::string error;
  EXPECT_FALSE(ParseIconFile(GetParam().file, images, error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadIconTest,
    ::testing::Values(BadIconCase{"empty", ""},
                      BadIconCase{"a cursor", Le(0, 2) + Le(2, 2) + Le(1, 2)},
                      BadIconCase{"no images", Le(0, 2) + Le(1, 2) + Le(0, 2)},
                      BadIconCase{"cut in its list", Icon({Bitmap()}).substr(0, 12)},
                      BadIconCase{"cut in its image", Icon({Bitmap()}).substr(0, 30)},
                      BadIconCase{"no bitmap, no PNG", Icon({std::string(50, 'x')})},
                      BadIconCase{"a PNG signature cut short", Icon({Png().substr(0, 6)})}));

}  // namespace
