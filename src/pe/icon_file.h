// An .ico file, and the two kinds of resource it becomes in a program: one
// RT_ICON per image, and the RT_GROUP_ICON that lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IconImage {
  std::string entry;  // its 12 bytes of description: size, colours, planes, bits, byte count
  std::string bytes;  // the image itself: a bitmap or a PNG
};

/// Reads an .ico file. False, with the reason in `error`, when it is none.
bool ParseIconFile(const std::string& file, std::vector<IconImage>& images, std::string& error);

/// True when `file` begins as a PNG file does.
bool IsPngFile(const std::string& file);

/// The largest icon file that is read: far more than any icon needs (an .ico
/// of 64 images of 256x256 in 32 bits is 17 MB). A larger one is no icon,
/// and is not read.
constexpr uint64_t kLargestIconFile = 64u << 20;

/// The RT_GROUP_ICON resource for `images`, which are RT_ICON `first_id`,
/// `first_id` + 1, and so on.
std::string GroupIconResource(const std::vector<IconImage>& images, uint16_t first_id);
