// The warnings about lines report what the launcher's own scan made of each
// line (SettingsLine::verdict): an OPEN it passes by, or one after its entry.
// Only the look-alikes are launch-check's own judgement, a header that names
// "autorun" in another way, a key of spaces and "OPEN", and they too compare
// by the lookup's rules.
#include "line_warnings.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "error_words.h"
#include "fix_lines.h"
#include "line_warnings_parts.h"
#include "plan.h"

bool IsAutoRunKey(const std::string& word) {
  for (const char* key : kAutoRunKeys) {
    if (EqualsIgnoringAsciiCase(word, key)) return true;
  }
  return false;
}

LineView ViewOf(const SettingsLine& line) {
  LineView view{line, StringOf(line.Trimmed()), false, std::string()};
  if (IsEntry(line.shape) && KeyLength(line.shape) <= view.trimmed.size()) {
    view.key_known = true;
    view.key = view.trimmed.substr(0, KeyLength(line.shape));
  }
  return view;
}

namespace {

void WarnCtrlZInLine(const SettingsLine& line, CheckReport& report) {
  if (!line.cut_by_ctrl_z) return;
  Warn(report, line.number, WarningKind::kCtrlZInLine,
       "a Ctrl-Z byte (0x1A) ends this line; the launcher skips the rest of it",
       "remove the Ctrl-Z byte");
}

// Returns true for a mark that hid the header, which then says all there is
// to say about the lines under it.
bool WarnByteOrderMark(const SettingsLine& line, const Text& head, CheckReport& report) {
  static const char kMark[] = "\xEF\xBB\xBF";
  if (line.number != 1 || head.Length() < 3 || StringOf(LeadingBytes(head, 3)) != kMark) {
    return false;
  }
  Text header = BytesAfter(line.Trimmed(), 3);
  if (!IsSectionHeader(ShapeOfLine(header))) return false;
  // The line written again without the mark is the fix, where it is kept whole.
  FixLine fix;
  if (line.Whole()) {
    fix.text = StringOf(header);
    fix.line = line.number;
  }
  WarnWithFixLine(report, line.number, WarningKind::kByteOrderMark,
                  "a UTF-8 byte-order mark stands before the first header, which the launcher "
                  "therefore does not see",
                  "write line 1 without the mark, as", fix,
                  "save autorun.inf without a byte-order mark (as ANSI)");
  return true;
}

// True when `text` (UTF-8) has, as Windows' own AutoRun reads it (keys and
// values trimmed, letter case aside), an OPEN or shellexecute entry in
// [autorun] that would launch something.
bool HasLaunchingEntry(const std::string& text) {
  const std::string header = std::string("[") + kAutorunSection + "]";
  bool in_autorun = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    std::string line = Trim(text.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line[0] == '[') {
      in_autorun = EqualsIgnoringAsciiCase(line, header);
      continue;
    }
    size_t equals = line.find('=');
    if (!in_autorun || equals == std::string::npos) continue;
    std::string key = Trim(line.substr(0, equals));
    if ((EqualsIgnoringAsciiCase(key, kOpenKey) ||
         EqualsIgnoringAsciiCase(key, kShellExecuteKey)) &&
        !Trim(line.substr(equals + 1)).empty()) {
      return true;
    }
  }
  return false;
}

// A file in UTF-16 or UTF-32, whose lines the launcher cannot read at all.
// Returns true for one: nothing about its lines is then worth saying. When
// its text, read as what it is, has nothing to launch either (an icon and a
// label), it is a note: nothing changes, and a label in any language is
// best kept so.
bool WarnWideEncoding(const Text& head, CheckReport& report) {
  DetectedEncoding detected = DetectWideEncoding(StringOf(head));
  if (detected.encoding == WideEncoding::kNone) return false;
  bool utf16 = detected.encoding == WideEncoding::kUtf16LittleEndian ||
               detected.encoding == WideEncoding::kUtf16BigEndian;
  WarningKind kind = utf16 ? WarningKind::kUtf16File : WarningKind::kUtf32File;
  std::string saved = "autorun.inf is saved as " + DescribeEncoding(detected) +
                      ": the launcher reads it as bytes in the ANSI code page, and finds no "
                      "header and no entry in it";
  // All of the file is in the head, or what is past it is not known.
  bool whole = head.Length() < SettingsLines::kHeadKept;
  if (whole && !HasLaunchingEntry(Utf8FromWide(StringOf(head), detected))) {
    Note(report, 1, kind,
         saved + "; read as " + (utf16 ? "UTF-16" : "UTF-32") +
             ", it has no OPEN or shellexecute entry either, so nothing is launched either way",
         "none needed: leave it as it is");
    return true;
  }
  Warn(report, 1, kind, saved,
       "save it as ANSI, or as UTF-8 without a byte-order mark if it holds only ASCII");
  return true;
}

