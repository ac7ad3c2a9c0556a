// Looking up one value in an INI-style settings file.
#pragma once

#include <stddef.h>
#include <stdint.h>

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

/// ReadIniValue with a read buffer of `buffer_size` bytes (at least 1). When
/// `entry_line` is given, it receives the number (from 1) of the line that
/// held the entry, or 0 when the default came back.
Text ReadIniValueWithBuffer(const Text& file_name, const Text& section, const Text& key,
                            const Text& default_value, size_t buffer_size,
                            size_t* entry_line = nullptr);

/// One line of a settings file as the lookup reads it.
struct SettingsLine {
  size_t number;            // from 1: one more than the line feeds before it
  Text text;                // carriage returns dropped, nothing trimmed
  bool cut_by_end_of_text;  // a Ctrl-Z inside it hid the rest of it
};

typedef void (*SettingsLineVisitor)(const SettingsLine& line, void* context);

/// What ReadSettingsLines returns when the file's end, not a Ctrl-Z, ended the text.
constexpr uint64_t kTextRanToEndOfFile = ~uint64_t{0};

/// Reads the file's lines as ReadIniValue does, all of them, handing each to
/// `visit`. Returns the offset of the Ctrl-Z that ended the text, or
/// kTextRanToEndOfFile. Fails as ReadIniValue does. Each line is held whole:
/// this is for tools that look at a file, not for the launcher.
uint64_t ReadSettingsLines(const Text& file_name, SettingsLineVisitor visit, void* context);

/// True when a trimmed line is a section header: "[", a name, "]".
inline bool IsSectionHeader(const Text& trimmed_line) {
  return trimmed_line.Length() >= 2 && trimmed_line.At(1) == '[' &&
         trimmed_line.At(trimmed_line.Length()) == ']';
}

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
