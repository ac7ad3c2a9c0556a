// Telling a settings file saved in UTF-16 or UTF-32 from one in bytes, which
// is all the launcher reads; and bytes of a code page read as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class WideEncoding {
  kNone,
  kUtf16LittleEndian,
  kUtf16BigEndian,
  kUtf32LittleEndian,
  kUtf32BigEndian
};

struct DetectedEncoding {
  WideEncoding encoding = WideEncoding::kNone;
  bool byte_order_mark = false;
};

/// The encoding of a file that begins with `head`: by its byte-order mark, or,
/// without one, by where the zero bytes stand (every second or fourth byte is
/// zero in text of ASCII letters saved as UTF-16 or UTF-32).
DetectedEncoding DetectWideEncoding(const std::string& head);

/// `bytes` saved in `detected` (UTF-16 or UTF-32), in UTF-8; its byte-order
/// mark left out, what is no character U+FFFD, a unit cut off at the end
/// dropped.
std::string Utf8FromWide(const std::string& bytes, const DetectedEncoding& detected);

/// A unit of a file in UTF-16 or UTF-32 that is no character: half of a
/// UTF-16 pair without the other, or a UTF-32 number that names none.
struct NoCharacter {
  size_t line = 0;  // from 1; 0: every unit is a character
  uint32_t unit = 0;
};

/// The first unit of `bytes` (saved in `detected`) that is no character,
/// which Utf8FromWide writes as U+FFFD.
NoCharacter FirstNoCharacter(const std::string& bytes, const DetectedEncoding& detected);

/// A file saved in `detected` (UTF-16 or UTF-32) as the launcher can read
/// it: its text in the ANSI code page `codepage` where that spells every
/// character of it (`in_code_page` true), else in UTF-8 without a mark.
std::string SavedForTheLauncher(unsigned codepage, const std::string& bytes,
                                const DetectedEncoding& detected, bool& in_code_page);

/// The first character of `utf8` that the ANSI code page `codepage` cannot
/// spell, in UTF-8; empty when it spells them all.
std::string FirstUnspelt(unsigned codepage, const std::string& utf8);

/// "UTF-16 (little-endian, with a byte-order mark)" and the like.
std::string DescribeEncoding(const DetectedEncoding& detected);

/// `bytes` read in the ANSI code page `codepage` (one that KnowsCodePage) as
/// Windows reads them, in UTF-8.
std::string Utf8FromCodePage(unsigned codepage, const std::string& bytes);
