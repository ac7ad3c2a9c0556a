// The host's console: arguments are UTF-8 already, and no window is ever a
// program's own.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool WriteText(OutputStream stream, const std::string& utf8) {
  std::FILE* file = stream == OutputStream::kStandardOutput ? stdout : stderr;
  bool written = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
  // Flushing brings a failed write to light now rather than at exit. The stream's error flag stays
  // set, so after one failure later calls return false too.
  return std::fflush(file) == 0 && written && !std::ferror(file);
}

bool ConsoleIsItsOwn() { return false; }

void WaitForEnter() {}

namespace {

volatile std::sig_atomic_t interruption_asked = 0;

void NoteInterruption(int) { interruption_asked = 1; }

}  // namespace

void HoldInterruptions() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, NoteInterruption);
}

bool InterruptionAsked() { return interruption_asked != 0; }

// _Exit runs no exit handlers; 130 is 128 plus SIGINT's number, 2, as shells report it.
void EndInterrupted() { std::_Exit(130); }
