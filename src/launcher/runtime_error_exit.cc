// The fatal report's last step: the message box, then the end of the process.
// The launcher's own, linked by what runs as the launcher (launch.exe, and
// the tests of its run); the tools end in their own words, and never link it.
#include "runtime_error.h"
#include "windows_calls.h"

void RuntimeErrorExit(uint32_t number, uint32_t location) {
  char text[kRuntimeErrorTextSize];
  FormatRuntimeError(number, location, text);
  MessageBoxA(nullptr, text, "Error", MB_OK);
  ExitProcess(number);
}
