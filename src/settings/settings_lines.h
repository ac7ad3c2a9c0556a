// For tools that look at a settings file: its lines one by one, read by the
// launcher's own rules, each held only in part, and on the way the entry that
// the launcher's lookup takes, so that the file is read once and the tool
// tells of one state of it. The launcher itself never reads lines this way;
// its lookup is in ini_file.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "entry_scan.h"
#include "ini_file.h"
#include "line_rules.h"
#include "runtime_error.h"
#include "settings_reader.h"
#include "text.h"

/// How much of a line's trimmed text is kept: enough to show it and to tell
/// its key or header name. The rest of a longer line is counted, not kept.
constexpr size_t kSettingsLineKept = 1024;

/// What the launcher's lookup makes of a line, by the very rules it reads
/// the file by. Told of every line, those past the entry too, where the
/// launcher has stopped reading: as its scan would go on.
enum class LineVerdict {
  kBlank,           // empty once trimmed: passed by
  kWantedHeader,    // a header that names the section looked for, which it opens
  kOtherHeader,     // a header of another section
  kEntry,           // the entry the lookup takes
  kWantedKeyAgain,  // the key looked for, in its section, after the entry: never reached
  kOtherKey,        // another key, in the section looked for: passed by
  kNoEquals,        // neither a header nor an entry, in the section looked for: passed by
  kOutsideSection,  // no header, outside the section looked for: passed by
};

/// One line of a settings file as the launcher reads it.
struct SettingsLine {
  LineNumber number = 0;       // from 1: one more than the line feeds before it
  LineShape shape;             // of the whole line
  Text start;                  // its trimmed text from the first byte that is not blank, at most
                               // kSettingsLineKept bytes of it
  bool cut_by_ctrl_z = false;  // a Ctrl-Z inside it hid the rest of it
  LineVerdict verdict = LineVerdict::kBlank;
  /// The bytes before its first "=" are the key looked for, as the lookup
  /// compares keys, whatever section the line is in.
  bool names_wanted_key = false;
  /// The line of the header that opened the section it is in (its own, for
  /// a header); 0 above the first header.
  LineNumber section_line = 0;

  /// True when `start` holds the whole trimmed line.
  bool Whole() const { return shape.trimmed_length <= start.Length(); }
  /// The trimmed line, or as much of it as is kept.
  Text Trimmed() const { return LeadingBytes(start, static_cast<size_t>(shape.trimmed_length)); }
};

/// A settings file read line by line, with the lookup of one entry made on
/// the way.
class SettingsLines {
 public:
  /// How many bytes from the front of the file Head() keeps.
  static constexpr size_t kHeadKept = 4096;

  /// Opens the file named `file_name` (UTF-16), to look up the first entry
  /// named `key` in a section named `section` as LookUpIniValue does,
  /// keeping at most `value_kept` bytes of its value, reading through a
  /// buffer of `buffer_size` bytes. failure() tells whether the open worked.
  SettingsLines(const WCHAR* file_name, const Text& section, const Text& key, size_t value_kept,
                size_t buffer_size = kSettingsReadBufferSize);
  /// The same for `length` bytes held in memory (a file as a change would
  /// leave it), copied: nothing is opened, and nothing can fail.
  SettingsLines(const char* bytes, size_t length, const Text& section, const Text& key,
                size_t value_kept);
  SettingsLines(const SettingsLines&) = delete;
  SettingsLines& operator=(const SettingsLines&) = delete;

  /// Reads the next line into `line`; false once the text has ended (or a
  /// read has failed, see failure()).
  bool Next(SettingsLine& line);

  /// Asks `watch` before each piece of the file is read, with how many bytes
  /// are read so far; once it answers false, the lines end there (Next is
  /// false), as if the text had. Null: no one asks.
  using PieceWatch = bool (*)(uint64_t bytes_read);
  void WatchPieces(PieceWatch watch) { watch_ = watch; }

  /// After the last line: true when a Ctrl-Z ended the text and something
  /// other than blanks stands after it in the file, which the launcher never
  /// reads. `line` receives the number of the Ctrl-Z's line. Reads on to the
  /// end of the file.
  bool TextAfterEnd(LineNumber& line);

  /// Up to kHeadKept bytes from the front of the file, as read.
  const Text& Head() const { return head_; }

  /// The first thing that went wrong: the open, a read, or (after Close) the close.
  const RuntimeError& failure() const { return failure_; }

  /// Closes the file; a failed close becomes failure() unless something failed before.
  void Close();

  /// What the launcher's lookup comes to on the same bytes, once the lines
  /// are read and the file is closed: the entry (the default, empty, when
  /// there is none), or what went wrong before the launcher would have
  /// stopped reading, at its entry or at the end of the text. What fails
  /// after that is failure() alone: the launcher never reads so far.
  const IniLookup& Lookup() const { return lookup_; }
  /// True when the entry's value is longer than the `value_kept` bytes kept.
  bool ValueCut() const { return value_cut_; }
  /// How many bytes of the file have been read so far: once the lines and
  /// TextAfterEnd are done, all of it (but after a failed read).
  uint64_t BytesRead() const { return reader_.piece_start + reader_.end; }

 private:
  // Takes the file just opened, `opened` telling how that went.
  void Start(const RuntimeError& opened);
  // Hands a failure to the lookup too, while the launcher would still be reading.
  void Fail(const RuntimeError& failure);
  void ScanLineByte(SettingsLine& line, unsigned char byte);
  // What the scan made of the line just read, and the entry when it is the one.
  void RecordVerdict(SettingsLine& line);

  SettingsReader reader_;
  PieceWatch watch_ = nullptr;
  RuntimeError failure_;
  Text head_;
  bool more_ = true;
  EntryLookup wanted_;
  LineScan scan_;
  // The same key looked for as if every line were in its section: which
  // lines name it, wherever they stand.
  EntryLookup any_section_;
  LineScan key_scan_;
  size_t value_kept_;
  LineNumber section_line_ = 0;
  bool lookup_done_ = false;  // where the launcher stops reading: its entry, or the text's end
  bool value_cut_ = false;
  IniLookup lookup_;
};
