#include "icon_file.h"

#include <utility>

#include "little_endian.h"

namespace {

// Checks no bounds: the callers test the length first. PNG stores numbers highest byte first, so
// the bytes 00 00 01 00 give 256.
uint32_t ReadBigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kMostImages = 64;  // more sizes than Windows ever picks from
constexpr uint32_t kLargestSide = 256;
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// What a PNG image's header (IHDR) says, checked against its entry's sizes;
// empty when it is whole and agrees.
std::string PngProblem(const std::string& png, uint32_t width, uint32_t height) {
  // 33 bytes: the signature (8), the first chunk's length and type (8), its 13 bytes of data and
  // its checksum (4). The length test must come first, as the reads after it check no bounds.
  if (png.size() < 8 + 8 + 13 + 4 || ReadBigEndian(png, 8) != 13 ||
      png.compare(12, 4, "IHDR") != 0) {
    return "its PNG has no whole header (IHDR)";
  }
  uint32_t png_width = ReadBigEndian(png, 16), png_height = ReadBigEndian(png, 20);
  unsigned depth = static_cast<unsigned char>(png[24]),
           colour = static_cast<unsigned char>(png[25]);
  if (png_width != width || png_height != height) {
    return "its PNG is " + std::to_string(png_width) + "x" + std::to_string(png_height) +
           ", not the " + std::to_string(width) + "x" + std::to_string(height) + " its entry says";
  }
  bool known_depth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  bool known_colour = colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
  if (!known_depth || !known_colour) return "its PNG's colours are of no kind PNG knows";
  return "";
}

// What a bitmap image's header (BITMAPINFOHEADER) says, checked against its
// entry's sizes and the bytes there are: the pixels and the mask, twice the
// height, fit. Empty when it is whole and agrees.
std::string BitmapProblem(const std::string& image, uint32_t width, uint32_t height) {
  LittleEndianBytes in(image);
  uint32_t header = in.U32(0);
  int32_t bitmap_width = static_cast<int32_t>(in.U32(4));
  int32_t bitmap_height = static_cast<int32_t>(in.U32(8));
  uint32_t planes = in.U16(12), bits = in.U16(14), colours_used = in.U32(32);
  if (header < 40 || header > image.size()) return "its bitmap's header is cut short";
  // The bitmap's height counts the mask's rows too: an entry of 32x32 needs 64 here. A negative
  // height, which marks rows stored from the top down, never matches.
  if (bitmap_width != static_cast<int32_t>(width) ||
      bitmap_height != 2 * static_cast<int32_t>(height)) {
    return "its bitmap is " + std::to_string(bitmap_width) + " wide and " +
           std::to_string(bitmap_height) + " high, not the " + std::to_string(width) + "x" +
           std::to_string(height) + " its entry says (with its mask, twice as high)";
  }
  if (planes != 1 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    return "its bitmap's colours are of no kind an icon has";
  }
  // A palette takes 4 bytes a colour, and a count of 0 means as many as the bits allow: 8 bits
  // give 256 colours, 1024 bytes. The sum is done in 64 bits, so a huge count in the header cannot
  // wrap round to a small need.
  uint64_t palette = bits <= 8 ? 4ull * (colours_used != 0 ? colours_used : 1u << bits) : 0;
  // Rows are padded to a multiple of 4 bytes: 17 pixels of 1 bit take 4 bytes, 33 take 8. With its
  // mask, a 32x32 image of 8 bits needs 40 + 1024 + (32 + 4) * 32 = 2216 bytes.
  uint64_t row = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  uint64_t mask_row = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  // A 32-bit image's mask is left out by some icon makers, and Windows
  // manages without it: its alpha says the same.
  uint64_t needed = header + palette + (row + (bits == 32 ? 0 : mask_row)) * height;
  if (needed > image.size()) {
    return "its bitmap needs " + std::to_string(needed) + " bytes, and has " +
           std::to_string(image.size());
  }
  return "";
}

}  // namespace

// Stops at the first bad image, and `images` may then hold the ones before it, so callers must go
// by the result.
bool ParseIconFile(const std::string& file, std::vector<IconImage>& images, std::string& error) {
  images.clear();
  LittleEndianBytes in(file);
  if (file.size() < kHeaderSize || in.U16(0) != 0 || in.U16(2) != 1) {
    error = "it does not begin as an .ico file does";
    return false;
  }
  size_t count = in.U16(4);
  if (count == 0) {
    error = "it holds no image";
    return false;
  }
  if (count > kMostImages) {
    error = "it holds " + std::to_string(count) + " images, more than the " +
            std::to_string(kMostImages) + " any icon needs";
    return false;
  }
  if (file.size() < kHeaderSize + count * kEntrySize) {
    error = "it ends inside its list of images";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    size_t at = kHeaderSize + i * kEntrySize;
    uint32_t size = in.U32(at + 8);
    uint32_t offset = in.U32(at + 12);
    // The offset is tested first so that the subtraction cannot wrap; adding offset and size in 32
    // bits could. In a file of 100 bytes, offset 90 leaves room for 10.
    if (size == 0 || offset > file.size() || size > file.size() - offset) {
      error = "image " + std::to_string(i + 1) + " lies outside the file";
      return false;
    }
    // The entry's last 4 bytes, the file offset, are dropped: in a group resource an id stands in
    // their place.
    IconImage image{file.substr(at, 12), file.substr(offset, size)};
    // The entry's sizes: 0 stands for 256.
    uint32_t width = in.Number(at, 1), height = in.Number(at + 1, 1);
    width = width == 0 ? kLargestSide : width;
    height = height == 0 ? kLargestSide : height;
    // An image shorter than 8 bytes compares unequal, as compare() takes only the bytes there are.
    bool png = image.bytes.compare(0, 8, kPngSignature, 8) == 0;
    uint32_t bitmap_header = LittleEndianBytes(image.bytes).U32(0);
    bool bitmap = image.bytes.size() >= 40 && bitmap_header >= 40 && bitmap_header <= 124;
    std::string problem = png      ? PngProblem(image.bytes, width, height)
                          : bitmap ? BitmapProblem(image.bytes, width, height)
                                   : "it is neither a bitmap nor a PNG";
    if (!problem.empty()) {
      error = "image " + std::to_string(i + 1) + ": " + problem;
      return false;
    }
    images.push_back(std::move(image));
  }
  return true;
}

bool IsPngFile(const std::string& file) {
  return file.size() >= 8 && file.compare(0, 8, kPngSignature, 8) == 0;
}

// The result is 6 bytes and 14 for each image: two images make 34. Ids are written in 2 bytes, so
// `first_id` must leave room for all the images below 65536.
std::string GroupIconResource(const std::vector<IconImage>& images, uint16_t first_id) {
  std::string group;
  AppendLittleEndian(group, 0, 2);
  AppendLittleEndian(group, 1, 2);
  AppendLittleEndian(group, static_cast<uint32_t>(images.size()), 2);
  for (size_t i = 0; i < images.size(); ++i) {
    group += images[i].entry;  // width, height, colours, reserved, planes, bits, byte count
    AppendLittleEndian(group, static_cast<uint32_t>(first_id + i), 2);
  }
  return group;
}
