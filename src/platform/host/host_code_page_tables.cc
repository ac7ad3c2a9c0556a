// The code pages' tables: glibc's iconv knows the letters of each; where it
// differs from Windows, the rules here correct it, in one place (see
// host_code_pages.cc for how).
#include "host_code_page_tables.h"

#include <errno.h>
#ifdef LAUNCH_CARRIED_CODE_PAGES
#include "carried_code_pages.h"
#else
#include <iconv.h>
#endif

#include <memory>
#include <mutex>

namespace {

// Each row is number, lead ranges, trail ranges, default letter, first private letter of the
// single bytes, added letters, private rectangles. The starts of the rectangles hang together: in
// 936 the trails 0x40 to 0xA0 without 0x7F are 96 a lead byte, so leads 0xA1 and 0xA2 take 192
// letters from U+E4C6, and 0xA3 goes on at U+E586. Changing a range moves the letters after it.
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

#ifdef LAUNCH_CARRIED_CODE_PAGES
// The table as this build carries it, made from the host's reading.
std::unique_ptr<Table> ReadTable(const CodePageRules& rules) {
  const CarriedCodePage* carried = CarriedCodePageOf(rules.number);
  if (carried == nullptr) return nullptr;
  auto table = std::make_unique<Table>();
  table->rules = &rules;
  // Each lead byte has one row of 256 letters, so this count gives the size the rows' file must
  // have.
  size_t leads = 0;
  for (unsigned byte = 0; byte < 256; ++byte) leads += (carried->flags[byte] & kCarriedLead) != 0;
  // Declared out here because `rows` may point into it until the last row is copied.
  std::u16string apart;
  const char16_t* rows = carried->rows;
  if (leads != 0 && rows == nullptr) {
    // Carried apart: read from its file, whole, or the code page is not known.
    const char* folder = std::getenv("LAUNCH_CODE_PAGE_ROWS");
    std::string path = std::string(folder != nullptr ? folder : kCarriedRowsFolder) + "/" +
                       std::to_string(rules.number) + ".bin";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    // 256 letters of two bytes make 512 a lead byte. The one byte more lets a file that is too
    // long show itself: it reads past leads * 512 and is refused, as a short one is.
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
    // Only a code page with a lead byte gets pairs; for the others the vector stays empty, which
    // TableWithBytes walks as no pairs at all.
    if (table->pairs.empty()) table->pairs.assign(65536, kNoLetter);
    // The rows are packed without gaps, while `pairs` is indexed by the lead byte itself. With the
    // leads of 932, 0x81 to 0x9F are rows 0 to 30, so 0xE0 is row 31 and lands at 0xE000. `row`
    // may therefore advance only for lead bytes.
    std::copy(rows + row * 256, rows + row * 256 + 256, table->pairs.begin() + (byte << 8));
    ++row;
  }
  return table;
}
#else
// Both ends belong to a range. An empty list holds no byte, which is how a single-byte code page
// comes to have no leads.
bool InRanges(const std::vector<ByteRange>& ranges, unsigned byte) {
  for (const ByteRange& range : ranges) {
    if (range.first <= byte && byte <= range.last) return true;
  }
  return false;
}

// The letter of `bytes` alone, by iconv; kNoLetter when it has none.
char16_t IconvLetter(iconv_t converter, const char* bytes, size_t length) {
  // Puts the converter back in its initial state, since one converter serves every byte and pair
  // and a failed or unfinished one must not colour the next.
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

// Fills the single bytes first, then the pairs iconv can read, and last the private rectangles,
// which take only what iconv left open.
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
    // A lead byte gets the default letter at once, so it never looks like a gap below and uses up
    // no private letter.
    char16_t letter = table->lead[byte] ? rules.default_letter : IconvLetter(converter, &one, 1);
    // A letter iconv lacks is no private one: the private letters after it
    // are numbered without it.
    for (const auto& [known, added] : rules.letters) {
      if (known == byte) letter = added;
    }
    if (letter == kNoLetter) {
      // These bytes become the control of the same number and leave `next_private` alone.
      if (byte >= 0x80 && byte <= 0x9F) {
        letter = static_cast<char16_t>(byte);
      } else if (next_private != 0) {
        // Numbered in byte order, gaps only: in 874 the first such byte, 0xDB, is U+F8C1 and the
        // last, 0xFF, is U+F8C8. With a start of 0 the byte stays without a letter.
        letter = next_private++;
      }
    }
    // `known` keeps apart a byte that really reads as the default letter, such as '?', from one
    // that only falls back to it.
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
      // Counting starts afresh for each rectangle and runs on from one lead byte to the next
      // within it.
      char16_t letter = rectangle.start;
      for (unsigned lead = rectangle.first_lead; lead <= rectangle.last_lead; ++lead) {
        for (unsigned trail = rectangle.first_trail; trail <= rectangle.last_trail; ++trail) {
          char16_t& pair = table->pairs[lead << 8 | trail];
          // The letter advances only when a pair takes it; trails outside the ranges and pairs
          // iconv reads use no number. In 950, 0xFA 0x40 is U+E000 and 0xFA 0x7E is U+E03E; 0xFA
          // 0xA1 follows with U+E03F.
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
  // emplace keeps an entry that is already there, so the order of the two loops decides: a single
  // byte wins over a pair, and a lower pair over a higher one. Bytes that are not known are left
  // out, or the default letter could be written as a byte that has no letter.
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

}  // namespace

const CodePageRules* RulesOf(UINT code_page) {
  for (const CodePageRules& rules : kRules) {
    // The pointer stays good for the whole run, as kRules is static; each Table keeps one.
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
  // Held while the table is read too, so threads that ask at once wait for one reading. Unknown
  // code pages have returned before this and leave no entry in the map.
  std::lock_guard<std::mutex> held(lock);
  std::unique_ptr<Table>& table = tables[code_page];
  // A reading that failed leaves null in the map, so the next call tries again. A table once made
  // is never replaced or removed, so callers may keep the pointer.
  if (table == nullptr) table = TableWithBytes(*rules);
  return table.get();
}

// Lists the rules without reading a table, so TableOf can still give null for a number listed
// here.
std::vector<UINT> TableCodePageNumbers() {
  std::vector<UINT> numbers;
  for (const CodePageRules& rules : kRules) numbers.push_back(rules.number);
  return numbers;
}
