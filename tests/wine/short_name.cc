// Prints the short (8.3) form of a path, in UTF-8: what the launcher is
// expected to use for a folder that the ANSI code page cannot spell.
//   short_name.exe PATH
#include <stdio.h>
#include <windows.h>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 2;
  static wchar_t short_form[32768];
  if (GetShortPathNameW(arguments[1], short_form, 32768) == 0) return 1;
  static char out[4 * 32768];
  WideCharToMultiByte(CP_UTF8, 0, short_form, -1, out, sizeof out, nullptr, nullptr);
  fputs(out, stdout);
  return 0;
}
