// FindLineBreakBy16Bytes with SSE2, for x86 builds. On 32-bit Windows this
// file alone is built for SSE2, and the lookup calls it only where the
// processor has SSE2.
#include <emmintrin.h>

#include "line_breaks.h"

namespace {

inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The sum of the 16 byte counts in `counts`.
inline size_t SumOfBytes(__m128i counts) {
  __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

}  // namespace

const unsigned char* FindLineBreakBy16Bytes(const unsigned char* from, const unsigned char* to,
                                            const LineStarts* starts, size_t* lines_passed) {
  const __m128i line_feed = _mm_set1_epi8(kLineFeed);
  const __m128i ctrl_z = _mm_set1_epi8(kEndOfText);
  const __m128i blank = _mm_set1_epi8(kLastBlankByte);
  LineStarts every{};
  const LineStarts& marked = starts != nullptr ? *starts : every;
  const __m128i first = _mm_set1_epi8(static_cast<char>(marked.bytes[0]));
  const __m128i second = _mm_set1_epi8(static_cast<char>(marked.bytes[1]));
  const __m128i third = _mm_set1_epi8(static_cast<char>(marked.bytes[2]));
  // Every line feed stops the search when there are no starts to tell apart.
  const __m128i all_lines = starts == nullptr ? _mm_set1_epi8(-1) : _mm_setzero_si128();

  size_t lines = 0;
  const unsigned char* at = from;
  // Blocks of 16 bytes, each with the byte after it: the first of a line
  // that a line feed in the block's last place begins.
  while (to - at > 16) {
    // Line feeds passed, counted a byte lane each: 255 blocks at most.
    __m128i counts = _mm_setzero_si128();
    size_t blocks = static_cast<size_t>(to - at - 1) / 16;
    const unsigned char* end = at + 16 * (blocks < 255 ? blocks : 255);
    for (; at < end; at += 16) {
      // Most blocks hold no line break at all: two are passed a step.
      if (end - at >= 32) {
        __m128i a = Load(at);
        __m128i b = Load(at + 16);
        __m128i breaks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, line_feed), _mm_cmpeq_epi8(a, ctrl_z)),
                         _mm_or_si128(_mm_cmpeq_epi8(b, line_feed), _mm_cmpeq_epi8(b, ctrl_z)));
        if (_mm_movemask_epi8(breaks) == 0) {
          at += 16;
          continue;
        }
      }
      __m128i bytes = Load(at);
      __m128i feeds = _mm_cmpeq_epi8(bytes, line_feed);
      __m128i ctrl_zs = _mm_cmpeq_epi8(bytes, ctrl_z);
      if (_mm_movemask_epi8(_mm_or_si128(feeds, ctrl_zs)) == 0) continue;
      __m128i next = Load(at + 1);
      __m128i line_starts = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(next, blank), blank), all_lines),
          _mm_or_si128(_mm_cmpeq_epi8(next, first),
                       _mm_or_si128(_mm_cmpeq_epi8(next, second), _mm_cmpeq_epi8(next, third))));
      if (_mm_movemask_epi8(_mm_or_si128(ctrl_zs, _mm_and_si128(feeds, line_starts))) != 0) {
        lines += SumOfBytes(counts);
        const unsigned char* found = FindLineBreakByBytes(at, at + 16, to, starts, lines);
        *lines_passed = lines;
        return found;
      }
      counts = _mm_sub_epi8(counts, feeds);
    }
    lines += SumOfBytes(counts);
  }
  const unsigned char* found = FindLineBreakByBytes(at, to, to, starts, lines);
  *lines_passed = lines;
  return found;
}
