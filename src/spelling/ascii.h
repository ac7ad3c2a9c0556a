// ASCII letter case: a to z and A to Z, byte by byte, with no locale and no
// code page consulted. The settings file's names compare so; every other
// byte, 0x80 to 0xFF included, is its own.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

/// True for a to z and A to Z.
constexpr bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// The byte with a to z made capital; every other byte as it is.
constexpr unsigned char AsciiToUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

/// The byte with A to Z made small; every other byte as it is.
constexpr unsigned char AsciiToLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 0x20) : c;
}

/// True when `a` and `b` have the same length and the same bytes once a to z
/// are made capital in both.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiToUpper(static_cast<unsigned char>(a[i])) !=
        AsciiToUpper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

/// `s` with a to z made capital.
inline std::string AsciiStrToUpper(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(c)));
  return upper;
}

/// `s` with A to Z made small.
inline std::string AsciiStrToLower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
  return lower;
}
