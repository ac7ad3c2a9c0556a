/*
 * Turns pictures into the images of an icon. PictureKindOf and ExifOrientationOf look at a file's
 * raw bytes; the orientation found is the number Upright takes to turn decoded pixels.
 * FittedSquare scales pixels into a transparent square, the shape BitmapIconImage needs to write
 * an uncompressed image, while PngIconImage keeps PNG bytes as they are. Pixels are four bytes
 * each, blue, green, red and alpha, in rows from the top with no padding.
 */
#include "icon_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the lowest byte first, as icon files store numbers: Le(40, 4) gives 28 00 00 00. `size`
// may be at most 4, the bytes `value` has.
std::string Le(uint32_t value, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// Each new pixel of a line of `to` pixels from one of `from`: the old
// pixels it covers, each with how much of it (their weights add up to one).
struct Cover {
  uint32_t first = 0;
  std::vector<float> weights;
};

// Neither count may be 0: `to` divides, and `from - 1` would wrap. From 3 pixels to 2 the step is
// 1.5, so new pixel 0 spans 0 to 1.5 and takes old pixel 0 at 0.667 and old pixel 1 at 0.333.
// Enlarging works too: a span inside one old pixel gives that pixel the whole weight.
std::vector<Cover> CoversOf(uint32_t from, uint32_t to) {
  std::vector<Cover> covers(to);
  double step = static_cast<double>(from) / to;
  for (uint32_t i = 0; i < to; ++i) {
    double start = i * step, end = (i + 1) * step;
    uint32_t first = static_cast<uint32_t>(std::floor(start));
    // An end on a whole number leaves out the pixel that starts there. The minimum keeps the index
    // in range should rounding push the last end just above `from`.
    uint32_t last = std::min<uint32_t>(from - 1, static_cast<uint32_t>(std::ceil(end)) - 1);
    covers[i].first = first;
    for (uint32_t j = first; j <= last; ++j) {
      double overlap = std::min<double>(end, j + 1) - std::max<double>(start, j);
      covers[i].weights.push_back(static_cast<float>(overlap / step));
    }
  }
  return covers;
}

// Premultiplied pixels, four floats each, blue, green, red and alpha.
using Premultiplied = std::vector<float>;

}  // namespace

namespace {

// A number of `bytes` at `at`, of `size` bytes, in the byte order `big`.
uint32_t NumberAt(const std::string& bytes, size_t at, int size, bool big) {
  uint32_t number = 0;
  for (int i = 0; i < size; ++i) {
    // The most significant byte is taken first in either order: 12 01 read as little-endian takes
    // 01, then 12, and gives 0x0112. The caller makes sure that `size` bytes are there.
    uint32_t byte = static_cast<unsigned char>(bytes[at + (big ? i : size - 1 - i)]);
    number = number << 8 | byte;
  }
  return number;
}

// The orientation the TIFF structure `tiff` (EXIF's) holds in its first
// directory; 1 for none.
unsigned OrientationInTiff(const std::string& tiff) {
  if (tiff.size() < 8) return 1;
  // The length is passed because the mark holds a NUL, at which a plain C string would end.
  bool big = tiff.compare(0, 4, "MM\0*", 4) == 0;
  if (!big && tiff.compare(0, 4, "II*\0", 4) != 0) return 1;
  uint32_t directory = NumberAt(tiff, 4, 4, big);
  // The directory's offset counts from the start of `tiff`. Comparing before subtracting keeps the
  // difference from wrapping, and two bytes must remain for the entry count.
  if (directory > tiff.size() || tiff.size() - directory < 2) return 1;
  uint32_t count = NumberAt(tiff, directory, 2, big);
  for (uint32_t i = 0; i < count; ++i) {
    size_t entry = directory + 2 + static_cast<size_t>(i) * 12;
    if (entry + 12 > tiff.size()) return 1;
    // Orientation: tag 0x0112, of type SHORT (3), its value in the entry itself.
    if (NumberAt(tiff, entry, 2, big) != 0x0112) continue;
    if (NumberAt(tiff, entry + 2, 2, big) != 3) return 1;
    // A SHORT fills the first two bytes of the entry's four-byte value field in both byte orders,
    // so two bytes are read, not four.
    uint32_t orientation = NumberAt(tiff, entry + 8, 2, big);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
  }
  return 1;
}

}  // namespace

