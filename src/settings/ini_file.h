// Looking up one value in an INI-style settings file.
#pragma once

#include <stddef.h>

#include "line_rules.h"
#include "runtime_error.h"
#include "settings_reader.h"
#include "text.h"

/// What one lookup came to: the value, or what went wrong.
struct IniLookup {
  Text value;            // the entry's value; the default when there is no entry
  LineNumber line = 0;   // the number (from 1) of the entry's line; 0: the default came back
  RuntimeError failure;  // the file could not be opened, read or closed: `value` means nothing
};

/// Looks up the value of the first entry named `key` in a section named
/// `section` (both compared without regard to the case of a to z) in the file
/// `file_name`, in file order, reading it front to back through a buffer of
/// `buffer_size` bytes. The file is closed before this returns, also after a
/// failed read.
IniLookup LookUpIniValue(const Text& file_name, const Text& section, const Text& key,
                         const Text& default_value, size_t buffer_size = kSettingsReadBufferSize);
/// LookUpIniValue for a file named in UTF-16.
IniLookup LookUpIniValue(const WCHAR* file_name, const Text& section, const Text& key,
                         const Text& default_value, size_t buffer_size = kSettingsReadBufferSize);
