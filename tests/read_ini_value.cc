/*
 * Ends the program with the fatal report when LookUpIniValue hands back a failure, and otherwise
 * moves the found value out to the caller.
 */
#include "read_ini_value.h"

#include <utility>

#include "runtime_error.h"

Text ReadIniValueWithBuffer(const Text& file_name, const Text& section, const Text& key,
                            const Text& default_value, size_t buffer_size) {
  IniLookup found = LookUpIniValue(file_name, section, key, default_value, buffer_size);
  // Must come before the return, since found.value is meant only for a lookup that did not fail.
  if (found.failure.Failed()) RuntimeErrorExit(found.failure);
  return std::move(found.value);
}

Text ReadIniValue(const Text& file_name, const Text& section, const Text& key,
                  const Text& default_value) {
  return ReadIniValueWithBuffer(file_name, section, key, default_value, kSettingsReadBufferSize);
}