// Orientation 1, and a number outside 1 to 8, gives an unchanged copy. For 6, a picture 3 wide and
// 2 high becomes 2 wide and 3 high, and its stored top left pixel (0, 0) goes to (1, 0), the top
// right.
Pixels Upright(const Pixels& picture, unsigned orientation) {
  if (orientation < 2 || orientation > 8) return picture;
  bool turned = orientation >= 5;  // a quarter turn: width and height swap
  Pixels upright;
  upright.width = turned ? picture.height : picture.width;
  upright.height = turned ? picture.width : picture.height;
  upright.bgra.resize(picture.bgra.size());
  uint32_t w = picture.width, h = picture.height;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Where the stored pixel (x, y) stands once upright.
      uint32_t to_x = x, to_y = y;
      switch (orientation) {
        case 2:
          to_x = w - 1 - x;
          break;
        case 3:
          to_x = w - 1 - x;
          to_y = h - 1 - y;
          break;
        case 4:
          to_y = h - 1 - y;
          break;
        case 5:
          to_x = y;
          to_y = x;
          break;
        case 6:
          to_x = h - 1 - y;
          to_y = x;
          break;
        case 7:
          to_x = h - 1 - y;
          to_y = w - 1 - x;
          break;
        case 8:
          to_x = y;
          to_y = w - 1 - x;
          break;
      }
      const uint8_t* from = picture.bgra.data() + (static_cast<size_t>(y) * w + x) * 4;
      uint8_t* to = upright.bgra.data() + (static_cast<size_t>(to_y) * upright.width + to_x) * 4;
      std::copy(from, from + 4, to);
    }
  }
  return upright;
}

unsigned ExifOrientationOf(const std::string& file) {
  if (file.compare(0, 2, "\xFF\xD8", 2) != 0) return 1;
  // The segments before the picture's data, each a marker and its length.
  for (size_t at = 2; at + 4 <= file.size();) {
    if (static_cast<unsigned char>(file[at]) != 0xFF) return 1;
    unsigned marker = static_cast<unsigned char>(file[at + 1]);
    if (marker == 0xDA || marker == 0xD9) return 1;  // the picture's data, or its end
    size_t length = NumberAt(file, at + 2, 2, true);
    if (length < 2 || at + 2 + length > file.size()) return 1;
    // Segments marked E1 hold other data too, such as XMP, so one without the Exif mark is stepped
    // over. The minimum of 8 covers the length field and the mark, and keeps `length - 8` below
    // from wrapping.
    if (marker == 0xE1 && length >= 8 && file.compare(at + 4, 6, "Exif\0\0", 6) == 0) {
      // The TIFF structure starts after the marker (2 bytes), the length (2) and the Exif mark
      // (6). The length counts itself but not the marker, so a length of 34 leaves 26 bytes.
      return OrientationInTiff(file.substr(at + 10, length - 8));
    }
    at += 2 + length;
  }
  return 1;
}

// Only the first bytes decide, not the whole file's soundness; an unknown start gives an empty
// string. Lengths are listed because some starts contain NULs.
std::string PictureKindOf(const std::string& file) {
  static const struct {
    const char* start;
    size_t length;
    const char* kind;
  } kKinds[] = {{"\x89PNG\r\n\x1a\n", 8, "a PNG"},
                {"\xFF\xD8\xFF", 3, "a JPEG"},
                {"BM", 2, "a BMP"},
                {"GIF8", 4, "a GIF"},
                {"II*\0", 4, "a TIFF"},
                {"MM\0*", 4, "a TIFF"},
                {"\0\0\1\0", 4, "an .ico"}};
  for (const auto& each : kKinds) {
    if (file.size() >= each.length && file.compare(0, each.length, each.start, each.length) == 0) {
      return each.kind;
    }
  }
  return "";
}

