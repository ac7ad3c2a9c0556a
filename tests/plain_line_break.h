// The plain reading of what the line-break searches (line_breaks.h) must
// return, byte by byte: for the unit tests and for the check under Wine.
#pragma once

#include <cstddef>
#include <string>

#include "line_breaks.h"

/// The first byte from `from` that line reading must look at, in `bytes`;
/// `lines` receives the line feeds passed before it.
inline size_t PlainLineBreak(const std::string& bytes, size_t from, const LineStarts* starts,
                             size_t& lines) {
  lines = 0;
  for (size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1A') return i;
    if (bytes[i] != '\n') continue;
    if (i + 1 == bytes.size()) return i;
    unsigned char next = static_cast<unsigned char>(bytes[i + 1]);
    if (starts == nullptr || next <= 0x20) return i;
    for (unsigned char start : starts->bytes) {
      if (next == start) return i;
    }
    ++lines;
  }
  return bytes.size();
}
