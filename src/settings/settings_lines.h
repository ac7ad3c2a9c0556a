// For tools that look at a settings file: its lines one by one, read by the
// launcher's own rules, each held only in part. The launcher itself never
// reads lines this way; its lookup is in ini_file.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "line_rules.h"
#include "runtime_error.h"
#include "settings_reader.h"
#include "text.h"

/// How much of a line's trimmed text is kept: enough to show it and to tell
/// its key or header name. The rest of a longer line is counted, not kept.
constexpr size_t kSettingsLineKept = 1024;

/// One line of a settings file as the launcher reads it.
struct SettingsLine {
  size_t number = 0;           // from 1: one more than the line feeds before it
  LineShape shape;             // of the whole line
  Text start;                  // its trimmed text from the first byte that is not blank, at most
                               // kSettingsLineKept bytes of it
  bool cut_by_ctrl_z = false;  // a Ctrl-Z inside it hid the rest of it

  /// True when `start` holds the whole trimmed line.
  bool Whole() const { return shape.trimmed_length <= start.Length(); }
  /// The trimmed line, or as much of it as is kept.
  Text Trimmed() const { return LeadingBytes(start, static_cast<size_t>(shape.trimmed_length)); }
};

/// A settings file read line by line.
class SettingsLines {
 public:
  /// How many bytes from the front of the file Head() keeps.
  static constexpr size_t kHeadKept = 4096;

  /// Opens the file; failure() tells whether that worked.
  explicit SettingsLines(const Text& file_name);
  SettingsLines(const SettingsLines&) = delete;
  SettingsLines& operator=(const SettingsLines&) = delete;

  /// Reads the next line into `line`; false once the text has ended (or a
  /// read has failed, see failure()).
  bool Next(SettingsLine& line);

  /// After the last line: true when a Ctrl-Z ended the text and something
  /// other than blanks stands after it in the file, which the launcher never
  /// reads. `line` receives the number of the Ctrl-Z's line. Reads on to the
  /// end of the file.
  bool TextAfterEnd(size_t& line);

  /// Up to kHeadKept bytes from the front of the file, as read.
  const Text& Head() const { return head_; }

  /// The first thing that went wrong: the open, a read, or (after Close) the close.
  const RuntimeError& failure() const { return failure_; }

  /// Closes the file; a failed close becomes failure() unless something failed before.
  void Close();

 private:
  SettingsReader reader_;
  RuntimeError failure_;
  Text head_;
  bool more_ = true;
};
