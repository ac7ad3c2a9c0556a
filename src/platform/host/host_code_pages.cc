// Code pages as Windows reads them, and converts with them: UTF-8 and UTF-16
// as Windows spells them, and each code page by its table. glibc's iconv
// knows the letters of each; where it differs from Windows, the tables
// (host_code_page_tables.cc) correct it, in one place:
// - bytes iconv has no letter for: 0x80 to 0x9F are the C1 controls
//   U+0080 to U+009F, the others letters of the private use area, each
//   code page from its own start, in byte order;
// - double-byte code pages: Windows' lead bytes (iconv lacks some), a lead
//   byte with a trail byte outside the letters is the default letter, and
//   the pairs for the end user's own letters (EUDC) are the private use
//   area, in rectangles of lead and trail bytes.
// The figures are Windows' own, checked pair by pair against
// MultiByteToWideChar by the code_pages_agree_with_windows test.
#include "host_code_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host_code_page_tables.h"
#include "host_paths.h"
#include "utf8.h"

namespace {

UINT& AnsiCodePage() {
  static UINT code_page = 1252;
  return code_page;
}

UINT Resolved(UINT code_page) { return code_page == CP_ACP ? AnsiCodePage() : code_page; }

// Windows' UTF-16 in UTF-8: a surrogate on its own is U+FFFD; false when
// there was one.
bool WindowsUtf8Of(const std::u16string& wide, std::string& out) {
  out.clear();
  bool whole = true;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t unit = wide[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (wide[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
      whole = false;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return whole;
}

// Windows' UTF-8: each byte that does not begin a whole sequence is U+FFFD;
// false when there was one.
bool WideOfUtf8Bytes(const std::string& bytes, std::u16string& wide) {
  wide.clear();
  bool whole = true;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    size_t taken = 1;
    for (; length > 1 && taken < length && i + taken < bytes.size(); ++taken) {
      unsigned char next = static_cast<unsigned char>(bytes[i + taken]);
      // The second byte's range leaves out overlong forms and surrogates.
      unsigned char low = taken == 1 && lead == 0xE0   ? 0xA0
                          : taken == 1 && lead == 0xF0 ? 0x90
                                                       : 0x80;
      unsigned char high = taken == 1 && lead == 0xED   ? 0x9F
                           : taken == 1 && lead == 0xF4 ? 0x8F
                                                        : 0xBF;
      if (next < low || next > high) break;
      code = (code << 6) | (next & 0x3F);
    }
    if (length == 0 || taken < length) {
      wide += u'\uFFFD';
      whole = false;
      i += length == 0 ? 1 : taken;
      continue;
    }
    i += length;
    if (code >= 0x10000) {
      wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);
    }
  }
  return whole;
}

// `bytes` in a code page of a table, as Windows reads them; false when a byte
// or pair had no letter.
bool WideOfTable(const Table& table, const std::string& bytes, std::u16string& wide) {
  wide.clear();
  bool whole = true;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (!table.lead[byte]) {
      wide += table.single[byte];
      whole = whole && table.known[byte];
      continue;
    }
    // A lead byte takes the next byte with it, unless that is the last NUL.
    if (i + 1 == bytes.size() || bytes[i + 1] == '\0') {
      wide += table.rules->default_letter;
      whole = false;
      continue;
    }
    unsigned char trail = static_cast<unsigned char>(bytes[++i]);
    char16_t letter = table.pairs[byte << 8 | trail];
    wide += letter == kNoLetter ? table.rules->default_letter : letter;
    whole = whole && letter != kNoLetter;
  }
  return whole;
}

// Copies `out` into a caller's buffer of `size` units, Windows' way: with a
// size of 0, only says how many are needed.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& out, Unit* buffer, int size) {
  if (size == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(size)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), buffer);
  return static_cast<int>(out.size());
}

}  // namespace

void SetHostAnsiCodePage(UINT code_page) { AnsiCodePage() = code_page; }

bool HostKnowsCodePage(UINT code_page) {
  code_page = Resolved(code_page);
  return code_page == CP_UTF8 || TableOf(code_page) != nullptr;
}

std::vector<UINT> HostTableCodePages() { return TableCodePageNumbers(); }

bool HostCodePageLetters(UINT code_page, CodePageLetters& letters) {
  const Table* table = TableOf(code_page);
  if (table == nullptr) return false;
  letters.number = code_page;
  std::copy(std::begin(table->single), std::end(table->single), letters.single);
  std::copy(std::begin(table->known), std::end(table->known), letters.known);
  std::copy(std::begin(table->lead), std::end(table->lead), letters.lead);
  letters.pairs = table->pairs;
  return true;
}

std::string HostNameOf(const std::u16string& wide) {
  std::string name;
  WindowsUtf8Of(wide, name);
  return name;
}

std::u16string HostWideOfBytes(UINT code_page, const std::string& bytes) {
  std::u16string wide;
  code_page = Resolved(code_page);
  if (code_page == CP_UTF8) {
    WideOfUtf8Bytes(bytes, wide);
  } else if (const Table* table = TableOf(code_page)) {
    WideOfTable(*table, bytes, wide);
  }
  return wide;
}

extern "C" {

UINT GetACP() { return AnsiCodePage(); }

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int length, LPWSTR wide,
                        int size) {
  code_page = Resolved(code_page);
  if (bytes == nullptr || size < 0 || (flags & ~MB_ERR_INVALID_CHARS) != 0 ||
      !HostKnowsCodePage(code_page)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string in(
      bytes, length < 0 ? std::char_traits<char>::length(bytes) + 1 : static_cast<size_t>(length));
  std::u16string out;
  bool whole =
      code_page == CP_UTF8 ? WideOfUtf8Bytes(in, out) : WideOfTable(*TableOf(code_page), in, out);
  if (!whole && (flags & MB_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(out, wide, size);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR bytes,
                        int size, LPCSTR, LPBOOL used_default) {
  code_page = Resolved(code_page);
  if (wide == nullptr || size < 0 || !HostKnowsCodePage(code_page)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string units(wide, wide_length < 0 ? std::char_traits<char16_t>::length(wide) + 1
                                             : static_cast<size_t>(wide_length));
  std::string out;
  if (code_page == CP_UTF8) {
    // UTF-8 takes no default character and, of the flags, only this one.
    if (used_default != nullptr || (flags & ~WC_ERR_INVALID_CHARS) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (!WindowsUtf8Of(units, out) && (flags & WC_ERR_INVALID_CHARS) != 0) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    const Table& table = *TableOf(code_page);
    bool defaulted = false;
    for (char16_t unit : units) {
      auto found = table.bytes_of.find(unit);
      if (found == table.bytes_of.end()) {
        defaulted = true;
        out += '?';
      } else {
        out += found->second;
      }
    }
    if (used_default != nullptr) *used_default = defaulted ? 1 : 0;
  }
  return Deliver(out, bytes, size);
}

}  // extern "C"
