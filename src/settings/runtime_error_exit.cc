// The fatal report itself: a file of its own, so that a program that shares
// the launcher's logic but must not end this way (launch-check) can link its
// own RuntimeErrorExit instead.
#include "runtime_error.h"
#include "windows_calls.h"

void RuntimeErrorExit(uint32_t number, uint32_t location) {
  char text[kRuntimeErrorTextSize];
  FormatRuntimeError(number, location, text);
  MessageBoxA(nullptr, text, "Error", MB_OK);
  ExitProcess(number);
}
