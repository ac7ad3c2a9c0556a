// Numbers in hexadecimal, as the programs write them for people: one home,
// without printf (whose floating point the programs need nowhere else).
#pragma once

#include <cstdint>
#include <string>

/// `value` in `digits` hexadecimal digits (more where it needs them), in
/// capitals, or in small letters.
inline std::string HexDigits(uint32_t value, int digits, bool capitals = true) {
  const char* letters = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  for (int shift = 28; shift >= 0; shift -= 4) {
    if (shift < digits * 4 || (value >> shift) != 0) hex += letters[(value >> shift) & 0xF];
  }
  return hex;
}
