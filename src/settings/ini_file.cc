#include "ini_file.h"

#include <stdint.h>
#include <string.h>

#include <utility>

#include "runtime_error.h"
#include "windows_calls.h"

namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kEndOfText = 0x1A;  // Ctrl-Z

// The settings file, read front to back through one buffer.
struct SettingsReader {
  HANDLE file;
  unsigned char* buffer;
  DWORD size;
  DWORD next;         // the next unread byte in the buffer
  DWORD end;          // how many bytes the last read gave
  DWORD end_of_text;  // the first Ctrl-Z in the buffer at or after `next`, or `end`
  bool at_end_of_file;
  uint64_t piece_start = 0;  // where in the file the buffer's bytes begin
  uint64_t lines_ended = 0;  // line feeds read so far
};

// Finds the first Ctrl-Z in the buffer from `next` on: once a piece, and once
// again after each one met, rather than once a line.
void FindEndOfText(SettingsReader& reader) {
  const void* found = memchr(reader.buffer + reader.next, kEndOfText, reader.end - reader.next);
  reader.end_of_text =
      found == nullptr
          ? reader.end
          : static_cast<DWORD>(static_cast<const unsigned char*>(found) - reader.buffer);
}

// What the lookup wants, upper-cased once, and which section the scan is in.
struct Lookup {
  Text section;
  Text key;
  bool in_wanted_section;
};

// What the scan knows of the line being read. It is gathered byte by byte, so
// that no line is ever held whole: only the value of a matching entry is kept.
// Counts start after the leading blanks, and carriage returns are not counted,
// since line reading drops them.
struct LineScan {
  uint64_t length = 0;
  uint64_t trimmed_length = 0;  // up to and including the last byte that is not blank
  unsigned char first = 0;
  unsigned char last = 0;        // the last byte that is not blank
  uint64_t section_matched = 0;  // bytes after '[' that equal the wanted section so far
  bool section_mismatch = false;
  bool seen_equals = false;
  bool key_mismatch = false;  // a byte before the first '=' differs from the key
  bool key_matches = false;   // the bytes before the first '=' are the key
  Text value;                 // bytes after that '=', when the key matches
  size_t value_trimmed_length = 0;
};

// Reads the next piece of the file; false at its end.
bool ReadPiece(SettingsReader& reader) {
  if (reader.at_end_of_file) return false;
  DWORD got = 0;
  if (!ReadFile(reader.file, reader.buffer, reader.size, &got, nullptr)) {
    DWORD error = GetLastError();
    // A pipe whose writer has gone has simply ended.
    if (error != ERROR_BROKEN_PIPE) RuntimeErrorExit(error, kLocationRead);
    got = 0;
  }
  reader.piece_start += reader.end;
  reader.next = 0;
  reader.end = got;
  FindEndOfText(reader);
  if (got == 0) reader.at_end_of_file = true;
  return got != 0;
}

// Makes sure that an unread byte is in the buffer; false at the end of the file.
inline bool HasByte(SettingsReader& reader) {
  return reader.next < reader.end || ReadPiece(reader);
}

void ScanByte(LineScan& line, const Lookup& lookup, unsigned char byte) {
  bool blank = IsBlankByte(byte);
  if (line.length == 0 && blank) return;
  uint64_t index = line.length++;
  if (!blank) {
    line.trimmed_length = line.length;
    line.last = byte;
  }
  if (index == 0) line.first = byte;

  if (line.first == '[' && index > 0 && !line.section_mismatch) {
    if (index - 1 < lookup.section.Length() && UpperAsciiByte(byte) == lookup.section.At(index)) {
      ++line.section_matched;
    } else {
      line.section_mismatch = true;
    }
  }

  if (!lookup.in_wanted_section) return;
  if (line.key_matches) {
    line.value.AppendByte(static_cast<char>(byte));
    if (!blank) line.value_trimmed_length = line.value.Length();
  } else if (!line.seen_equals) {
    if (byte == '=') {
      line.seen_equals = true;
      line.key_matches = !line.key_mismatch && index == lookup.key.Length();
    } else if (index >= lookup.key.Length() || UpperAsciiByte(byte) != lookup.key.At(index + 1)) {
      line.key_mismatch = true;
    }
  }
}

