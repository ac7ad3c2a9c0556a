// What the warnings about autorun.inf's lines share among their files
// (line_warnings.cc, header_lookalikes.cc, drive_menu.cc): a line as they look
// at it, what they remember of the lines before, and the parts that are each
// a file's own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "check_report.h"
#include "folder_names.h"
#include "settings_file.h"
#include "settings_lines.h"

// Keys of Windows' own AutoRun that authors write in [autorun]: the launcher
// reads OPEN alone.
inline constexpr char kShellExecuteKey[] = "shellexecute";
inline const char* const kAutoRunKeys[] = {kOpenKey, kShellExecuteKey, "icon", "label", "action"};

/// True for a key of Windows' own AutoRun, in any letter case.
bool IsAutoRunKey(const std::string& word);

/// The most of a header that a warning names.
inline constexpr size_t kLongestHeaderTold = 200;

/// One line as the warnings look at it: as much of its trimmed text as is
/// kept, and the scan's verdict on it.
struct LineView {
  const SettingsLine& line;
  std::string trimmed;
  bool key_known;   // the whole key is kept
  std::string key;  // when known

  ReportLine number() const { return line.number; }
  LineVerdict verdict() const { return line.verdict; }
};

LineView ViewOf(const SettingsLine& line);

// What the warnings remember of the lines before: launch-check's own
// findings, never a second reading of the sections.
struct LinesSoFar {
  ReportLine look_alike_line = 0;  // the last line that only looked like [autorun]
  // Whether it is warned of yet; the line, and whether it is a header of
  // another name.
  bool look_alike_told = true;
  std::string look_alike_header;
  bool look_alike_is_header = false;
  ReportLine other_machine_line = 0;  // the last header of [autorun.amd64] and the like
  bool mark_hid_header = false;       // a byte-order mark made the first header no header
  ReportLine shellexecute_line = 0;
  std::string shellexecute_value;
  ReportLine autorun_line = 0;  // the first header of [autorun]
  // The last header, as far as it is told, which sections the lines after it.
  ReportLine header_line = 0;
  std::string header;
  // The OPEN lines under a section the launcher does not read, with their
  // value, and that section's header.
  struct Elsewhere {
    ReportLine line;
    std::string header, value;
  };
  std::vector<Elsewhere> elsewhere;
  // The lines passed by that change nothing: how many, the first of them,
  // and what they are.
  uint64_t passed_by = 0;
  ReportLine first_passed_by = 0;
  bool passed_comments = false, passed_other = false;
  // The OPEN lines above the first header, with their text: their fixes
  // depend on what comes after them.
  std::vector<std::pair<ReportLine, std::string>> above_headers;
  // The drive menu's verbs in [autorun] (shell\VERB\command=), with their
  // lines and commands, and the default one (shell=VERB).
  struct Verb {
    ReportLine line;
    std::string verb, command;
  };
  std::vector<Verb> verbs;
  std::string default_verb;
  // The first key of [autorun] that is no key of AutoRun but plainly means
  // OPEN (autorun=, run=, start=), with its value.
  ReportLine other_key_line = 0;
  std::string other_key, other_key_value;
};

// ---- header_lookalikes.cc: headers that name [autorun] in another way ----

/// A header of another machine's section ([autorun.amd64]), noted; true for one.
bool NoteOtherMachineSection(const LineView& line, CheckReport& report);

/// A line that looks like [autorun] but is not its header, `header` when it
/// is a header of another name: one that names it among other bytes, or has
/// more after its "]", which may be the section's entries on the same line
/// (the fix lays them out in lines).
void WarnLookAlikeHeader(ReportLine number, const std::string& trimmed, bool header,
                         CheckReport& report);

/// A header that only looks like [autorun], or a section's name written as a
/// key: remembered in `before`, and warned of; true for one.
bool LookAlikeHeader(const LineView& line, LinesSoFar& before, CheckReport& report);

// ---- drive_menu.cc: what else in [autorun] says what to start ----

/// The drive menu's verbs in [autorun], and a key that plainly means OPEN,
/// noted for when there is no OPEN.
void NoteDriveMenuAndOtherKeys(CheckedFolder& folder, const LineView& line, LinesSoFar& before);

/// The verb the drive menu starts by default: shell=VERB's, or open; null
/// where [autorun] has none.
const LinesSoFar::Verb* DefaultVerb(const LinesSoFar& before);

/// A SHELLEXECUTE line, noted: what Windows' own AutoRun would start.
void NoteShellExecute(const LineView& line, LinesSoFar& before);

/// The OPEN lines under sections the launcher does not read, warned of.
void WarnOpensElsewhere(const LinesSoFar& before, CheckReport& report);

/// Where there is no OPEN: the drive menu's default verb, or a key that
/// plainly means OPEN, made the open= line that says it to the launcher.
void WarnWhatElseSaysWhatToStart(CheckedFolder& folder, const LinesSoFar& before,
                                 CheckReport& report);

/// Where there is no OPEN: a SHELLEXECUTE, which the launcher does not read.
void WarnShellExecuteWithoutOpen(CheckedFolder& folder, const LinesSoFar& before,
                                 CheckReport& report);
