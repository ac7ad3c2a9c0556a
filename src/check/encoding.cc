/*
 * Guesses from a file's first bytes whether it is UTF-16 or UTF-32, and turns such text, or bytes
 * of a code page, into UTF-8 or back into a code page. The answer of DetectWideEncoding steers the
 * rest: WideUnits takes the unit width, byte order and mark from it, and both the search for
 * broken units and the conversion read through that class. Conversions pass through UTF-16, the
 * form the Windows calls work on. Nothing is kept between calls.
 */
#include "encoding.h"

#include <cstdint>

#include "utf8.h"
#include "windows_calls.h"

namespace {

// The length is passed because the UTF-32 marks hold zero bytes, where a C string would end.
bool StartsWith(const std::string& s, const char* prefix, size_t length) {
  return s.size() >= length && s.compare(0, length, prefix, length) == 0;
}

// Zero bytes at each position modulo `width`, over whole units of `width` bytes.
void CountZeros(const std::string& head, size_t width, size_t (&zeros)[4], size_t& units) {
  // A tail shorter than one unit is not counted. `units` is overwritten but `zeros` is added to,
  // so each count needs a zeroed array.
  units = head.size() / width;
  for (size_t i = 0; i < units * width; ++i) {
    if (head[i] == '\0') ++zeros[i % width];
  }
}

WideEncoding ByZeroBytes(const std::string& head) {
  size_t zeros[4] = {0, 0, 0, 0};
  size_t units = 0;
  CountZeros(head, 4, zeros, units);
  // UTF-32: the top two bytes of every unit are zero, for every letter of
  // the Basic Multilingual Plane; the lowest one almost never is.
  if (units >= 2) {
    // With 10 units, at least 18 of the 20 upper bytes must be zero, and at most 2 of the 10
    // lowest ones.
    if (zeros[2] + zeros[3] >= units * 2 * 9 / 10 && zeros[0] * 4 <= units) {
      return WideEncoding::kUtf32LittleEndian;
    }
    if (zeros[0] + zeros[1] >= units * 2 * 9 / 10 && zeros[3] * 4 <= units) {
      return WideEncoding::kUtf32BigEndian;
    }
  }
  size_t pairs[4] = {0, 0, 0, 0};
  CountZeros(head, 2, pairs, units);
  // UTF-16: ASCII letters, which any autorun.inf has ("[autorun]", "open="),
  // have a zero high byte; a file of bytes has a zero byte here and there.
  if (units >= 2) {
    // With 100 units, 25 zero high bytes are enough, provided no more than 3 low bytes are zero (3
    // * 8 <= 25).
    if (pairs[1] * 4 >= units && pairs[0] * 8 <= pairs[1]) return WideEncoding::kUtf16LittleEndian;
    if (pairs[0] * 4 >= units && pairs[1] * 8 <= pairs[0]) return WideEncoding::kUtf16BigEndian;
  }
  return WideEncoding::kNone;
}

}  // namespace

DetectedEncoding DetectWideEncoding(const std::string& head) {
  // Must come before the two-byte tests: this mark begins with FF FE, which is the whole UTF-16
  // little-endian mark.
  if (StartsWith(head, "\xFF\xFE\0\0", 4)) return {WideEncoding::kUtf32LittleEndian, true};
  if (StartsWith(head, "\0\0\xFE\xFF", 4)) return {WideEncoding::kUtf32BigEndian, true};
  if (StartsWith(head, "\xFF\xFE", 2)) return {WideEncoding::kUtf16LittleEndian, true};
  if (StartsWith(head, "\xFE\xFF", 2)) return {WideEncoding::kUtf16BigEndian, true};
  return {ByZeroBytes(head), false};
}

