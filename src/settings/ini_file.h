// Looking up one value in an INI-style settings file.
#pragma once

#include <stddef.h>

#include "text.h"

/// The read buffer size that ReadIniValue uses.
constexpr size_t kSettingsReadBufferSize = 64 * 1024;

/// Returns the value of the first entry named `key` in a section named
/// `section` (both compared without regard to the case of a to z) in the file
/// `file_name`, in file order; `default_value` when there is none. The file is
/// read front to back in pieces and closed before this returns. When it cannot
/// be opened, read or closed, the program ends with the fatal report.
Text ReadIniValue(const Text& file_name, const Text& section, const Text& key,
                  const Text& default_value);

/// ReadIniValue with a read buffer of `buffer_size` bytes (at least 1).
Text ReadIniValueWithBuffer(const Text& file_name, const Text& section, const Text& key,
                            const Text& default_value, size_t buffer_size);

/// True for the bytes that TrimLine removes: 0x20 and below.
inline bool IsBlankByte(unsigned char byte) { return byte <= 0x20; }

/// The byte with a to z made capital; every other byte as it is.
inline unsigned char UpperAsciiByte(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 0x20) : byte;
}

/// Returns `s` without its leading and trailing bytes of 0x20 and below.
Text TrimLine(const Text& s);

/// Returns `s` with a to z made capital; no locale is consulted.
Text UpperAscii(const Text& s);
