/*
 * Turns pixels into a PNG file with a deflate of its own, one block of fixed codes. PngOfPixels
 * leads: the rows are filtered, ZlibCompressed packs them through Deflated and adds their Adler32,
 * and AppendChunk wraps the result with its length and Crc32. Repeats are found through chains of
 * earlier positions that share a hash, and BitWriter gathers the codes into bytes. Nothing is kept
 * between calls but the CRC table.
 */
#include "png_writer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Bits into bytes, the first bit the lowest, as deflate packs them.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // A Huffman code, its first bit the highest.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  std::string Finish() {
    if (filled_ != 0) bytes_ += static_cast<char>(current_);
    current_ = filled_ = 0;
    return std::move(bytes_);
  }

 private:
  void Bit(uint32_t bit) {
    current_ |= bit << filled_;
    if (++filled_ == 8) {
      bytes_ += static_cast<char>(current_);
      current_ = filled_ = 0;
    }
  }
  std::string bytes_;
  uint32_t current_ = 0;
  int filled_ = 0;
};

// Deflate's fixed code for a literal or length symbol.
void Symbol(BitWriter& out, uint32_t symbol) {
  // The fixed codes run in four ranges: 65 is 0x71 in 8 bits, 200 is 0x1C8 in 9, the end mark 256
  // is 0 in 7, and 285 is 0xC5 in 8.
  if (symbol < 144) {
    out.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    out.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    out.Code(symbol - 256, 7);
  } else {
    out.Code(0xC0 + symbol - 280, 8);
  }
}

// Entry n belongs to symbol 257 + n: the shortest length it stands for, and in the next table how
// many extra bits add to it. 258 has a symbol of its own with none.
constexpr uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Takes a length of 3 to 258 and a distance of 1 to 32768; less would run off the front of the
// tables. Length 20 is symbol 269 (base 19) with 1 in two extra bits, distance 100 is code 13
// (base 97) with 3 in five.
void Repeat(BitWriter& out, uint32_t length, uint32_t distance) {
  size_t code = 28;
  while (kLengthBase[code] > length) --code;
  Symbol(out, 257 + static_cast<uint32_t>(code));
  out.Bits(length - kLengthBase[code], kLengthExtra[code]);
  code = 29;
  while (kDistanceBase[code] > distance) --code;
  out.Code(static_cast<uint32_t>(code), 5);
  out.Bits(distance - kDistanceBase[code], kDistanceExtra[code]);
}

constexpr size_t kWindow = 32768;
constexpr size_t kLongest = 258;
constexpr int kHashBits = 15;
// Bounds the search where many positions share a hash, as in a picture of one colour.
constexpr int kMostTries = 64;

std::string Deflated(const std::string& data) {
  BitWriter out;
  out.Bits(1, 1);  // the last block
  out.Bits(1, 2);  // of fixed codes
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  size_t size = data.size();
  // Where each three bytes were last seen, and before that.
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::vector<int64_t> previous(size, -1);
  auto hash = [bytes](size_t at) {
    uint32_t three = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
    return (three * 2654435761u) >> (32 - kHashBits);
  };
  auto remember = [&](size_t at) {
    if (at + 3 > size) return;
    uint32_t h = hash(at);
    previous[at] = head[h];
    head[h] = static_cast<int64_t>(at);
  };
  size_t at = 0;
  while (at < size) {
    size_t best = 0, best_distance = 0;
    if (at + 3 <= size) {
      int64_t candidate = head[hash(at)];
      for (int tries = 0; candidate >= 0 && tries < kMostTries; ++tries) {
        size_t distance = at - static_cast<size_t>(candidate);
        // Chains run from the newest position back, so every later candidate is farther still.
        if (distance > kWindow) break;
        // A repeat may run into the bytes it is making: in "aaaaaa" the first is a literal, then
        // five follow at distance 1.
        size_t length = 0, most = std::min(kLongest, size - at);
        while (length < most && bytes[candidate + length] == bytes[at + length]) ++length;
        if (length > best) {
          best = length;
          best_distance = distance;
          if (length == most) break;
        }
        candidate = previous[static_cast<size_t>(candidate)];
      }
    }
    // Different bytes can share a hash, so the best may be under 3, the least a repeat can code;
    // such a byte goes out as a literal. Positions are remembered only after the search, or one
    // would find itself at distance 0.
    if (best >= 3) {
      Repeat(out, static_cast<uint32_t>(best), static_cast<uint32_t>(best_distance));
      for (size_t i = 0; i < best; ++i) remember(at + i);
      at += best;
    } else {
      Symbol(out, bytes[at]);
      remember(at);
      ++at;
    }
  }
  Symbol(out, 256);  // the block's end
  return out.Finish();
}

