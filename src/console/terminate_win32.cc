// What ends a program when nothing can carry on (an exception thrown where
// none may go): said in a line, and the end. In the place of the C++
// library's own handler, which brings its name demangler, and printf's
// floating point with it, into every program.
#include <windows.h>

#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static const char kWords[] = "an unforeseen failure ended the program\r\n";
  DWORD written = 0;
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    WriteFile(error, kWords, sizeof kWords - 1, &written, nullptr);
  }
  std::abort();
}

}  // namespace __gnu_cxx
