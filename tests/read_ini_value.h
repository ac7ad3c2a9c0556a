// The lookup as a call that ends the program with the fatal report when the
// file cannot be read: how the tests, the fuzzer and the benchmarks ask it,
// as the launcher's run would. The launcher itself takes the failure as a
// value (LookUpIniValue) and ends at its own edge.
#pragma once

#include <stddef.h>

#include "ini_file.h"

/// Returns the value of the first entry named `key` in a section named
/// `section` in the file `file_name`; `default_value` when there is none.
/// When the file cannot be opened, read or closed, the program ends with the
/// fatal report.
Text ReadIniValue(const Text& file_name, const Text& section, const Text& key,
                  const Text& default_value);

/// ReadIniValue with a read buffer of `buffer_size` bytes.
Text ReadIniValueWithBuffer(const Text& file_name, const Text& section, const Text& key,
                            const Text& default_value, size_t buffer_size);