uint32_t Adler32(const std::string& data) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC covers the type and the data.
  AppendBigEndian(png, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  png += typed;
  AppendBigEndian(png, Crc32(typed));
}

// Picks the neighbour nearest to left + up - up_left; on a tie left goes before up, and up before
// up_left, the order PNG's readers use too. For 10, 20 and 12 the guess is 18, so up, 20, is
// taken.
int Paeth(int left, int up, int up_left) {
  int p = left + up - up_left;
  int to_left = std::abs(p - left), to_up = std::abs(p - up), to_up_left = std::abs(p - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// The rows as PNG filters them: each with the filter whose bytes, taken as
// signed, add up to the least (the usual rule of thumb).
std::string FilteredRows(const Pixels& picture) {
  size_t stride = size_t{picture.width} * 4;
  std::string rows;
  std::vector<uint8_t> rgba(stride), above(stride, 0);
  std::string candidates[5];
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* bgra = picture.bgra.data() + y * stride;
    for (size_t x = 0; x < stride; x += 4) {
      rgba[x] = bgra[x + 2];
      rgba[x + 1] = bgra[x + 1];
      rgba[x + 2] = bgra[x];
      rgba[x + 3] = bgra[x + 3];
    }
    size_t best = 0;
    long best_cost = -1;
    for (int filter = 0; filter < 5; ++filter) {
      std::string& row = candidates[filter];
      row.assign(1, static_cast<char>(filter));
      long cost = 0;
      for (size_t x = 0; x < stride; ++x) {
        int left = x >= 4 ? rgba[x - 4] : 0, up = above[x], up_left = x >= 4 ? above[x - 4] : 0;
        int predicted = filter == 1   ? left
                        : filter == 2 ? up
                        : filter == 3 ? (left + up) / 2
                        : filter == 4 ? Paeth(left, up, up_left)
                                      : 0;
        // Wraps within a byte, which a reader undoes by adding: 5 - 10 is stored as 251 and costs
        // 5.
        auto value = static_cast<uint8_t>(rgba[x] - predicted);
        row += static_cast<char>(value);
        cost += value < 128 ? value : 256 - value;
      }
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best = static_cast<size_t>(filter);
      }
    }
    rows += candidates[best];
    // Predictions are made from the unfiltered row, as a reader has it again by then.
    above = rgba;
  }
  return rows;
}

}  // namespace

uint32_t Crc32(const std::string& data, uint32_t crc) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> made(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      made[n] = c;
    }
    return made;
  }();
  // Inverted going in and coming out, so a CRC passed back as `crc` goes on where it stopped:
  // Crc32(b, Crc32(a)) is that of a and b together.
  crc = ~crc;
  for (unsigned char c : data) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string ZlibCompressed(const std::string& data) {
  std::string out("\x78\x01", 2);
  out += Deflated(data);
  // The checksum is of the data before it was packed.
  AppendBigEndian(out, Adler32(data));
  return out;
}

std::string PngOfPixels(const Pixels& picture) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  AppendBigEndian(header, picture.width);
  AppendBigEndian(header, picture.height);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filtered, whole
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", ZlibCompressed(FilteredRows(picture)));
  AppendChunk(png, "IEND", "");
  return png;
}