// An OPEN that the launcher does not take: above the first header, in a
// section that only looks like [autorun], or after the one it takes.
void WarnUnseenOpen(const LineView& line, LinesSoFar& before, CheckReport& report) {
  if (line.verdict() == LineVerdict::kWantedKeyAgain) {
    // It goes, where the entry launches something: the launch stays as the
    // entry makes it. Under an empty entry it is what was meant.
    FixLine fix;
    size_t equals = report.entry.find('=');
    if (equals != std::string::npos && equals + 1 < report.entry.size()) {
      fix.line = line.number();
      fix.where = FixLine::kRemoves;
    }
    WarnWithFixLine(report, line.number(), WarningKind::kHiddenOpen,
                    "this OPEN is hidden by the one on line " + std::to_string(report.entry_line) +
                        ": the first one wins, even an empty one",
                    "remove line " + std::to_string(line.number()) + ": line " +
                        std::to_string(report.entry_line) + " is the OPEN entry",
                    fix, "keep one OPEN line in [autorun]");
    return;
  }
  if (line.verdict() != LineVerdict::kOutsideSection || !line.line.names_wanted_key) return;
  bool above_headers = line.line.section_line == 0;
  if (above_headers && before.mark_hid_header) return;  // the byte-order mark's warning tells why
  // In a section for another machine: its note tells.
  if (!above_headers && line.line.section_line == before.other_machine_line) return;
  // Under a look-alike: one that opened its section, or stood after the header that did.
  bool under_look_alike =
      before.look_alike_line != 0 && before.look_alike_line >= line.line.section_line;
  if (under_look_alike) {
    if (!before.look_alike_told) {
      WarnLookAlikeHeader(before.look_alike_line, before.look_alike_header,
                          before.look_alike_is_header, report);
      before.look_alike_told = true;
    }
    Warn(report, line.number(), WarningKind::kOpenInLookAlikeSection,
         "this OPEN is in " + Named(report, before.look_alike_header) +
             ", a section that only looks like [autorun]: the launcher does not see it",
         "write the header above it as [autorun], alone on its line");
  } else if (!above_headers && line.line.Whole()) {
    size_t equals = line.trimmed.find('=');
    before.elsewhere.push_back(
        {line.number(), before.header,
         equals == std::string::npos ? std::string() : Trim(line.trimmed.substr(equals + 1))});
  } else if (above_headers && line.line.Whole()) {
    before.above_headers.push_back({line.number(), line.trimmed});
  } else if (above_headers) {
    Warn(report, line.number(), WarningKind::kOpenAboveHeader,
         "this OPEN stands above the first header: the launcher does not see it",
         "move it below the [autorun] line");
  }
}

// The OPEN lines above the first header, once all is read: with no [autorun]
// header at all, a line [autorun] goes before the first; with one whose
// section has no entry, the line is written again after its header.
void WarnOpensAboveHeaders(const LinesSoFar& before, CheckReport& report) {
  bool first = true;
  for (const auto& [number, text] : before.above_headers) {
    FixLine fix;
    std::string words = "move it below the [autorun] line";
    if (before.autorun_line == 0 && first) {
      fix = HeaderLine(number);
      fix.where = FixLine::kBefore;
      words = "put the [autorun] header on a line of its own before it";
    } else if (before.autorun_line != 0 && report.entry_line == 0 && first) {
      fix.text = text;
      fix.line = before.autorun_line;
      fix.where = FixLine::kAfter;
      fix.moves_from = number;
      words = "move it under the [autorun] header: remove line " + std::to_string(number) +
              ", and add this line after line " + std::to_string(before.autorun_line);
    } else if (report.entry_line != 0) {
      words = "remove it: line " + std::to_string(report.entry_line) + " is the OPEN entry";
    }
    first = false;
    WarnWithFixLine(report, number, WarningKind::kOpenAboveHeader,
                    "this OPEN stands above the first header: the launcher does not see it", words,
                    fix, "move it below the [autorun] line");
  }
}

