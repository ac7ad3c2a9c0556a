#include "ini_file.h"

#include <stdint.h>

#include <utility>

namespace {

// What the lookup wants, upper-cased once, and which section the scan is in.
struct Lookup {
  Text section;
  Text key;
  bool in_wanted_section;
};

// What the scan knows of the line being read. It is gathered byte by byte, so
// that no line is ever held whole: only the value of a matching entry is kept.
struct LineScan {
  LineShape shape;
  bool section_mismatch = false;  // a byte of the name differs from the wanted section's
  bool key_mismatch = false;      // a byte before the first '=' differs from the key
  bool key_matches = false;       // the bytes before the first '=' are the key
  Text value;                     // bytes after that '=', when the key matches
};

void ScanByte(LineScan& line, const Lookup& lookup, unsigned char byte) {
  bool before_equals = line.shape.equals == 0;
  if (!AddLineByte(line.shape, byte)) return;
  LinePosition position = line.shape.length;

  // A header's name begins at position 2; only as many bytes of it as the
  // wanted section has are compared, its length decides the rest.
  if (line.shape.first == '[' && position > 1 && position - 1 <= lookup.section.Length() &&
      UpperAsciiByte(byte) != lookup.section.At(position - 1)) {
    line.section_mismatch = true;
  }

  if (!lookup.in_wanted_section) return;
  if (line.key_matches) {
    line.value.AppendByte(static_cast<char>(byte));
  } else if (before_equals) {
    if (line.shape.equals == position) {
      line.key_matches = !line.key_mismatch && KeyLength(line.shape) == lookup.key.Length();
    } else if (position > lookup.key.Length() || UpperAsciiByte(byte) != lookup.key.At(position)) {
      line.key_mismatch = true;
    }
  }
}

// False once nothing more in the line can change the outcome of the lookup.
bool LineStillMatters(const LineScan& line, const Lookup& lookup) {
  if (line.shape.length == 0) return true;   // still in the leading blanks
  if (line.shape.first == '[') return true;  // may be a header: its last byte decides
  if (!lookup.in_wanted_section) return false;
  return line.key_matches || (line.shape.equals == 0 && !line.key_mismatch);
}

// Reads one line into `line`, or past the part of it that cannot matter.
// Returns the step that ended it.
LineStep ScanLine(SettingsReader& reader, LineScan& line, const Lookup& lookup) {
  for (;;) {
    if (!LineStillMatters(line, lookup)) return SkipRestOfLine(reader);
    unsigned char byte;
    LineStep step = NextLineStep(reader, byte);
    if (step == LineStep::kByte) {
      ScanByte(line, lookup, byte);
    } else if (step != LineStep::kDropped) {
      return step;
    }
  }
}

// True when a line that begins with `first` can be neither a header nor the
// entry: most lines of a big file, which are then passed over at once.
bool LineCannotMatter(unsigned char first, const Lookup& lookup) {
  if (IsBlankByte(first) || first == '[') return false;
  if (!lookup.in_wanted_section) return true;
  return lookup.key.IsEmpty() ? first != '=' : UpperAsciiByte(first) != lookup.key.At(1);
}

// The first bytes of the lines that may matter, for PassLines; null (every
// line) should there be more than LineStarts holds.
const LineStarts* LinesThatMayMatter(const Lookup& lookup, LineStarts& starts) {
  size_t count = 0;
  for (unsigned byte = 0x21; byte < 0x100; ++byte) {
    if (LineCannotMatter(static_cast<unsigned char>(byte), lookup)) continue;
    if (count == sizeof starts.bytes) return nullptr;
    starts.bytes[count++] = static_cast<unsigned char>(byte);
  }
  for (size_t i = count; i < sizeof starts.bytes; ++i) starts.bytes[i] = starts.bytes[0];
  return &starts;
}

// Applies a finished line to the lookup; true when it is the entry looked for.
bool TakeLine(LineScan& line, Lookup& lookup) {
  if (IsSectionHeader(line.shape)) {
    lookup.in_wanted_section =
        HeaderNameLength(line.shape) == lookup.section.Length() && !line.section_mismatch;
    return false;
  }
  if (!line.key_matches) return false;
  line.value.Truncate(ValueLength(line.shape));
  return true;
}

}  // namespace

IniLookup LookUpIniValue(const Text& file_name, const Text& section, const Text& key,
                         const Text& default_value, size_t buffer_size) {
  // Lines above the first header belong to the section with the empty name.
  Lookup lookup{UpperAscii(section), UpperAscii(key), section.IsEmpty()};
  IniLookup found{default_value, 0, RuntimeError{}};

  SettingsReader reader(buffer_size);
  found.failure = OpenSettingsFile(reader, file_name);
  if (found.failure.Failed()) return found;

  LineStarts starts;
  const LineStarts* may_matter = LinesThatMayMatter(lookup, starts);
  while (!AtEndOfText(reader)) {
    if (!IsLineStart(may_matter, reader.buffer[reader.next])) {
      if (!TextGoesOn(PassLines(reader, may_matter))) break;
      continue;
    }
    uint64_t number = reader.lines_ended + 1;
    LineScan line;
    bool was_in_section = lookup.in_wanted_section;
    LineStep end = ScanLine(reader, line, lookup);
    if (reader.failure.Failed()) break;  // the line whose reading failed is not examined
    bool found_entry = TakeLine(line, lookup);
    if (lookup.in_wanted_section != was_in_section) may_matter = LinesThatMayMatter(lookup, starts);
    if (found_entry) {
      found.value = std::move(line.value);
      found.line = static_cast<size_t>(number);
      break;
    }
    if (!TextGoesOn(end)) break;
  }

  RuntimeError closed = CloseSettingsFile(reader);
  found.failure = reader.failure.Failed() ? reader.failure : closed;
  return found;
}

Text ReadIniValueWithBuffer(const Text& file_name, const Text& section, const Text& key,
                            const Text& default_value, size_t buffer_size) {
  IniLookup found = LookUpIniValue(file_name, section, key, default_value, buffer_size);
  if (found.failure.Failed()) RuntimeErrorExit(found.failure);
  return std::move(found.value);
}

Text ReadIniValue(const Text& file_name, const Text& section, const Text& key,
                  const Text& default_value) {
  return ReadIniValueWithBuffer(file_name, section, key, default_value, kSettingsReadBufferSize);
}
