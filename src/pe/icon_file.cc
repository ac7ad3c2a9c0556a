#include "icon_file.h"

namespace {

uint32_t Read(const std::string& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void Append(std::string& bytes, uint32_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

}  // namespace

bool ParseIconFile(const std::string& file, std::vector<IconImage>& images, std::string& error) {
  images.clear();
  if (file.size() < kHeaderSize || Read(file, 0, 2) != 0 || Read(file, 2, 2) != 1) {
    error = "it does not begin as an .ico file does";
    return false;
  }
  size_t count = Read(file, 4, 2);
  if (count == 0) {
    error = "it holds no image";
    return false;
  }
  if (file.size() < kHeaderSize + count * kEntrySize) {
    error = "it ends inside its list of images";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    size_t at = kHeaderSize + i * kEntrySize;
    uint32_t size = Read(file, at + 8, 4);
    uint32_t offset = Read(file, at + 12, 4);
    if (size == 0 || offset > file.size() || size > file.size() - offset) {
      error = "image " + std::to_string(i + 1) + " lies outside the file";
      return false;
    }
    IconImage image{file.substr(at, 12), file.substr(offset, size)};
    bool png = image.bytes.compare(0, 8, kPngSignature, 8) == 0;
    bool bitmap = image.bytes.size() >= 40 && Read(image.bytes, 0, 4) == 40;
    if (!png && !bitmap) {
      error = "image " + std::to_string(i + 1) + " is neither a bitmap nor a PNG";
      return false;
    }
    images.push_back(std::move(image));
  }
  return true;
}

std::string GroupIconResource(const std::vector<IconImage>& images, uint16_t first_id) {
  std::string group;
  Append(group, 0, 2);
  Append(group, 1, 2);
  Append(group, static_cast<uint32_t>(images.size()), 2);
  for (size_t i = 0; i < images.size(); ++i) {
    group += images[i].entry;  // width, height, colours, reserved, planes, bits, byte count
    Append(group, static_cast<uint32_t>(first_id + i), 2);
  }
  return group;
}
