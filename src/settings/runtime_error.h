// The fatal report: one message box, then the end of the program.
#pragma once

#include <stddef.h>
#include <stdint.h>

/// The error number for exhausted memory.
constexpr uint32_t kOutOfMemoryError = 203;

/// Where a fatal failure was detected; shown as the report's "at" number so a
/// screenshot tells which step failed. Listed in the README.
constexpr uint32_t kLocationOpen = 0x00000001;       // opening the settings file
constexpr uint32_t kLocationRead = 0x00000002;       // reading it
constexpr uint32_t kLocationClose = 0x00000003;      // closing it
constexpr uint32_t kLocationMemory = 0x00000004;     // no memory left
constexpr uint32_t kLocationOwnFolder = 0x00000005;  // finding the launcher's own folder

/// What went wrong, carried as a value until the program's edge decides what
/// to do with it: the platform's error number, unchanged, and where.
struct RuntimeError {
  uint32_t number = 0;
  uint32_t location = 0;  // 0: nothing went wrong
  bool Failed() const { return location != 0; }
};

/// Room for the longest report text, a ten-digit number, and its NUL.
constexpr size_t kRuntimeErrorTextSize = 40;

/// Writes the report text for `number` at `location` into `text`, NUL-terminated,
/// and returns its length. "Runtime error   2 at 00000001"; a number of four or
/// more digits is shown whole after "Runtime error ". Allocates nothing, so it
/// also works when memory has run out.
size_t FormatRuntimeError(uint32_t number, uint32_t location, char (&text)[kRuntimeErrorTextSize]);

/// Shows the report in a message box captioned "Error" and ends the process
/// with exit code `number`. The one way any program of this project ends with
/// the report; defined by the launcher alone (src/launcher/runtime_error_exit.cc).
[[noreturn]] void RuntimeErrorExit(uint32_t number, uint32_t location);
[[noreturn]] inline void RuntimeErrorExit(const RuntimeError& error) {
  RuntimeErrorExit(error.number, error.location);
}
