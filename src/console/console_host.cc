// The host's console: arguments are UTF-8 already, and no window is ever a
// program's own.
#include <cstdio>

#include "console.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool WriteText(OutputStream stream, const std::string& utf8) {
  std::FILE* file = stream == OutputStream::kStandardOutput ? stdout : stderr;
  bool written = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
  return std::fflush(file) == 0 && written && !std::ferror(file);
}

bool ConsoleIsItsOwn() { return false; }

void WaitForEnter() {}
