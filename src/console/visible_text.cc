/*
 * Turns UTF-8 text into text a terminal shows without acting on it. VisibleText walks the bytes
 * once: CharacterAt decodes strictly at each position, IsActedOn judges what it found, and the
 * bytes are either copied unchanged or replaced by an escape. A decoded length of 0 is the sign of
 * a malformed byte, so the loop advances even through broken input.
 */
#include "visible_text.h"

#include <cstdio>

namespace {

// The character at `at`, in UTF-8 (surrogates too, as WTF-8 writes them), and
// its length; a length of 0 for a byte that begins no whole character.
char32_t CharacterAt(std::string_view text, size_t at, size_t& length) {
  unsigned char first = static_cast<unsigned char>(text[at]);
  length = 0;
  if (first < 0x80) {
    length = 1;
    return first;
  }
  size_t count = first >= 0xF0 && first <= 0xF4   ? 4
                 : first >= 0xE0 && first <= 0xEF ? 3
                 : first >= 0xC2 && first <= 0xDF ? 2
                                                  : 0;
  if (count == 0 || at + count > text.size()) return 0;
  // The mask keeps the payload bits of the first byte. For E2 80 AE, count is 3 and the mask 0x0F,
  // leaving 2; the next bytes make that 0x80, then 0x202E.
  char32_t character = first & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    character = character << 6 | (next & 0x3F);
  }
  // The shortest form only, and nothing past U+10FFFF.
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Without the lower bound, E0 80 80 would pass as a three-byte spelling of U+0000.
  if (character < kLeast[count] || character > 0x10FFFF) return 0;
  length = count;
  return character;
}

}  // namespace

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
    char32_t character = CharacterAt(utf8, at, length);
    char escape[16];
    if (length == 0 || character < 0x20 || character == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(utf8[at]));
      shown += escape;
      // One byte only, so that a whole character starting right after a stray byte is still found.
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
