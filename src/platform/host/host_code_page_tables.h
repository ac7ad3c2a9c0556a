// The tables of the code pages the host reads as Windows does: each code
// page's rules (where Windows differs from glibc's iconv), and its letters,
// read once, from iconv or from what the build carries. For
// host_code_pages.cc, which converts with them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host_code_pages.h"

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

inline constexpr char16_t kNoLetter = 0xFFFF;  // no letter is U+FFFF

// A code page's letters, read once from iconv and corrected.
struct Table {
  const CodePageRules* rules;
  char16_t single[256];
  bool known[256];  // the single byte is a letter (not the default for none)
  bool lead[256];
  std::vector<char16_t> pairs;               // by lead * 256 + trail; kNoLetter: none
  std::map<char16_t, std::string> bytes_of;  // the bytes of each letter that reads back
};

/// The rules of `code_page`; null for one the host does not know.
const CodePageRules* RulesOf(UINT code_page);

/// The table of `code_page`, read the first time it is asked for; null for
/// one the host does not know.
const Table* TableOf(UINT code_page);

/// The code pages the host has a table for, in their order.
std::vector<UINT> TableCodePageNumbers();
