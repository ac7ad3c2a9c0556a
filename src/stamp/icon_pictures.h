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

/// The largest picture that is made into an icon, in pixels: 8192 x 8192,
/// what Windows' own decoders hold in a 32-bit program's memory. A larger
/// one is refused before it is decoded.
inline constexpr uint32_t kLargestPictureSide = 8192;
inline constexpr uint64_t kLargestPicturePixels =
    static_cast<uint64_t>(kLargestPictureSide) * kLargestPictureSide;

/// The longest side a picture is read at: more than the largest image of
/// an icon needs for its average, a picture larger is scaled to it first.
inline constexpr uint32_t kLongestSideRead = 2048;

/// How a JPEG's EXIF says it is to be shown (its orientation tag, 1 to 8:
/// 1 as it stands, 6 a quarter turn clockwise, ...); 1 where it says none,
/// or is no JPEG. Every offset is checked against the bytes there are.
unsigned ExifOrientationOf(const std::string& file);

/// `picture` turned upright as an EXIF `orientation` (1 to 8) says: 2
/// mirrored, 3 a half turn, 4 upside down, 5 mirrored and a quarter turn
/// clockwise, 6 a quarter turn clockwise, 7 mirrored and a quarter turn
/// anticlockwise, 8 a quarter turn anticlockwise.
Pixels Upright(const Pixels& picture, unsigned orientation);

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
