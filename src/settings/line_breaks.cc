/*
 * Skips whole words that hold neither stop byte and hands the others, and a tail shorter than a
 * word, to the byte loop, which alone decides where to stop and counts the line feeds passed.
 */
#include "line_breaks.h"

#include <string.h>

namespace {

typedef uintptr_t Word;

constexpr Word kOnes = ~Word{0} / 0xFF;  // 0x0101...
constexpr Word kHighs = kOnes << 7;      // 0x8080...

// Nonzero when some byte of `word` is zero.
inline Word HasZeroByte(Word word) { return (word - kOnes) & ~word & kHighs; }

}  // namespace

const unsigned char* FindLineBreakByBytes(const unsigned char* at, const unsigned char* end,
                                          const unsigned char* to, const LineStarts* starts,
                                          size_t& lines) {
  for (; at < end; ++at) {
    if (*at == kEndOfText) return at;
    if (*at != kLineFeed) continue;
    // `to`, not `end`, bounds the look ahead: a feed in a word's last byte is judged by the first
    // byte after that word.
    if (at + 1 == to || IsLineStart(starts, at[1])) return at;
    ++lines;
  }
  return end;
}

const unsigned char* FindLineBreakByWords(const unsigned char* from, const unsigned char* to,
                                          const LineStarts* starts, size_t* lines_passed) {
  size_t lines = 0;
  const unsigned char* at = from;
  for (; static_cast<size_t>(to - at) >= sizeof(Word); at += sizeof(Word)) {
    Word word;
    // Copied because `at` may have any alignment.
    memcpy(&word, at, sizeof word);
    // Words without a line feed or a Ctrl-Z are passed at once.
    if ((HasZeroByte(word ^ (kOnes * kLineFeed)) | HasZeroByte(word ^ (kOnes * kEndOfText))) == 0) {
      continue;
    }
    const unsigned char* found = FindLineBreakByBytes(at, at + sizeof word, to, starts, lines);
    // Otherwise each feed in this word was passed and is already in `lines`.
    if (found != at + sizeof word) {
      *lines_passed = lines;
      return found;
    }
  }
  const unsigned char* found = FindLineBreakByBytes(at, to, to, starts, lines);
  *lines_passed = lines;
  return found;
}
