// What launch-check tells of a folder: the report's model, which every step
// of the check and every reporter of it (the text, the JSON, the kit's
// window) share, and the one way a finding is kept (Warn). It knows nothing
// of how the check is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "author_files.h"
#include "warning_kinds.h"

/// A line of autorun.inf, from 1, in 64 bits as the settings reader counts
/// them; 0: none, or the folder as a whole.
using ReportLine = uint64_t;
static_assert(sizeof(ReportLine) == 8, "a line of a file of more than 4 GiB has its number");

/// A fix to write: most often a line to write into autorun.inf, exactly as
/// it must stand there (its bytes, as the file holds them), in place of line
/// `line`, or a line of its own after it or before it; or line `line`
/// removed; or the whole of autorun.inf written anew (`text`, all of it: a
/// file saved as UTF-16 in the code page, or one that is missing); or the
/// kit's own launcher copied into the folder. When `rename_from` is set, the
/// file of that name (UTF-8, relative to the folder, as the folder spells
/// it) is to be renamed `rename_to` first.
struct FixLine {
  enum Where { kReplaces, kAfter, kBefore, kRemoves, kWholeFile, kCopiesLauncher };
  std::string text;
  ReportLine line = 0;
  Where where = kReplaces;
  /// A line that goes when this one is written: the line moved (0: none).
  ReportLine moves_from = 0;
  std::string rename_from, rename_to;
  /// kCopiesLauncher: the launcher to copy (as author_files.h names a path),
  /// and its name in the folder.
  std::string copy_from, copy_to;

  /// True when there is something to write.
  bool Writes() const { return !text.empty() || where == kRemoves || where == kCopiesLauncher; }
};

/// One trap, on one line of autorun.inf; or a note, of something the
/// launcher reads otherwise than it looks, that changes nothing launched.
/// Its words are UTF-8, the bytes of autorun.inf in them read in the report's
/// code page; the fix line is bytes, as it is to stand in the file.
struct CheckWarning {
  ReportLine line;
  WarningKind kind;
  std::string message;
  std::string fix;   // in words; when `fix_line` is there, it leads up to it
  FixLine fix_line;  // none when it Writes() nothing
  bool note = false;
  /// The fix in words where no line can be written: what `fix` becomes when
  /// the line would not keep the launch (see CheckFolder).
  std::string fix_without_line;
  /// What a developer looks for and an author need not read (the bytes of a
  /// name): in the JSON, and on the text report's one line of details.
  std::string details;
};

/// At most this many warnings of a kind are kept; one more of the kind
/// "more-warnings" says how many were left out.
constexpr size_t kMostWarningsOfAKind = 20;

/// What launch.exe would do, and what looks wrong. Text taken from
/// autorun.inf is held as its bytes.
struct CheckReport {
  enum Outcome { kLaunches, kLaunchesNothing, kFatalReport };
  Outcome outcome = kLaunchesNothing;
  /// What is told of the folder itself, whatever its autorun.inf holds: all
  /// that stays when the launcher's fatal report takes the place of the rest.
  struct Folder {
    unsigned codepage = 1252;  // the code page that names outside ASCII are read in
    /// How the launcher would name its folder to Windows: "as-spelt" (in the
    /// ANSI code page), "short-form" (by its 8.3 name) or "utf-16"; and, when
    /// that is the volume's affair, what depends on it, in words.
    std::string route = "as-spelt";
    std::string route_note;
    /// The folder as given, made whole (E:\, E:\Диск), as an author writes it.
    std::string path;
    /// The launcher judged: the name given, or, when none was and no file of
    /// the name launch.exe is there, the one copy of the launcher that is
    /// (`found_alone`).
    std::string launcher;
    bool found_alone = false;
    /// Every copy of the launcher the folder holds, as it names them, and
    /// each as the file it was when it was judged.
    std::vector<std::string> launchers;
    std::vector<FileState> launcher_states;
  } folder;
  ReportLine entry_line = 0;  // 0: no entry
  std::string entry;          // the entry's line as it stands in the file (its start, when long)
  std::string value;
  // What the shell receives, as C strings: relative to the folder, with
  // backslashes, when something is launched.
  std::string file, parameters, working_folder;
  bool file_exists = false;
  /// The file the author evidently meant, where the launcher takes another
  /// (quotation marks, a drive letter, a name cut at its space, bytes of
  /// another code page), relative to the folder, in UTF-8; and whether it is
  /// there.
  std::string meant_file;
  bool meant_file_exists = false;
  std::string nothing_reason;
  std::string report;          // the message box text, for kFatalReport
  std::string report_meaning;  // its error number and step in words
  std::string report_hint;     // what in the folder explains it, when something does
  uint32_t launcher_exit_code = 0;
  /// OPEN lines that compete to be the entry, none of them under [autorun]
  /// nor the entry, each with what it holds: the author is to choose.
  struct CompetingOpen {
    ReportLine line;
    std::string value;
  };
  std::vector<CompetingOpen> competing_opens;
  /// Where there is no autorun.inf, the files the folder holds to be
  /// started, where there are several: the author is to choose.
  std::vector<std::string> start_candidates;
  /// autorun.inf, or a folder, is what this machine does not let
  /// launch-check read or list (its permissions), which says nothing about a
  /// disc; `unreadable_reason` says which, in words.
  bool unreadable_here = false;
  std::string unreadable_reason;
  /// autorun.inf is no file but a FIFO, a socket or a device, whose bytes
  /// depend on what is at its other end: nothing is checked. Says which.
  std::string settings_not_a_file;
  std::vector<CheckWarning> warnings;
  /// Warnings of a kind past kMostWarningsOfAKind: counted, not kept.
  struct LeftOut {
    WarningKind kind;
    ReportLine first_line;
    size_t count;
  };
  std::vector<LeftOut> left_out;
  /// Each warning (not a note) by its line and kind, those left out too: what
  /// a fix is held to, that it answers its own and brings no trap of its own.
  struct Trap {
    ReportLine line;
    WarningKind kind;
  };
  std::vector<Trap> traps;

  /// 0: launches an existing file, nothing warned; 1: launches, with warnings;
  /// 2: launches nothing; 3: shows the fatal report.
  int ExitCode() const;
};

/// Keeps a warning, a note when its kind is one, and returns it for a fix
/// line to be added or to be told a note; past kMostWarningsOfAKind of its
/// kind, only counts it, and returns null.
CheckWarning* Warn(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix);

/// Keeps a note of a kind that may be one (Severity::kNote or
/// kWarningOrNote): it changes nothing launched, and is never a trap.
CheckWarning* Note(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix);

/// Warn, with a line to write as the fix, which `fix` leads up to; when
/// there is no line to write (its text is empty), `fix_without_line` is the
/// fix.
void WarnWithFixLine(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                     std::string fix, FixLine fix_line, std::string fix_without_line);

/// The warnings that are no notes.
size_t WarningCount(const CheckReport& report);

/// Bytes of autorun.inf (a line, a name, a value) as the report's code page
/// reads them, in UTF-8: how its words name them.
std::string Decoded(const CheckReport& report, const std::string& bytes);

/// Those bytes, decoded, in quotation marks.
std::string Named(const CheckReport& report, const std::string& bytes);

/// The machines of the ANSI code page `codepage`, as an author names them:
/// "a Western Windows", "a Japanese Windows"; "a Windows of code page N"
/// for one of no common name.
std::string MachinesInWords(unsigned codepage);

/// True when the report names a file the author evidently meant that is not
/// the file the launcher opens.
bool MeantAnotherFile(const CheckReport& report);
