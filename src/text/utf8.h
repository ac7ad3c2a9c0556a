// A character's UTF-8 bytes, and UTF-16 spelt in UTF-8 and back, for the
// places that convert by hand (each says what a lone surrogate becomes).
#pragma once

#include <string>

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

/// The UTF-16 `units` (of any 16-bit type) in UTF-8: a pair of surrogates as
/// the one character it makes, a surrogate on its own as the three bytes of
/// its number (WTF-8). Every name Windows can give is spelt so, and
/// Utf16OfWtf8 gives it back as it was.
template <typename Unit>
std::string Wtf8OfUtf16(const Unit* units, size_t count) {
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

/// UTF-8 (or WTF-8) in UTF-16 units of `String` (a string of 16-bit units):
/// each character as it was spelt, a lone surrogate's three bytes as that
/// surrogate again; each byte that starts no character of UTF-8 (overlong
/// forms and numbers past U+10FFFF among them) becomes U+FFFD.
template <typename String>
String Utf16OfWtf8(const std::string& bytes) {
  using Unit = typename String::value_type;
  String out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    unsigned char first = static_cast<unsigned char>(bytes[at]);
    size_t length = first < 0x80 ? 1 : first >= 0xC2 && first < 0xE0 ? 2
                                   : first >= 0xE0 && first < 0xF0 ? 3
                                   : first >= 0xF0 && first < 0xF5 ? 4
                                                                   : 0;
    char32_t code = length == 1 ? first : first & (0x7F >> length);
    bool whole = length != 0 && at + length <= bytes.size();
    for (size_t i = 1; whole && i < length; ++i) {
      unsigned char next = static_cast<unsigned char>(bytes[at + i]);
      whole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    // The shortest form only, and no number past the last character.
    whole = whole && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
            code <= 0x10FFFF;
    if (!whole) {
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