// An entry in [autorun] whose key is OPEN with blanks around it: the
// launcher compares keys without trimming them.
void WarnSpacedKey(CheckedFolder& folder, const LineView& line, CheckReport& report) {
  if (line.verdict() != LineVerdict::kOtherKey || !line.key_known ||
      !EqualsIgnoringAsciiCase(Trim(line.key), kOpenKey)) {
    return;
  }
  std::string message = "the key is " + Named(report, line.key) + ", not \"" + kOpenKey +
                        "\": the launcher reads no spaces around \"=\" and does not see this line";
  if (report.entry_line != 0) {
    Warn(report, line.number(), WarningKind::kSpacedKey,
         message + "; written as " + kOpenKey + ", it would be hidden by line " +
             std::to_string(report.entry_line) + ", the entry",
         "keep one OPEN line in [autorun]");
    return;
  }
  // The value is known when the line's start that is kept goes past the "=".
  FixLine fix;
  if (line.trimmed.size() > line.key.size()) {
    fix = OpenLineFor(folder, line.trimmed.substr(line.key.size() + 1), line.number());
  }
  WarnWithFixLine(
      report, line.number(), WarningKind::kSpacedKey, message,
      "drop the spaces around \"=\": write line " + std::to_string(line.number()) + " as", fix,
      std::string("write the key as ") + kOpenKey + ", without spaces around \"=\"");
}

// A line in [autorun] without "=" that begins with a key of AutoRun: the
// launcher sees no entry in it. A comment (";") is none in Windows' own
// AutoRun either; other lines without "=" are passed by (CountPassedBy).
void WarnNoEquals(CheckedFolder& folder, const LineView& line, CheckReport& report) {
  if (line.verdict() != LineVerdict::kNoEquals || line.trimmed[0] == ';') return;
  std::string message =
      "this line has no \"=\", so the launcher sees no entry in it and passes it by";
  size_t end = line.trimmed.find_first_of(" \t");
  std::string key = line.trimmed.substr(0, end);
  std::string rest = end == std::string::npos ? "" : Trim(line.trimmed.substr(end));
  for (char& c : rest) c = c == '\t' ? ' ' : c;
  if (rest.empty() || !IsAutoRunKey(key)) return;
  // The launcher reads OPEN alone: what was to be launched goes there.
  bool launches =
      EqualsIgnoringAsciiCase(key, kOpenKey) || EqualsIgnoringAsciiCase(key, kShellExecuteKey);
  if (launches && report.entry_line != 0) {
    FixLine gone;
    gone.line = line.number();
    gone.where = FixLine::kRemoves;
    WarnWithFixLine(report, line.number(), WarningKind::kNoEquals, message,
                    "remove line " + std::to_string(line.number()) + ": line " +
                        std::to_string(report.entry_line) + " is the OPEN entry",
                    gone,
                    "remove it: line " + std::to_string(report.entry_line) + " is the OPEN entry");
    return;
  }
  FixLine fix;
  if (launches) {
    fix = OpenLineFor(folder, rest, line.number());
  } else {
    fix.text = AsciiStrToLower(key) + "=" + rest;
    fix.line = line.number();
  }
  WarnWithFixLine(report, line.number(), WarningKind::kNoEquals, message,
                  "write line " + std::to_string(line.number()) + " as", fix,
                  "write it as a key, \"=\" and its value");
}

// A line without "=" that names no key of AutoRun, or a comment of another
// reader's habit ("#", "//"): passed by, and changing nothing. True for one.
bool CountPassedBy(const LineView& line, LinesSoFar& before) {
  if (line.verdict() != LineVerdict::kNoEquals) return false;
  size_t end = line.trimmed.find_first_of(" \t");
  std::string key = line.trimmed.substr(0, end);
  bool comment = line.trimmed[0] == '#' || line.trimmed.compare(0, 2, "//") == 0;
  bool names_key = end != std::string::npos && IsAutoRunKey(key);
  if (!comment && names_key) return false;
  if (before.passed_by++ == 0) before.first_passed_by = line.number();
  (comment ? before.passed_comments : before.passed_other) = true;
  return true;
}

