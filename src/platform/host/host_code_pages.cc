// Code pages as Windows reads them. glibc's iconv knows the letters of each;
// where it differs from Windows, this file corrects it, in one place:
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

#include <errno.h>
#ifdef LAUNCH_CARRIED_CODE_PAGES
#include "carried_code_pages.h"
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host_paths.h"
#include "utf8.h"

namespace {

struct ByteRange {
  unsigned char first, last;
};

// The end user's letters of a double-byte code page: the pairs of these
// lead and trail bytes that iconv cannot read are U+`start` on, in order.
struct PrivateRectangle {
  unsigned char first_lead, last_lead, first_trail, last_trail;
  char16_t start;
};

struct CodePageRules {
  UINT number;
  std::vector<ByteRange> leads;   // none: one byte a letter
  std::vector<ByteRange> trails;  // the trail bytes that can make a letter
  char16_t default_letter;        // what a byte or pair without a letter becomes
  char16_t private_start;         // the first private letter of the single bytes; 0: none
  std::vector<std::pair<unsigned char, char16_t>> letters;  // letters that iconv lacks
  std::vector<PrivateRectangle> private_pairs;
};

const CodePageRules kRules[] = {
    {874, {}, {}, u'?', 0xF8C1, {}, {}},
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}}, 0x30FB, 0xF8F0, {}, {}},
    {936,
     {{0x81, 0xFE}},
     {{0x40, 0x7E}, {0x80, 0xFE}},
     u'?',
     0xF8F5,
     {},
     {{0xA1, 0xA2, 0x40, 0xA0, 0xE4C6},
      {0xA2, 0xA2, 0xAB, 0xFE, 0xE766},
      {0xA3, 0xA4, 0x40, 0xA0, 0xE586},
      {0xA4, 0xA4, 0xF4, 0xFE, 0xE772},
      {0xA5, 0xA5, 0x40, 0xA0, 0xE646},
      {0xA5, 0xA5, 0xF7, 0xFE, 0xE77D},
      {0xA6, 0xA6, 0x40, 0xA0, 0xE6A6},
      {0xA6, 0xA6, 0xB9, 0xFE, 0xE785},
      {0xA7, 0xA7, 0x40, 0xA0, 0xE706},
      {0xA7, 0xA7, 0xC2, 0xFE, 0xE7A0},
      {0xA8, 0xA9, 0x58, 0xFE, 0xE7BC},
      {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
      {0xD7, 0xD7, 0xFA, 0xFE, 0xE810},
      {0xF8, 0xFD, 0xA1, 0xFE, 0xE234},
      {0xFE, 0xFE, 0x50, 0xA0, 0xE815},
      {0xFE, 0xFE, 0xA1, 0xFE, 0xE468}}},
    {949,
     {{0x81, 0xFE}},
     {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}},
     u'?',
     0xF8F7,
     {},
     {{0xC9, 0xFE, 0xA1, 0xFE, 0xE000}}},
    {950,
     {{0x81, 0xFE}},
     {{0x40, 0x7E}, {0xA1, 0xFE}},
     u'?',
     0xF8F8,
     {},
     {{0x81, 0x8D, 0x40, 0xFE, 0xEEB8},
      {0x8E, 0xA0, 0x40, 0xFE, 0xE311},
      {0xFA, 0xFE, 0x40, 0xFE, 0xE000}}},
    {1250, {}, {}, u'?', 0, {}, {}},
    {1251, {}, {}, u'?', 0, {}, {}},
    {1252, {}, {}, u'?', 0, {}, {}},
    {1253, {}, {}, u'?', 0xF8F9, {}, {}},
    {1254, {}, {}, u'?', 0, {}, {}},
    {1255, {}, {}, u'?', 0xF88D, {{0xCA, 0x05BA}}, {}},
    {1256, {}, {}, u'?', 0, {}, {}},
    {1257, {}, {}, u'?', 0xF8FC, {}, {}},
    {1258, {}, {}, u'?', 0, {}, {}},
};

constexpr char16_t kNoLetter = 0xFFFF;  // no letter is U+FFFF

// A code page's letters, read once from iconv and corrected.
struct Table {
  const CodePageRules* rules;
  char16_t single[256];
  bool known[256];  // the single byte is a letter (not the default for none)
  bool lead[256];
  std::vector<char16_t> pairs;               // by lead * 256 + trail; kNoLetter: none
  std::map<char16_t, std::string> bytes_of;  // the bytes of each letter that reads back
};

