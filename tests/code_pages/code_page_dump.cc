// How MultiByteToWideChar reads a code page: each byte alone, and each pair
// of a byte from 0x80 up and any byte after it; one line each, the UTF-16
// units in hex, or "fails" with the error number. Or, given "upper", the
// capital LCMapStringW makes of every unit that has one. Built for Windows,
// it prints Windows' reading; built on the host, the host's. The two must
// agree.
//   code_page_dump CODE-PAGE|upper OUTPUT-FILE
#ifdef _WIN32
#include <windows.h>
#else
#include "windows_calls.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Print(FILE* out, UINT code_page, const char* bytes, int length) {
  WCHAR wide[8];
  int got = MultiByteToWideChar(code_page, 0, bytes, length, wide, 8);
  for (int i = 0; i < length; ++i) std::fprintf(out, "%02x", static_cast<unsigned char>(bytes[i]));
  std::fputc(':', out);
  if (got <= 0) std::fprintf(out, " fails %lu", static_cast<unsigned long>(GetLastError()));
  for (int i = 0; i < got; ++i) std::fprintf(out, " %04x", static_cast<unsigned>(wide[i]));
  std::fputc('\n', out);
}

}  // namespace

// Every unit that LCMapStringW makes another: the unit and its capital.
void PrintCapitals(FILE* out) {
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    WCHAR letter = static_cast<WCHAR>(unit), capital = 0;
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &letter, 1, &capital, 1) != 1) {
      std::fprintf(out, "%04x: fails %lu\n", unit, static_cast<unsigned long>(GetLastError()));
    } else if (capital != letter) {
      std::fprintf(out, "%04x: %04x\n", unit, static_cast<unsigned>(capital));
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // A file, not standard output: under Wine, a pipe would be held open.
  FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 1;
  if (std::strcmp(argv[1], "upper") == 0) {
    PrintCapitals(out);
    return std::fclose(out) == 0 ? 0 : 1;
  }
  UINT code_page = static_cast<UINT>(std::atoi(argv[1]));
  for (int alone = 0; alone < 256; ++alone) {
    char one[1] = {static_cast<char>(alone)};
    Print(out, code_page, one, 1);
  }
  for (int lead = 0x80; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      Print(out, code_page, two, 2);
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
