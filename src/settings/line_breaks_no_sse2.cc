// FindLineBreakBy16Bytes for builds on processors other than x86: the word
// at a time search stands in for it.
#include "line_breaks.h"

const unsigned char* FindLineBreakBy16Bytes(const unsigned char* from, const unsigned char* to,
                                            const LineStarts* starts, size_t* lines_passed) {
  return FindLineBreakByWords(from, to, starts, lines_passed);
}
