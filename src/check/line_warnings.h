// launch-check's warnings about the lines of autorun.inf: an OPEN the
// launcher does not see, headers that only look like [autorun], spaces around
// "=", a line without "=", a byte-order mark, Ctrl-Z bytes, a file in UTF-16
// or UTF-32.
#pragma once

#include <memory>
#include <string>

#include "check_report.h"
#include "folder_names.h"
#include "settings_lines.h"

struct LinesSoFar;

/// The warnings about the lines of one autorun.inf, each told as the check
/// reads the line, by what the launcher's own scan made of it. The fixes
/// name files of `folder`.
class LineWarnings {
 public:
  /// For a file that begins with `head` (SettingsLines::Head): a file in
  /// UTF-16 or UTF-32 is warned of at once, and its lines say nothing more.
  LineWarnings(CheckedFolder& folder, const Text& head, CheckReport& report);
  ~LineWarnings();
  LineWarnings(const LineWarnings&) = delete;
  LineWarnings& operator=(const LineWarnings&) = delete;

  /// Warns about the next line; the entry, when it is, is in the report already.
  void Look(const SettingsLine& line);
  /// Once the last line is read: what the whole file tells (an OPEN above the
  /// first header, shellexecute= without OPEN, text after a Ctrl-Z). Reads
  /// `lines` to their end.
  void AfterTheLast(SettingsLines& lines);
  /// Once the file is closed: a read that failed past the entry.
  void AfterClosing(const SettingsLines& lines);

  /// The first OPEN line after the entry (its trimmed text; empty when there
  /// is none), which an empty entry evidently meant.
  const std::string& FirstHidden() const { return first_hidden_; }
  /// The command of the drive menu's default verb in [autorun]
  /// (shell\VERB\command=), once all is read; empty for none.
  std::string DriveMenuCommand() const;

 private:
  CheckedFolder& folder_;
  const Text& head_;
  CheckReport& report_;
  std::unique_ptr<LinesSoFar> before_;
  bool wide_;
  std::string first_hidden_;
};
