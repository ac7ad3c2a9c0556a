/*
 * Applies the per-byte rules to a whole Text, whose positions count from 1.
 */
#include "line_rules.h"

Text TrimLine(const Text& s) {
  size_t first = 1;
  size_t last = s.Length();
  while (first <= last && IsBlankByte(s.At(first))) ++first;
  while (last >= first && IsBlankByte(s.At(last))) --last;
  // With only blanks, `first` ends one past `last`, so the length is 0.
  return Text(s.Bytes() + first - 1, last + 1 - first);
}

Text UpperAscii(const Text& s) {
  Text upper(s);
  for (size_t i = 1; i <= upper.Length(); ++i) {
    upper.SetAt(i, AsciiToUpper(upper.At(i)));
  }
  return upper;
}

LineShape ShapeOfLine(const Text& line) {
  LineShape shape;
  for (size_t i = 1; i <= line.Length(); ++i) AddLineByte(shape, line.At(i));
  return shape;
}
