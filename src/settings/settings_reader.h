// A settings file read front to back through one buffer, and the rules by
// which its bytes make lines: what ends a line, what is dropped from one, and
// what ends the text. Everything that reads a settings file line by line, the
// launcher's lookup and the tools alike, goes through these.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "line_breaks.h"
#include "runtime_error.h"
#include "text.h"
#include "windows_calls.h"

/// The read buffer size of the launcher's lookup.
constexpr size_t kSettingsReadBufferSize = 64 * 1024;

/// A line's number, from 1: 64 bits, as a file of more than 4 GiB of line
/// feeds has more lines than 32 bits count.
using LineNumber = uint64_t;

/// A settings file open for reading, and where the reading stands in it.
struct SettingsReader {
  /// Takes a buffer of `buffer_size` bytes (at least 1, at most 1 GiB).
  explicit SettingsReader(size_t buffer_size);
  /// Gives the buffer back; a file still open is closed, unchecked.
  ~SettingsReader();
  SettingsReader(const SettingsReader&) = delete;
  SettingsReader& operator=(const SettingsReader&) = delete;

  HANDLE file = INVALID_HANDLE_VALUE;
  unsigned char* buffer;
  size_t size;
  size_t next = 0;  // the next unread byte in the buffer
  size_t end = 0;   // how many bytes the last read gave
  bool at_end_of_file = false;
  uint64_t piece_start = 0;    // where in the file the buffer's bytes begin
  LineNumber lines_ended = 0;  // lines ended so far: the line being read is one more
  /// Where a Ctrl-Z ended the text, when one did: its offset in the file and
  /// the number of its line. Line 0: the end of the file ended it, or a failure.
  uint64_t ctrl_z_end_offset = 0;
  LineNumber ctrl_z_end_line = 0;
  RuntimeError failure;               // a failed read: nothing after it is read
  FindLineBreakCall find_line_break;  // the fastest one this processor has
};

/// Opens `file_name` (ANSI, or UTF-16) read-only, sharing it for reading
/// only. Returns what went wrong, at kLocationOpen.
RuntimeError OpenSettingsFile(SettingsReader& reader, const Text& file_name);
RuntimeError OpenSettingsFile(SettingsReader& reader, const WCHAR* file_name);

/// Closes the file. Returns what went wrong, at kLocationClose.
RuntimeError CloseSettingsFile(SettingsReader& reader);

/// Reads the next piece of the file into the buffer. False at the end of the
/// file, and after a failed read, which is kept in `failure`; a read that
/// fails because a pipe's writer has gone is simply the end of the file.
bool ReadPiece(SettingsReader& reader);

/// Makes sure that an unread byte is in the buffer; false when none is left.
inline bool HasByte(SettingsReader& reader) {
  return reader.next < reader.end || ReadPiece(reader);
}

/// Asked where a line would begin: true when the text has ended there, at
/// the end of the file (or a failed read), or at a Ctrl-Z, which ends the
/// text: nothing after it is read. Otherwise `buffer[next]` is the line's
/// first byte.
inline bool AtEndOfText(SettingsReader& reader) {
  if (!HasByte(reader)) return true;
  if (reader.buffer[reader.next] != kEndOfText) return false;
  reader.ctrl_z_end_offset = reader.piece_start + reader.next;
  reader.ctrl_z_end_line = reader.lines_ended + 1;
  return true;
}

/// What one step through a line comes to.
enum class LineStep {
  kByte,      // a byte of the line
  kDropped,   // a carriage return: no part of the line, which goes on after it
  kLineEnds,  // the line has ended at a line feed; another line follows
  kLineCut,   // a Ctrl-Z has ended the line; its rest is skipped and another line follows
  kTextEnds,  // the line has ended, and so has the text
  kTextCut,   // a Ctrl-Z has ended the line, and the text has ended before another line
};

/// True when another line follows the step that ended a line.
inline bool TextGoesOn(LineStep step) {
  return step == LineStep::kLineEnds || step == LineStep::kLineCut;
}

/// After a Ctrl-Z inside a line: skips up to and including the next line
/// feed. Returns false when the text ends first, at another Ctrl-Z or at the
/// end of the file.
bool SkipPastEndOfText(SettingsReader& reader);

/// What the byte just taken from the buffer does to the line: a line feed
/// ends it, a carriage return is dropped, a Ctrl-Z ends it and hides the
/// rest of it; every other byte belongs to it.
inline LineStep StepOfByte(SettingsReader& reader, unsigned char c) {
  if (c == kLineFeed) {
    ++reader.lines_ended;
    return LineStep::kLineEnds;
  }
  if (c == kEndOfText) {
    return SkipPastEndOfText(reader) ? LineStep::kLineCut : LineStep::kTextCut;
  }
  if (c == kCarriageReturn) return LineStep::kDropped;
  return LineStep::kByte;
}

/// Takes the next byte of the line being read into `c`, and says what it
/// does. The end of the file ends the line and the text.
inline LineStep NextLineStep(SettingsReader& reader, unsigned char& c) {
  if (!HasByte(reader)) return LineStep::kTextEnds;
  c = reader.buffer[reader.next++];
  return StepOfByte(reader, c);
}

/// Moves past the rest of the line being read, and past every line after it
/// that is not one of `starts`, by the same rules, without looking at each
/// byte: most lines of a big file end here. Returns the step that ended the
/// last line passed; when the text goes on, `buffer[next]` is then the first
/// byte of a line of `starts`, unless the file has ended there.
LineStep PassLines(SettingsReader& reader, const LineStarts* starts);

/// Moves past the rest of the line being read; returns the step that ended it.
LineStep SkipRestOfLine(SettingsReader& reader);