namespace {

// UTF-16 units in UTF-8, as Windows writes them (a lone surrogate is U+FFFD).
std::string Utf8OfUnits(const std::basic_string<WCHAR>& wide) {
  // The first call only measures. For empty input it gives 0, so the result is an empty string.
  int count = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

namespace {

// The units of `bytes`, saved in `detected`, one after the other.
class WideUnits {
 public:
  WideUnits(const std::string& bytes, const DetectedEncoding& detected)
      : bytes_(bytes),
        utf32_(detected.encoding == WideEncoding::kUtf32LittleEndian ||
               detected.encoding == WideEncoding::kUtf32BigEndian),
        big_(detected.encoding == WideEncoding::kUtf16BigEndian ||
             detected.encoding == WideEncoding::kUtf32BigEndian),
        size_(utf32_ ? 4 : 2),
        at_(detected.byte_order_mark ? size_ : 0) {}

  bool Utf32() const { return utf32_; }
  bool Next(uint32_t& code) {
    // A unit cut off at the end of the bytes is never handed out.
    if (at_ + size_ > bytes_.size()) return false;
    code = 0;
    for (size_t i = 0; i < size_; ++i) {
      // The highest byte goes in first: little-endian 41 00 is read from offset 1, then 0, and
      // gives 0x0041.
      code = code << 8 | static_cast<unsigned char>(bytes_[at_ + (big_ ? i : size_ - 1 - i)]);
    }
    at_ += size_;
    return true;
  }

 private:
  // A reference, so the bytes must outlive the reader.
  const std::string& bytes_;
  bool utf32_, big_;
  // `size_` must stay declared after `utf32_` and before `at_`, since members are initialized in
  // this order and each one's start value reads the one before.
  size_t size_, at_;
};

}  // namespace

// `high` holds the first half of a UTF-16 pair while its second half is awaited, and is 0
// otherwise.
NoCharacter FirstNoCharacter(const std::string& bytes, const DetectedEncoding& detected) {
  WideUnits units(bytes, detected);
  NoCharacter found;
  size_t line = 1;
  uint32_t code = 0, high = 0;
  while (units.Next(code)) {
    bool no_character = false;
    if (units.Utf32()) {
      no_character = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
    } else if (high != 0) {
      no_character = code < 0xDC00 || code > 0xDFFF;
    } else {
      no_character = code >= 0xDC00 && code <= 0xDFFF;
    }
    if (no_character) {
      found.line = line;
      // When a pair is broken, the waiting first half is reported, not the unit that followed it.
      // The line is still right, as a newline is counted only after this check.
      found.unit = high != 0 ? high : code;
      return found;
    }
    high = !units.Utf32() && code >= 0xD800 && code <= 0xDBFF ? code : 0;
    if (code == '\n') ++line;
  }
  // The text ended while a first half was still waiting.
  if (high != 0) found = {line, high};
  return found;
}

std::string Utf8FromWide(const std::string& bytes, const DetectedEncoding& detected) {
  WideUnits units(bytes, detected);
  bool utf32 = units.Utf32();
  std::basic_string<WCHAR> wide;
  uint32_t code = 0;
  while (units.Next(code)) {
    // Done before the units are joined: two UTF-32 surrogates in a row would otherwise pass as a
    // valid UTF-16 pair. Lone halves in UTF-16 input are left to Utf8OfUnits.
    if (utf32 && (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) code = 0xFFFD;
    if (code >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which gives the pair D83D DE00.
      wide += static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<WCHAR>(code);
    }
  }
  return Utf8OfUnits(wide);
}

std::string FirstUnspelt(unsigned codepage, const std::string& utf8) {
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 0;
    DecodeUtf8At(utf8, at, length);
    // Keeps the loop moving where the decoder reports no length.
    if (length == 0) length = 1;
    std::string character = utf8.substr(at, length);
    at += length;
    if (static_cast<unsigned char>(character[0]) < 0x80) continue;
    std::basic_string<WCHAR> wide = Utf16OfUtf8<std::basic_string<WCHAR>>(character);
    BOOL defaulted = 0;
    int count = static_cast<int>(wide.size());
    // Without best-fit mapping, a character that merely has a look-alike in the code page counts
    // as unspelt.
    int spelt = WideCharToMultiByte(codepage, WC_NO_BEST_FIT_CHARS, wide.data(), count, nullptr, 0,
                                    nullptr, &defaulted);
    if (spelt <= 0 || defaulted) return character;
  }
  return "";
}

std::string DescribeEncoding(const DetectedEncoding& detected) {
  std::string name;
  switch (detected.encoding) {
    case WideEncoding::kUtf16LittleEndian:
      name = "UTF-16 (little-endian";
      break;
    case WideEncoding::kUtf16BigEndian:
      name = "UTF-16 (big-endian";
      break;
    case WideEncoding::kUtf32LittleEndian:
      name = "UTF-32 (little-endian";
      break;
    case WideEncoding::kUtf32BigEndian:
      name = "UTF-32 (big-endian";
      break;
    case WideEncoding::kNone:
      return "bytes";
  }
  return name +
         (detected.byte_order_mark ? ", with a byte-order mark)" : ", without a byte-order mark)");
}

std::string Utf8FromCodePage(unsigned codepage, const std::string& bytes) {
  if (bytes.empty()) return bytes;
  int count = static_cast<int>(bytes.size());
  int wide_length = MultiByteToWideChar(codepage, 0, bytes.data(), count, nullptr, 0);
  // Bytes that Windows cannot convert are handed back unchanged.
  if (wide_length <= 0) return bytes;
  std::basic_string<WCHAR> wide(static_cast<size_t>(wide_length), 0);
  MultiByteToWideChar(codepage, 0, bytes.data(), count, wide.data(), wide_length);
  return Utf8OfUnits(wide);
}

std::string SavedForTheLauncher(unsigned codepage, const std::string& bytes,
                                const DetectedEncoding& detected, bool& in_code_page) {
  std::string text = Utf8FromWide(bytes, detected);
  std::basic_string<WCHAR> wide = Utf16OfUtf8<std::basic_string<WCHAR>>(text);
  in_code_page = false;
  // UTF-8 has to leave here, because WideCharToMultiByte refuses both the no-best-fit flag and the
  // `defaulted` pointer for it.
  if (wide.empty() || codepage == CP_UTF8) {
    in_code_page = true;
    return text;
  }
  int count = static_cast<int>(wide.size());
  BOOL defaulted = 0;
  int length = WideCharToMultiByte(codepage, WC_NO_BEST_FIT_CHARS, wide.data(), count, nullptr, 0,
                                   nullptr, &defaulted);
  // One character replaced by the default is enough to give up the code page for the whole text;
  // `in_code_page` then stays false.
  if (length <= 0 || defaulted) return text;
  std::string saved(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codepage, WC_NO_BEST_FIT_CHARS, wide.data(), count, saved.data(), length,
                      nullptr, &defaulted);
  if (defaulted) return text;
  in_code_page = true;
  return saved;
}