// False once nothing more in the line can change the outcome of the lookup.
bool LineStillMatters(const LineScan& line, const Lookup& lookup) {
  if (line.length == 0) return true;   // still in the leading blanks
  if (line.first == '[') return true;  // may be a header: its last byte decides
  if (!lookup.in_wanted_section) return false;
  return line.key_matches || (!line.seen_equals && !line.key_mismatch);
}

// Moves past bytes that do not matter, up to the next LF or Ctrl-Z in the buffer.
void SkipToLineBreak(SettingsReader& reader) {
  if (reader.next > reader.end_of_text) FindEndOfText(reader);
  const unsigned char* start = reader.buffer + reader.next;
  const void* line_feed = memchr(start, kLineFeed, reader.end_of_text - reader.next);
  reader.next =
      line_feed != nullptr
          ? static_cast<DWORD>(static_cast<const unsigned char*>(line_feed) - reader.buffer)
          : reader.end_of_text;
}

// After a Ctrl-Z inside a line: skips up to and including the next LF. Returns
// false when the text ends first, at another Ctrl-Z or at the end of the file.
bool SkipPastEndOfText(SettingsReader& reader) {
  while (HasByte(reader)) {
    unsigned char byte = reader.buffer[reader.next++];
    if (byte == kLineFeed) {
      ++reader.lines_ended;
      return true;
    }
    if (byte == kEndOfText) return false;
  }
  return false;
}

// Moves past the rest of a line that does not matter. Returns false when no
// line can follow it.
bool SkipRestOfLine(SettingsReader& reader) {
  for (;;) {
    if (!HasByte(reader)) return false;
    SkipToLineBreak(reader);
    if (reader.next == reader.end) continue;  // the piece ended inside the line
    if (reader.buffer[reader.next++] == kLineFeed) {
      ++reader.lines_ended;
      return true;
    }
    return SkipPastEndOfText(reader);
  }
}

// Reads one line into `line`. Returns false when no line can follow it.
bool ScanLine(SettingsReader& reader, LineScan& line, const Lookup& lookup) {
  for (;;) {
    if (!LineStillMatters(line, lookup)) return SkipRestOfLine(reader);
    if (!HasByte(reader)) return false;
    unsigned char byte = reader.buffer[reader.next++];
    if (byte == kLineFeed) {
      ++reader.lines_ended;
      return true;
    }
    if (byte == kEndOfText) return SkipPastEndOfText(reader);
    if (byte == kCarriageReturn) continue;
    ScanByte(line, lookup, byte);
  }
}

// True when a line that begins with `first` can be neither a header nor the
// entry: most lines of a big file, which are then passed over at once.
bool LineCannotMatter(unsigned char first, const Lookup& lookup) {
  if (IsBlankByte(first) || first == '[') return false;
  if (!lookup.in_wanted_section) return true;
  return lookup.key.IsEmpty() ? first != '=' : UpperAsciiByte(first) != lookup.key.At(1);
}

// Applies a finished line to the lookup; true when it is the entry looked for.
bool TakeLine(LineScan& line, Lookup& lookup) {
  if (line.first == '[' && line.last == ']' && line.trimmed_length >= 2) {
    lookup.in_wanted_section = line.trimmed_length - 2 == lookup.section.Length() &&
                               line.section_matched == lookup.section.Length();
    return false;
  }
  if (!line.key_matches) return false;
  line.value.Truncate(line.value_trimmed_length);
  return true;
}

HANDLE OpenSettingsFile(const Text& file_name) {
  HANDLE file = CreateFileA(file_name.Bytes(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) RuntimeErrorExit(GetLastError(), kLocationOpen);
  return file;
}

void CloseSettingsFile(HANDLE file) {
  if (!CloseHandle(file)) RuntimeErrorExit(GetLastError(), kLocationClose);
}

size_t ClampedBufferSize(size_t buffer_size) {
  if (buffer_size == 0) return 1;
  return buffer_size > 0x40000000 ? 0x40000000 : buffer_size;
}

}  // namespace

