// The rules by which one line of a settings file is read, once its bytes are
// known: what trimming removes, how letters compare, what makes a section
// header, and where an entry's key ends and its value begins. The lookup and
// the tools that look at a settings file all read lines by these.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ascii.h"
#include "text.h"

/// The bytes that TrimLine removes: 0x20 and below.
constexpr unsigned char kLastBlankByte = 0x20;
inline bool IsBlankByte(unsigned char c) { return c <= kLastBlankByte; }

/// Returns `s` without its leading and trailing bytes of 0x20 and below.
Text TrimLine(const Text& s);

/// Returns `s` with a to z made capital; no locale is consulted.
Text UpperAscii(const Text& s);

/// A position within a line, from 1. Positions count up to kLastLinePosition
/// and stay there: no header name or key that a lookup compares is that long,
/// nor any value it holds, so a longer line (past 4 GiB on 32-bit Windows) is
/// told apart all the same, in a word the processor adds in one step.
using LinePosition = size_t;
constexpr LinePosition kLastLinePosition = static_cast<LinePosition>(-1);

/// What is known of a line as its bytes arrive one by one (carriage returns
/// already dropped), without holding it. Positions count from the first byte
/// that is not blank, that is, within the trimmed line.
struct LineShape {
  LinePosition length = 0;          // bytes from the first one that is not blank
  LinePosition trimmed_length = 0;  // up to and including the last one that is not blank
  unsigned char first = 0;          // the trimmed line's first byte
  unsigned char last = 0;           // and its last
  LinePosition equals = 0;          // position of the first '=', 0 while there is none
};

/// Adds the next byte of a line to its shape. Returns false for a blank before
/// the first byte that is not blank, which trimming removes; otherwise true,
/// and the byte stands at position `shape.length`.
inline bool AddLineByte(LineShape& shape, unsigned char c) {
  bool blank = IsBlankByte(c);
  if (shape.length == 0 && blank) return false;
  if (shape.length != kLastLinePosition) ++shape.length;
  if (shape.length == 1) shape.first = c;
  if (!blank) {
    shape.trimmed_length = shape.length;
    shape.last = c;
  }
  if (c == '=' && shape.equals == 0) shape.equals = shape.length;
  return true;
}

/// The shape of a whole line.
LineShape ShapeOfLine(const Text& line);

/// True when the trimmed line is empty: the lookup passes over it.
inline bool IsEmptyLine(const LineShape& shape) { return shape.trimmed_length == 0; }

/// True when the line is a section header: its trimmed text begins with '['
/// and ends with ']', and is two bytes long at least ("[" alone is none).
inline bool IsSectionHeader(const LineShape& shape) {
  return shape.trimmed_length >= 2 && shape.first == '[' && shape.last == ']';
}

/// How long a header's name is: the trimmed line without its brackets. The
/// name's bytes stand at positions 2 to HeaderNameLength + 1.
inline LinePosition HeaderNameLength(const LineShape& shape) { return shape.trimmed_length - 2; }

/// True when the line is an entry: no header, and an '=' in it.
inline bool IsEntry(const LineShape& shape) { return !IsSectionHeader(shape) && shape.equals != 0; }

/// An entry's key is the trimmed line before its first '=' (positions 1 to
/// KeyLength); its value is the rest of the trimmed line after that '='.
inline LinePosition KeyLength(const LineShape& shape) { return shape.equals - 1; }
inline LinePosition ValueLength(const LineShape& shape) {
  return shape.trimmed_length - shape.equals;
}
