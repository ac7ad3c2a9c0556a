// A picture as a PNG file, written on any system: 8 bits a channel with
// alpha, each row filtered as suits it, compressed by a deflate of its own
// (repeats found within 32 KiB, coded by deflate's fixed codes). Where
// Windows' imaging is not there to write one: the largest image of an icon
// made outside Windows.
#pragma once

#include <cstdint>
#include <string>

#include "icon_pictures.h"

/// `picture` as a whole PNG file.
std::string PngOfPixels(const Pixels& picture);

/// `data` compressed as a zlib stream (RFC 1950 around RFC 1951's deflate).
std::string ZlibCompressed(const std::string& data);

/// The CRC-32 of `data` (as PNG's chunks and zip's files carry it).
uint32_t Crc32(const std::string& data, uint32_t crc = 0);
