// The fatal report's last step: the message box, then the end of the process.
#include "runtime_error.h"
#include "windows_calls.h"

void RuntimeErrorExit(uint32_t number, uint32_t location) {
  char text[kRuntimeErrorTextSize];
  FormatRuntimeError(number, location, text);
  MessageBoxA(nullptr, text, "Error", MB_OK);
  ExitProcess(number);
}
