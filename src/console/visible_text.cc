#include "visible_text.h"

#include <cstdio>

#include "utf8.h"

bool IsActedOn(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x061C ||
         character == 0x200E || character == 0x200F ||
         (character >= 0x202A && character <= 0x202E) ||
         (character >= 0x2066 && character <= 0x2069) ||
         (character >= 0xD800 && character <= 0xDFFF);
}

std::string VisibleText(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 0;
    char32_t character = DecodeUtf8At(utf8, at, length);
    char escape[16];
    if (length == 0 || character < 0x20 || character == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(utf8[at]));
      shown += escape;
      at += 1;
    } else if (IsActedOn(character)) {
      std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned>(character));
      shown += escape;
      at += length;
    } else {
      shown.append(utf8.substr(at, length));
      at += length;
    }
  }
  return shown;
}
