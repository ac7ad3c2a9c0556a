// The names of languages, from a table of the languages discs are made in;
// an icon made of an .ico, or of a picture given as its pixels: a PAM file
// (Netpbm's P7, 8 bits a channel, RGB or RGB_ALPHA), as the page hands over
// the picture the browser decoded, and as netpbm and ImageMagick write one.
#include <algorithm>
#include <cstdlib>

#include "ascii.h"
#include "icon_pictures.h"
#include "png_writer.h"
#include "stamp_platform.h"

namespace {

// Windows' numbers of the languages, with the tags it names them by.
constexpr struct {
  uint16_t number;
  const char* tag;
} kLanguages[] = {
    {0x0401, "ar-SA"}, {0x0402, "bg-BG"},      {0x0403, "ca-ES"}, {0x0404, "zh-TW"},
    {0x0405, "cs-CZ"}, {0x0406, "da-DK"},      {0x0407, "de-DE"}, {0x0408, "el-GR"},
    {0x0409, "en-US"}, {0x040B, "fi-FI"},      {0x040C, "fr-FR"}, {0x040D, "he-IL"},
    {0x040E, "hu-HU"}, {0x040F, "is-IS"},      {0x0410, "it-IT"}, {0x0411, "ja-JP"},
    {0x0412, "ko-KR"}, {0x0413, "nl-NL"},      {0x0414, "nb-NO"}, {0x0415, "pl-PL"},
    {0x0416, "pt-BR"}, {0x0418, "ro-RO"},      {0x0419, "ru-RU"}, {0x041A, "hr-HR"},
    {0x041B, "sk-SK"}, {0x041D, "sv-SE"},      {0x041E, "th-TH"}, {0x041F, "tr-TR"},
    {0x0421, "id-ID"}, {0x0422, "uk-UA"},      {0x0423, "be-BY"}, {0x0424, "sl-SI"},
    {0x0425, "et-EE"}, {0x0426, "lv-LV"},      {0x0427, "lt-LT"}, {0x0429, "fa-IR"},
    {0x042A, "vi-VN"}, {0x0436, "af-ZA"},      {0x0439, "hi-IN"}, {0x043E, "ms-MY"},
    {0x0804, "zh-CN"}, {0x0807, "de-CH"},      {0x0809, "en-GB"}, {0x080A, "es-MX"},
    {0x080C, "fr-BE"}, {0x0813, "nl-BE"},      {0x0816, "pt-PT"}, {0x081A, "sr-Latn-CS"},
    {0x0C04, "zh-HK"}, {0x0C07, "de-AT"},      {0x0C09, "en-AU"}, {0x0C0A, "es-ES"},
    {0x0C0C, "fr-CA"}, {0x0C1A, "sr-Cyrl-CS"}, {0x1009, "en-CA"}, {0x100C, "fr-CH"},
    {0x1404, "zh-MO"}, {0x1409, "en-NZ"},      {0x1809, "en-IE"},
};

// A PAM's header, up to ENDHDR: its fields, each a word and a number (or a word).
struct PamHeader {
  uint32_t width = 0, height = 0, depth = 0, most = 0;
  std::string kind;
  size_t pixels_at = 0;
};

bool ReadPamHeader(const std::string& file, PamHeader& header, std::string& why) {
  size_t at = 3;  // "P7\n"
  while (at < file.size()) {
    size_t end = file.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = file.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line == "ENDHDR") {
      header.pixels_at = at;
      return true;
    }
    size_t space = line.find(' ');
    std::string field = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    auto number = [&value] {
      char* stop = nullptr;
      unsigned long n = std::strtoul(value.c_str(), &stop, 10);
      return stop != value.c_str() && *stop == '\0' && n <= 0xFFFFFFFFul ? static_cast<uint32_t>(n)
                                                                         : 0u;
    };
    if (field == "WIDTH") header.width = number();
    if (field == "HEIGHT") header.height = number();
    if (field == "DEPTH") header.depth = number();
    if (field == "MAXVAL") header.most = number();
    if (field == "TUPLTYPE") header.kind = value;
  }
  why = "its PAM header has no end (ENDHDR)";
  return false;
}

bool DecodePam(const std::string& file, Pixels& pixels, std::string& why) {
  PamHeader header;
  if (!ReadPamHeader(file, header, why)) return false;
  bool alpha = header.depth == 4 && header.kind == "RGB_ALPHA";
  if (!(alpha || (header.depth == 3 && header.kind == "RGB")) || header.most != 255) {
    why = "its pixels are not RGB or RGB_ALPHA of 8 bits a channel";
    return false;
  }
  if (header.width == 0 || header.height == 0 || header.width > kLargestPictureSide ||
      header.height > kLargestPictureSide) {
    why = "it is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
          " pixels; a picture is made into an icon from 1x1 to " +
          std::to_string(kLargestPictureSide) + "x" + std::to_string(kLargestPictureSide);
    return false;
  }
  uint64_t count = uint64_t{header.width} * header.height;
  if (file.size() - header.pixels_at < count * header.depth) {
    why = "it ends before its pixels do";
    return false;
  }
  pixels.width = header.width;
  pixels.height = header.height;
  pixels.bgra.resize(count * 4);
  const auto* from = reinterpret_cast<const unsigned char*>(file.data() + header.pixels_at);
  for (uint64_t i = 0; i < count; ++i, from += header.depth) {
    pixels.bgra[4 * i] = from[2];
    pixels.bgra[4 * i + 1] = from[1];
    pixels.bgra[4 * i + 2] = from[0];
    pixels.bgra[4 * i + 3] = alpha ? from[3] : 255;
  }
  return true;
}

}  // namespace

std::string TagOfLanguage(uint16_t language) {
  for (const auto& each : kLanguages) {
    if (each.number == language) return each.tag;
  }
  return "";
}

uint16_t LanguageOfTag(const std::string& tag) {
  for (const auto& each : kLanguages) {
    if (EqualsIgnoringAsciiCase(tag, each.tag)) return each.number;
  }
  return 0;
}

bool IconImagesOfPicture(const std::string& file, std::vector<IconImage>& images,
                         std::string& why) {
  images.clear();
  if (file.size() >= 4 && file.compare(0, 4, std::string("\0\0\1\0", 4)) == 0) {
    return ParseIconFile(file, images, why);
  }
  if (file.compare(0, 3, "P7\n") != 0) {
    std::string kind = PictureKindOf(file);
    why = (kind.empty() ? std::string("it is no picture read here") : "it is " + kind) +
          ": outside Windows, an icon is made of an .ico, or of a picture's pixels as a PAM "
          "file (the page makes one of any picture the browser shows)";
    return false;
  }
  Pixels picture;
  if (!DecodePam(file, picture, why)) return false;
  for (uint32_t side : kIconSides) {
    Pixels square = FittedSquare(picture, side);
    images.push_back(side <= kLargestBitmapSide ? BitmapIconImage(square)
                                                : PngIconImage(PngOfPixels(square), side));
  }
  return true;
}
