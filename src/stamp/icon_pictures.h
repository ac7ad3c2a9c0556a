// An icon of every size Explorer shows, made from one picture of the
// author's: the picture fitted into each square, centred on transparency,
// scaled by the average of the pixels each new pixel covers; the small sizes
// as 32-bit bitmaps, as an .ico holds them. The picture's decoding and the
// PNG of the largest size are Windows' own (icon_pictures_win32.cc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "icon_file.h"

/// A picture's pixels: `width` x `height`, each four bytes, blue, green, red
/// and alpha (not premultiplied), row after row from the top.
struct Pixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bgra;
};

/// The sides, in pixels, of the square images of an icon made from a
/// picture: every size Explorer and the taskbar show.
inline constexpr uint32_t kIconSides[] = {16, 20, 24, 32, 40, 48, 64, 256};

/// The largest side an image of an icon stored as a bitmap has; larger ones
/// are stored as PNG, as Windows Vista and later read them.
inline constexpr uint32_t kLargestBitmapSide = 64;

/// The largest picture that is made into an icon, in pixels: 16384 x 16384
/// (1 GiB of pixels). A larger one is refused before it is decoded.
inline constexpr uint64_t kLargestPicturePixels = 16384ull * 16384ull;

/// The kind of picture `file` begins as ("a PNG", "a JPEG", "a BMP", "a
/// GIF", "a TIFF", "an .ico"), by its first bytes alone; empty for none of
/// them.
std::string PictureKindOf(const std::string& file);

/// `picture` fitted into a square of `side` pixels: as large as it fits,
/// its proportions kept, centred, the rest transparent; each pixel the
/// average of the picture's pixels it covers (weighted by their alpha).
Pixels FittedSquare(const Pixels& picture, uint32_t side);

/// The image of an icon for a square of pixels, as an .ico holds it: a
/// 32-bit bitmap (its header, the pixels from the bottom row up, and a mask
/// of nothing, for the Windows that still read one).
IconImage BitmapIconImage(const Pixels& square);

/// The image of an icon for a PNG of a square of `side` pixels.
IconImage PngIconImage(const std::string& png, uint32_t side);
