// The code pages a build carries in itself, where no iconv reads them as
// Windows does (emscripten's, in the web page): the host's reading of each,
// written out by web/carry_code_pages.cc when that build is made.
#pragma once

#include "windows_calls.h"

struct CarriedCodePage {
  UINT number;
  const char16_t* single;      // 256 letters, a byte each
  const unsigned char* flags;  // 256: kCarriedKnown, kCarriedLead
  const char16_t* rows;        // 256 letters a lead byte, the lead bytes in order;
                               // null: in the file kCarriedRowsFolder/NUMBER.bin
};

/// Where a build that carries a double-byte code page's rows apart finds
/// them (the page puts them there when the code page is chosen; the
/// environment's LAUNCH_CODE_PAGE_ROWS, where it names another folder): the
/// letters as 16-bit little-endian numbers, as `rows` would hold them.
constexpr char kCarriedRowsFolder[] = "/code-pages";

constexpr unsigned char kCarriedKnown = 1;  // the byte alone is a letter
constexpr unsigned char kCarriedLead = 2;   // the byte leads a pair

/// The code page `number` as carried; null for one not carried.
const CarriedCodePage* CarriedCodePageOf(UINT number);
