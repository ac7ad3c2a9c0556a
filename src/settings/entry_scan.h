// The lookup's reading of one line: byte by byte, whether the line is the
// header of the section looked for, and whether it is the entry looked for,
// and if so its value. The launcher's lookup (ini_file.h) and the tools' line
// by line reading (settings_lines.h) both find the entry by these.
#pragma once

#include "line_rules.h"
#include "text.h"

/// What a lookup wants, upper-cased once, and which section the scan is in.
struct EntryLookup {
  EntryLookup(const Text& wanted_section, const Text& wanted_key)
      : section(UpperAscii(wanted_section)),
        key(UpperAscii(wanted_key)),
        // Lines above the first header belong to the section with the empty name.
        in_wanted_section(wanted_section.IsEmpty()) {}

  Text section;
  Text key;
  bool in_wanted_section;
};

/// What the scan knows of the line being read. It is gathered byte by byte, so
/// that no line is ever held whole: only the value of a matching entry is kept.
struct LineScan {
  LineShape shape;
  bool section_mismatch = false;  // a byte of the name differs from the wanted section's
  bool key_mismatch = false;      // a byte before the first '=' differs from the key
  bool key_matches = false;       // the bytes before the first '=' are the key
  Text value;                     // bytes after that '=', when the key matches
};

/// Takes the next byte of a line (carriage returns already dropped).
inline void ScanByte(LineScan& line, const EntryLookup& lookup, unsigned char c) {
  bool before_equals = line.shape.equals == 0;
  if (!AddLineByte(line.shape, c)) return;
  LinePosition position = line.shape.length;

  // A header's name begins at position 2; only as many bytes of it as the
  // wanted section has are compared, its length decides the rest.
  if (line.shape.first == '[' && position > 1 && position - 1 <= lookup.section.Length() &&
      AsciiToUpper(c) != lookup.section.At(position - 1)) {
    line.section_mismatch = true;
  }

  if (!lookup.in_wanted_section) return;
  if (line.key_matches) {
    line.value.AppendByte(static_cast<char>(c));
  } else if (before_equals) {
    if (line.shape.equals == position) {
      line.key_matches = !line.key_mismatch && KeyLength(line.shape) == lookup.key.Length();
    } else if (position > lookup.key.Length() || AsciiToUpper(c) != lookup.key.At(position)) {
      line.key_mismatch = true;
    }
  }
}

/// False once nothing more in the line can change the outcome of the lookup.
inline bool LineStillMatters(const LineScan& line, const EntryLookup& lookup) {
  if (line.shape.length == 0) return true;   // still in the leading blanks
  if (line.shape.first == '[') return true;  // may be a header: its last byte decides
  if (!lookup.in_wanted_section) return false;
  return line.key_matches || (line.shape.equals == 0 && !line.key_mismatch);
}

/// Applies a finished line to the lookup: a header opens its section (or
/// another); returns true when the line is the entry looked for, whose value
/// is then `line.value`.
inline bool ApplyLine(LineScan& line, EntryLookup& lookup) {
  if (IsSectionHeader(line.shape)) {
    lookup.in_wanted_section =
        HeaderNameLength(line.shape) == lookup.section.Length() && !line.section_mismatch;
    return false;
  }
  if (!line.key_matches) return false;
  line.value.Truncate(ValueLength(line.shape));
  return true;
}