Text ReadIniValue(const Text& file_name, const Text& section, const Text& key,
                  const Text& default_value) {
  return ReadIniValueWithBuffer(file_name, section, key, default_value, kSettingsReadBufferSize);
}

Text ReadIniValueWithBuffer(const Text& file_name, const Text& section, const Text& key,
                            const Text& default_value, size_t buffer_size, size_t* entry_line) {
  // Lines above the first header belong to the section with the empty name.
  Lookup lookup{UpperAscii(section), UpperAscii(key), section.IsEmpty()};
  Text result(default_value);
  if (entry_line != nullptr) *entry_line = 0;

  HANDLE file = OpenSettingsFile(file_name);
  buffer_size = ClampedBufferSize(buffer_size);
  MemoryBlock buffer(buffer_size);
  SettingsReader reader{file,
                        reinterpret_cast<unsigned char*>(buffer.bytes),
                        static_cast<DWORD>(buffer_size),
                        0,
                        0,
                        0,
                        false};

  // A Ctrl-Z where a line would begin ends the text.
  while (HasByte(reader) && reader.buffer[reader.next] != kEndOfText) {
    if (LineCannotMatter(reader.buffer[reader.next], lookup)) {
      if (!SkipRestOfLine(reader)) break;
      continue;
    }
    uint64_t number = reader.lines_ended + 1;
    LineScan line;
    bool more = ScanLine(reader, line, lookup);
    if (TakeLine(line, lookup)) {
      result = std::move(line.value);
      if (entry_line != nullptr) *entry_line = static_cast<size_t>(number);
      break;
    }
    if (!more) break;
  }

  CloseSettingsFile(file);
  return result;
}

uint64_t ReadSettingsLines(const Text& file_name, SettingsLineVisitor visit, void* context) {
  HANDLE file = OpenSettingsFile(file_name);
  MemoryBlock buffer(kSettingsReadBufferSize);
  SettingsReader reader{file,
                        reinterpret_cast<unsigned char*>(buffer.bytes),
                        static_cast<DWORD>(kSettingsReadBufferSize),
                        0,
                        0,
                        0,
                        false};
  uint64_t ended_at = kTextRanToEndOfFile;
  while (HasByte(reader)) {
    if (reader.buffer[reader.next] == kEndOfText) {
      ended_at = reader.piece_start + reader.next;
      break;
    }
    SettingsLine line{static_cast<size_t>(reader.lines_ended + 1), Text(), false};
    bool more = false;
    while (HasByte(reader)) {
      unsigned char byte = reader.buffer[reader.next++];
      if (byte == kLineFeed) {
        ++reader.lines_ended;
        more = true;
        break;
      }
      if (byte == kEndOfText) {
        line.cut_by_end_of_text = true;
        more = SkipPastEndOfText(reader);
        // Not the end of the file: a second Ctrl-Z, which ends the text.
        if (!more && !reader.at_end_of_file) ended_at = reader.piece_start + reader.next - 1;
        break;
      }
      if (byte != kCarriageReturn) line.text.AppendByte(static_cast<char>(byte));
    }
    visit(line, context);
    if (!more) break;
  }
  CloseSettingsFile(file);
  return ended_at;
}

Text TrimLine(const Text& s) {
  size_t first = 1;
  size_t last = s.Length();
  while (first <= last && IsBlankByte(s.At(first))) ++first;
  while (last >= first && IsBlankByte(s.At(last))) --last;
  return Text(s.Bytes() + first - 1, last + 1 - first);
}

Text UpperAscii(const Text& s) {
  Text upper(s);
  for (size_t i = 1; i <= upper.Length(); ++i) {
    upper.SetAt(i, UpperAsciiByte(upper.At(i)));
  }
  return upper;
}