void NotePassedBy(const LinesSoFar& before, CheckReport& report) {
  if (before.passed_by == 0) return;
  std::string what = before.passed_comments && before.passed_other
                         ? "comments of other programs (\"#\", \"//\") and lines without \"=\""
                     : before.passed_comments ? "comments of other programs (\"#\", \"//\")"
                                              : "lines without \"=\"";
  std::string count = before.passed_by == 1
                          ? "1 line, from this one, is"
                          : std::to_string(before.passed_by) + " lines, from this one on, are";
  Note(report, before.first_passed_by, WarningKind::kPassedBy,
       count + " passed by: " + what +
           ", which the launcher reads as nothing and which change "
           "nothing it does",
       "none needed");
}

void WarnCtrlZEndsText(SettingsLines& lines, CheckReport& report) {
  LineNumber line = 0;
  if (!lines.TextAfterEnd(line)) return;
  Warn(report, line, WarningKind::kCtrlZEndsText,
       "a Ctrl-Z byte (0x1A) ends the text here: the launcher reads nothing after it",
       "remove the Ctrl-Z byte");
}

// Past the launcher's entry, a read failed: the launcher never reads so far,
// but the rest of the file goes unchecked.
void WarnUnreadRest(const SettingsLines& lines, CheckReport& report) {
  if (!lines.failure().Failed() || lines.Lookup().failure.Failed()) return;
  Warn(report, report.entry_line, WarningKind::kUnreadRest,
       "autorun.inf cannot be read to its end (" + ErrorInWords(lines.failure().number) +
           "): the launcher reads no further than its entry, and launches all the same, but "
           "what follows is not checked",
       "copy the files onto the disc again, or check the disc");
}

}  // namespace

LineWarnings::LineWarnings(CheckedFolder& folder, const Text& head, CheckReport& report)
    : folder_(folder),
      head_(head),
      report_(report),
      before_(std::make_unique<LinesSoFar>()),
      wide_(WarnWideEncoding(head, report)) {}

LineWarnings::~LineWarnings() = default;

void LineWarnings::Look(const SettingsLine& line) {
  if (wide_) return;
  LinesSoFar& before = *before_;
  if (WarnByteOrderMark(line, head_, report_)) before.mark_hid_header = true;
  WarnCtrlZInLine(line, report_);
  if (line.verdict == LineVerdict::kBlank) return;
  LineView view = ViewOf(line);
  if (line.verdict == LineVerdict::kWantedKeyAgain && first_hidden_.empty() && line.Whole()) {
    first_hidden_ = view.trimmed;
  }
  if (line.verdict == LineVerdict::kWantedHeader && before.autorun_line == 0) {
    before.autorun_line = line.number;
  }
  if (line.verdict == LineVerdict::kWantedHeader || line.verdict == LineVerdict::kOtherHeader) {
    before.header_line = line.number;
    before.header = view.trimmed.substr(0, kLongestHeaderTold);
  }
  if (NoteOtherMachineSection(view, report_)) {
    before.other_machine_line = line.number;
    return;
  }
  if (LookAlikeHeader(view, before, report_)) return;
  WarnUnseenOpen(view, before, report_);
  WarnSpacedKey(folder_, view, report_);
  if (line.verdict == LineVerdict::kNoEquals && view.trimmed[0] != ';' &&
      CountPassedBy(view, before)) {
    return;
  }
  WarnNoEquals(folder_, view, report_);
  NoteShellExecute(view, before);
  NoteDriveMenuAndOtherKeys(folder_, view, before);
}

std::string LineWarnings::DriveMenuCommand() const {
  const LinesSoFar::Verb* verb = DefaultVerb(*before_);
  return verb != nullptr ? verb->command : "";
}

void LineWarnings::AfterTheLast(SettingsLines& lines) {
  if (wide_) return;
  WarnOpensAboveHeaders(*before_, report_);
  WarnOpensElsewhere(*before_, report_);
  NotePassedBy(*before_, report_);
  WarnShellExecuteWithoutOpen(folder_, *before_, report_);
  WarnWhatElseSaysWhatToStart(folder_, *before_, report_);
  WarnCtrlZEndsText(lines, report_);
}

void LineWarnings::AfterClosing(const SettingsLines& lines) { WarnUnreadRest(lines, report_); }
