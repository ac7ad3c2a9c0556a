// Writes what the console it runs in shows, row by row, in UTF-8, to the file
// it is given: what a person sees in the window, for the tests.
//   console_text FILE
#include <windows.h>

#include <cstdio>
#include <string>

#include "screen_text.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::wstring text;
  if (!ReadScreenText(text)) return 1;
  std::string utf8 = Utf8(text);
  FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) return 1;
  fwrite(utf8.data(), 1, utf8.size(), out);
  fclose(out);
  return 0;
}