#ifdef LAUNCH_CARRIED_CODE_PAGES
// The table as this build carries it, made from the host's reading.
std::unique_ptr<Table> ReadTable(const CodePageRules& rules) {
  const CarriedCodePage* carried = CarriedCodePageOf(rules.number);
  if (carried == nullptr) return nullptr;
  auto table = std::make_unique<Table>();
  table->rules = &rules;
  size_t leads = 0;
  for (unsigned byte = 0; byte < 256; ++byte) leads += (carried->flags[byte] & kCarriedLead) != 0;
  std::u16string apart;
  const char16_t* rows = carried->rows;
  if (leads != 0 && rows == nullptr) {
    // Carried apart: read from its file, whole, or the code page is not known.
    const char* folder = std::getenv("LAUNCH_CODE_PAGE_ROWS");
    std::string path = std::string(folder != nullptr ? folder : kCarriedRowsFolder) + "/" +
                       std::to_string(rules.number) + ".bin";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    std::string bytes(leads * 512 + 1, '\0');
    size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (read != leads * 512) return nullptr;
    for (size_t i = 0; i < read; i += 2) {
      apart += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    rows = apart.data();
  }
  size_t row = 0;
  for (unsigned byte = 0; byte < 256; ++byte) {
    table->single[byte] = carried->single[byte];
    table->known[byte] = (carried->flags[byte] & kCarriedKnown) != 0;
    table->lead[byte] = (carried->flags[byte] & kCarriedLead) != 0;
    if (!table->lead[byte]) continue;
    if (table->pairs.empty()) table->pairs.assign(65536, kNoLetter);
    std::copy(rows + row * 256, rows + row * 256 + 256, table->pairs.begin() + (byte << 8));
    ++row;
  }
  return table;
}
#else
bool InRanges(const std::vector<ByteRange>& ranges, unsigned byte) {
  for (const ByteRange& range : ranges) {
    if (range.first <= byte && byte <= range.last) return true;
  }
  return false;
}

// The letter of `bytes` alone, by iconv; kNoLetter when it has none.
char16_t IconvLetter(iconv_t converter, const char* bytes, size_t length) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* from = const_cast<char*>(bytes);
  char out[8];
  char* to = out;
  size_t left = length, room = sizeof out;
  if (iconv(converter, &from, &left, &to, &room) == static_cast<size_t>(-1) || left != 0) {
    return kNoLetter;
  }
  iconv(converter, nullptr, nullptr, &to, &room);  // what a stateful decoder still holds
  if (to - out != 2) return kNoLetter;             // none, or more than one letter
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               static_cast<unsigned char>(out[1]) << 8);
}

std::unique_ptr<Table> ReadTable(const CodePageRules& rules) {
  // An iconv that does not know the code page reads none of it.
  iconv_t converter = iconv_open("UTF-16LE", ("CP" + std::to_string(rules.number)).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto table = std::make_unique<Table>();
  table->rules = &rules;
  char16_t next_private = rules.private_start;
  for (unsigned byte = 0; byte < 256; ++byte) {
    table->lead[byte] = InRanges(rules.leads, byte);
    char one = static_cast<char>(byte);
    char16_t letter = table->lead[byte] ? rules.default_letter : IconvLetter(converter, &one, 1);
    // A letter iconv lacks is no private one: the private letters after it
    // are numbered without it.
    for (const auto& [known, added] : rules.letters) {
      if (known == byte) letter = added;
    }
    if (letter == kNoLetter) {
      if (byte >= 0x80 && byte <= 0x9F) {
        letter = static_cast<char16_t>(byte);
      } else if (next_private != 0) {
        letter = next_private++;
      }
    }
    table->known[byte] = !table->lead[byte] && letter != kNoLetter;
    table->single[byte] = letter == kNoLetter ? rules.default_letter : letter;
  }
  if (!rules.leads.empty()) {
    table->pairs.assign(65536, kNoLetter);
    for (unsigned lead = 0; lead < 256; ++lead) {
      if (!table->lead[lead]) continue;
      for (unsigned trail = 0; trail < 256; ++trail) {
        if (!InRanges(rules.trails, trail)) continue;
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        table->pairs[lead << 8 | trail] = IconvLetter(converter, pair, 2);
      }
    }
    for (const PrivateRectangle& rectangle : rules.private_pairs) {
      char16_t letter = rectangle.start;
      for (unsigned lead = rectangle.first_lead; lead <= rectangle.last_lead; ++lead) {
        for (unsigned trail = rectangle.first_trail; trail <= rectangle.last_trail; ++trail) {
          char16_t& pair = table->pairs[lead << 8 | trail];
          if (InRanges(rules.trails, trail) && pair == kNoLetter) pair = letter++;
        }
      }
    }
  }
  iconv_close(converter);
  return table;
}
#endif

// The table of `rules`, with what each letter is written as: what reads
// back, the first bytes winning.
std::unique_ptr<Table> TableWithBytes(const CodePageRules& rules) {
  std::unique_ptr<Table> table = ReadTable(rules);
  if (table == nullptr) return nullptr;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (table->known[byte]) {
      table->bytes_of.emplace(table->single[byte], std::string(1, static_cast<char>(byte)));
    }
  }
  for (size_t code = 0; code < table->pairs.size(); ++code) {
    if (table->pairs[code] == kNoLetter) continue;
    table->bytes_of.emplace(table->pairs[code],
                            std::string{static_cast<char>(code >> 8), static_cast<char>(code)});
  }
  return table;
}

UINT& AnsiCodePage() {
  static UINT code_page = 1252;
  return code_page;
}

const CodePageRules* RulesOf(UINT code_page) {
  for (const CodePageRules& rules : kRules) {
    if (rules.number == code_page) return &rules;
  }
  return nullptr;
}

// The table of a code page, read the first time it is asked for.
const Table* TableOf(UINT code_page) {
  static std::mutex lock;
  static std::map<UINT, std::unique_ptr<Table>> tables;
  const CodePageRules* rules = RulesOf(code_page);
  if (rules == nullptr) return nullptr;
  std::lock_guard<std::mutex> held(lock);
  std::unique_ptr<Table>& table = tables[code_page];
  if (table == nullptr) table = TableWithBytes(*rules);
  return table.get();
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

std::vector<UINT> HostTableCodePages() {
  std::vector<UINT> numbers;
  for (const CodePageRules& rules : kRules) numbers.push_back(rules.number);
  return numbers;
}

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
