// The code pages that the host knows, read and written as Windows does: the
// ANSI code pages of Windows (874, 932, 936, 949, 950, 1250 to 1258) and
// UTF-8 (65001).
#pragma once

#include <string>
#include <vector>

#include "windows_calls.h"

/// Makes `code_page` the process's ANSI code page, for GetACP and CP_ACP,
/// and for the names that the ANSI calls (CreateFileA, ...) take. 1252 until
/// this is called.
void SetHostAnsiCodePage(UINT code_page);

/// True for a code page that the host knows, CP_ACP among them.
bool HostKnowsCodePage(UINT code_page);

/// A Windows name (UTF-16) as the host's file names spell it: in UTF-8 as
/// Windows writes UTF-8 (WideCharToMultiByte), a surrogate on its own as
/// U+FFFD.
std::string HostNameOf(const std::u16string& wide);

/// `bytes` in `code_page` (one the host knows), in UTF-16: as
/// MultiByteToWideChar with no flags.
std::u16string HostWideOfBytes(UINT code_page, const std::string& bytes);

/// A code page's reading, whole, as a build carries it where no iconv reads
/// it as Windows does (the web page's build): made from the host's own.
struct CodePageLetters {
  UINT number = 0;
  char16_t single[256] = {};    // each byte's letter; the default letter where it has none
  bool known[256] = {};         // the byte alone is a letter
  bool lead[256] = {};          // the byte leads a pair
  std::vector<char16_t> pairs;  // by lead * 256 + trail, 0xFFFF none; empty: no pairs
};

/// The code pages read by table (all but UTF-8), in order.
std::vector<UINT> HostTableCodePages();

/// The reading of `code_page`; false when the host cannot read it.
bool HostCodePageLetters(UINT code_page, CodePageLetters& letters);
