// Finding the next line break that the lookup must look at, many bytes a step:
// most lines of a big settings file cannot matter, and are passed over here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "line_rules.h"

/// The bytes that make lines: a line feed ends one, a carriage return is
/// dropped from it, a Ctrl-Z ends the text (see settings_reader.h).
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kEndOfText = 0x1A;  // Ctrl-Z

/// The lines worth looking at, by their first byte: those that begin with a
/// blank (0x20 or below, Ctrl-Z included) or with one of three bytes (repeat
/// one to name fewer).
struct LineStarts {
  unsigned char bytes[3];
};

/// True when a line that begins with `first` is one of `starts`; every line is
/// when `starts` is null.
inline bool IsLineStart(const LineStarts* starts, unsigned char first) {
  return starts == nullptr || IsBlankByte(first) || first == starts->bytes[0] ||
         first == starts->bytes[1] || first == starts->bytes[2];
}

/// Looks through [from, to) for the first byte that line reading must look at:
/// a Ctrl-Z, or a line feed that is the last byte, or one that is followed by
/// the first byte of a line of `starts`. Returns it, or `to` when there is
/// none; `*lines_passed` receives how many line feeds stood before it (fewer
/// than there are bytes: a count of the buffer's size).
typedef const unsigned char* (*FindLineBreakCall)(const unsigned char* from,
                                                  const unsigned char* to, const LineStarts* starts,
                                                  size_t* lines_passed);

/// A word at a time: for every processor.
const unsigned char* FindLineBreakByWords(const unsigned char* from, const unsigned char* to,
                                          const LineStarts* starts, size_t* lines_passed);

/// Sixteen bytes at a time, with SSE2: for the processors that have it (see
/// IsProcessorFeaturePresent). Where the build has no SSE2 at all, the same as
/// FindLineBreakByWords.
const unsigned char* FindLineBreakBy16Bytes(const unsigned char* from, const unsigned char* to,
                                            const LineStarts* starts, size_t* lines_passed);

/// What both do a byte at a time: looks through [at, end), of bytes that go
/// on to `to`, adding the line feeds passed to `lines`; returns `end` when the
/// byte looked for is not there.
const unsigned char* FindLineBreakByBytes(const unsigned char* at, const unsigned char* end,
                                          const unsigned char* to, const LineStarts* starts,
                                          size_t& lines);
