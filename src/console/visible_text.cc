/*
 * Decodes UTF-8 one character at a time and either copies it or writes an escape in its place,
 * with IsActedOn deciding for the characters past the one-byte controls.
 */
#include "visible_text.h"

#include "hex.h"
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
    // A length of 0 means no character starts here: only this byte is escaped and decoding resumes
    // at the next, so valid text after a broken sequence is kept.
    if (length == 0 || character < 0x20 || character == 0x7F) {
      shown += "\\x" + HexDigits(static_cast<unsigned char>(utf8[at]), 2);
      at += 1;
    } else if (IsActedOn(character)) {
      shown += "\\u{" + HexDigits(static_cast<uint32_t>(character), 4) + "}";
      at += length;
    } else {
      shown.append(utf8.substr(at, length));
      at += length;
    }
  }
  return shown;
}
