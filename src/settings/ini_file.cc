#include "ini_file.h"

#include <stdint.h>

#include <utility>

#include "entry_scan.h"

namespace {

// Reads one line into `line`, or past the part of it that cannot matter.
// Returns the step that ended it.
LineStep ScanLine(SettingsReader& reader, LineScan& line, const EntryLookup& lookup) {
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
bool LineCannotMatter(unsigned char first, const EntryLookup& lookup) {
  if (IsBlankByte(first) || first == '[') return false;
  if (!lookup.in_wanted_section) return true;
  return lookup.key.IsEmpty() ? first != '=' : AsciiToUpper(first) != lookup.key.At(1);
}

// The first bytes of the lines that may matter, for PassLines; null (every
// line) should there be more than LineStarts holds.
const LineStarts* LinesThatMayMatter(const EntryLookup& lookup, LineStarts& starts) {
  size_t count = 0;
  for (unsigned byte = 0x21; byte < 0x100; ++byte) {
    if (LineCannotMatter(static_cast<unsigned char>(byte), lookup)) continue;
    if (count == sizeof starts.bytes) return nullptr;
    starts.bytes[count++] = static_cast<unsigned char>(byte);
  }
  for (size_t i = count; i < sizeof starts.bytes; ++i) starts.bytes[i] = starts.bytes[0];
  return &starts;
}

// The lookup in a file just opened, `opened` telling how that went.
IniLookup LookUpInFile(SettingsReader& reader, const RuntimeError& opened, const Text& section,
                       const Text& key, const Text& default_value) {
  EntryLookup lookup(section, key);
  IniLookup found{default_value, 0, opened};
  if (found.failure.Failed()) return found;

  LineStarts starts;
  const LineStarts* may_matter = LinesThatMayMatter(lookup, starts);
  while (!AtEndOfText(reader)) {
    if (!IsLineStart(may_matter, reader.buffer[reader.next])) {
      if (!TextGoesOn(PassLines(reader, may_matter))) break;
      continue;
    }
    LineNumber number = reader.lines_ended + 1;
    LineScan line;
    bool was_in_section = lookup.in_wanted_section;
    LineStep end = ScanLine(reader, line, lookup);
    if (reader.failure.Failed()) break;  // the line whose reading failed is not examined
    bool found_entry = ApplyLine(line, lookup);
    if (lookup.in_wanted_section != was_in_section) may_matter = LinesThatMayMatter(lookup, starts);
    if (found_entry) {
      found.value = std::move(line.value);
      found.line = number;
      break;
    }
    if (!TextGoesOn(end)) break;
  }

  RuntimeError closed = CloseSettingsFile(reader);
  found.failure = reader.failure.Failed() ? reader.failure : closed;
  return found;
}

}  // namespace

IniLookup LookUpIniValue(const Text& file_name, const Text& section, const Text& key,
                         const Text& default_value, size_t buffer_size) {
  SettingsReader reader(buffer_size);
  return LookUpInFile(reader, OpenSettingsFile(reader, file_name), section, key, default_value);
}

IniLookup LookUpIniValue(const WCHAR* file_name, const Text& section, const Text& key,
                         const Text& default_value, size_t buffer_size) {
  SettingsReader reader(buffer_size);
  return LookUpInFile(reader, OpenSettingsFile(reader, file_name), section, key, default_value);
}
