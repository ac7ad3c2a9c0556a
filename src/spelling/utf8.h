// UTF-8: a character's bytes, a character read, and UTF-16 spelt in UTF-8
// and back, a surrogate on its own as WTF-8 spells it. Every conversion
// between the two in the programs is one of these.
#pragma once

#include <string>
#include <string_view>

/// Appends the UTF-8 bytes of `code` (up to U+10FFFF) to `out`. A surrogate's
/// number is written as the three bytes its number gives.
inline void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

/// The character that starts at `at` in `text` (UTF-8, or WTF-8, which
/// spells a surrogate on its own as the three bytes of its number), and how
/// many bytes it takes; a length of 0 for a byte that starts no whole
/// character: an overlong form, a number past U+10FFFF, a character cut short.
inline char32_t DecodeUtf8At(std::string_view text, size_t at, size_t& length) {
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
  char32_t character = first & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    character = character << 6 | (next & 0x3F);
  }
  // The shortest form only, and nothing past U+10FFFF.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kLeast[count] || character > 0x10FFFF) return 0;
  length = count;
  return character;
}

/// The UTF-16 `units` (of any 16-bit type) in UTF-8: a pair of surrogates as
/// the one character it makes, a surrogate on its own as the three bytes of
/// its number (WTF-8). Every name Windows can give is spelt so, and
/// Utf16OfUtf8 gives it back as it was.
template <typename Unit>
std::string Utf8OfUtf16(const Unit* units, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    char32_t code = static_cast<char16_t>(units[i]);
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count) {
      char32_t next = static_cast<char16_t>(units[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, code);
  }
  return out;
}

/// The same for a whole string of units, and for one that ends with a NUL.
template <typename Unit>
std::string Utf8OfUtf16(const std::basic_string<Unit>& units) {
  return Utf8OfUtf16(units.data(), units.size());
}
template <typename Unit>
std::string Utf8OfUtf16(const Unit* units) {
  size_t count = 0;
  while (units != nullptr && units[count] != 0) ++count;
  return Utf8OfUtf16(units, count);
}

/// UTF-8 (or WTF-8) in UTF-16 units of `String` (a string of 16-bit units):
/// each character as it was spelt, a lone surrogate's three bytes as that
/// surrogate again; each byte that starts no character (DecodeUtf8At)
/// becomes U+FFFD.
template <typename String>
String Utf16OfUtf8(std::string_view bytes) {
  using Unit = typename String::value_type;
  String out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t length = 0;
    char32_t code = DecodeUtf8At(bytes, at, length);
    if (length == 0) {
      out += static_cast<Unit>(0xFFFD);
      ++at;
      continue;
    }
    if (code >= 0x10000) {
      out += static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<Unit>(code);
    }
    at += length;
  }
  return out;
}