// The longer side fills the square and the shorter keeps its proportion, centred: 200 by 100 into
// 48 gives 48 by 24, with 12 clear rows above and below. Smaller pictures are enlarged.
Pixels FittedSquare(const Pixels& picture, uint32_t side) {
  Pixels square;
  square.width = square.height = side;
  square.bgra.assign(static_cast<size_t>(side) * side * 4, 0);
  if (picture.width == 0 || picture.height == 0 || side == 0) return square;
  double scale = static_cast<double>(side) / std::max(picture.width, picture.height);
  // The lower bound keeps a very thin picture visible: 1000 by 1 into 16 would round to a height
  // of 0.
  uint32_t width =
      std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(picture.width * scale)), 1, side);
  uint32_t height =
      std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(picture.height * scale)), 1, side);
  // Across each row first, then down each column.
  std::vector<Cover> across = CoversOf(picture.width, width);
  std::vector<Cover> down = CoversOf(picture.height, height);
  // Between the passes the picture has its new width but still its old height.
  Premultiplied rows(static_cast<size_t>(width) * picture.height * 4, 0.0f);
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* source = picture.bgra.data() + static_cast<size_t>(y) * picture.width * 4;
    float* row = rows.data() + static_cast<size_t>(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      const Cover& cover = across[x];
      for (size_t k = 0; k < cover.weights.size(); ++k) {
        const uint8_t* pixel = source + (cover.first + k) * 4;
        // Colours are weighted by alpha so that the colour stored in transparent pixels does not
        // tint the edges. Half opaque red and half transparent white sums to red 127.5 and alpha
        // 0.5, which the division below turns back into red 255.
        float alpha = pixel[3] / 255.0f * cover.weights[k];
        for (int c = 0; c < 3; ++c) row[x * 4 + c] += pixel[c] * alpha;
        row[x * 4 + 3] += alpha;
      }
    }
  }
  uint32_t left = (side - width) / 2, top = (side - height) / 2;
  for (uint32_t y = 0; y < height; ++y) {
    const Cover& cover = down[y];
    for (uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < cover.weights.size(); ++k) {
        const float* pixel = rows.data() + ((cover.first + k) * width + x) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * cover.weights[k];
      }
      uint8_t* out = square.bgra.data() + ((static_cast<size_t>(top) + y) * side + left + x) * 4;
      // This also keeps the division by alpha below from dividing by zero.
      if (sum[3] <= 0.0f) continue;  // transparent, as the rest
      for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
      }
      out[3] = static_cast<uint8_t>(std::clamp(std::lround(sum[3] * 255.0f), 0L, 255L));
    }
  }
  return square;
}

// `square` must be as high as it is wide, since only its width is read. The header gives twice the
// height because it counts the mask's rows with the colour rows. For a side of 48, the colours
// take 9216 bytes and the mask 48 rows of 8, so the header's size field holds 9600.
IconImage BitmapIconImage(const Pixels& square) {
  uint32_t side = square.width;
  // The mask's rows, one bit a pixel, each row a whole number of 32 bits.
  uint32_t mask_row = (side + 31) / 32 * 4;
  std::string image = Le(40, 4) + Le(side, 4) + Le(side * 2, 4) + Le(1, 2) + Le(32, 2) + Le(0, 4) +
                      Le(side * side * 4 + mask_row * side, 4) + std::string(16, '\0');
  // Bitmap rows are stored from the bottom up, so the last row is written first.
  for (uint32_t y = side; y-- > 0;) {
    image.append(
        reinterpret_cast<const char*>(square.bgra.data()) + static_cast<size_t>(y) * side * 4,
        static_cast<size_t>(side) * 4);
  }
  // Clear mask bits hide nothing, which leaves transparency to the alpha bytes.
  image.append(static_cast<size_t>(mask_row) * side, '\0');
  IconImage icon;
  // A side of 256 does not fit in a byte and is written as 0. The entry ends after the image's
  // size, at 12 bytes, and does not say where the image is stored.
  icon.entry = std::string(1, static_cast<char>(side >= 256 ? 0 : side)) +
               std::string(1, static_cast<char>(side >= 256 ? 0 : side)) + std::string(2, '\0') +
               Le(1, 2) + Le(32, 2) + Le(static_cast<uint32_t>(image.size()), 4);
  icon.bytes = std::move(image);
  return icon;
}

// The side comes from the caller, as the PNG's own header is not read here.
IconImage PngIconImage(const std::string& png, uint32_t side) {
  IconImage icon;
  icon.entry = std::string(1, static_cast<char>(side >= 256 ? 0 : side)) +
               std::string(1, static_cast<char>(side >= 256 ? 0 : side)) + std::string(2, '\0') +
               Le(1, 2) + Le(32, 2) + Le(static_cast<uint32_t>(png.size()), 4);
  icon.bytes = png;
  return icon;
}
