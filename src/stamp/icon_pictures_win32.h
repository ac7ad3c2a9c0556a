// A picture read and an icon made as Windows itself does: the picture
// decoded by Windows' imaging (WIC: PNG of any depth, colour type or
// interlacing, JPEG, BMP, GIF, TIFF), the largest image encoded as PNG by it,
// and each image of an icon shown by the same call Explorer's icons come
// from, before any is written.
#pragma once

#include <string>
#include <vector>

#include "icon_pictures.h"
#include "stamp_platform.h"

/// The first picture in `bytes`, decoded whole into `pixels`. False, with
/// what is wrong in words (Windows' own error among them), when Windows
/// reads no picture there, or not all of it.
bool DecodePicture(const std::string& bytes, Pixels& pixels, std::string& why);

/// `square` as a PNG file, as Windows' imaging writes one.
bool EncodePng(const Pixels& square, std::string& png, std::string& why);

/// True when Windows makes an icon of `image` (CreateIconFromResourceEx, as
/// Explorer does), at its own size; else false, with Windows' error in words.
bool WindowsShowsIconImage(const IconImage& image, std::string& why);
