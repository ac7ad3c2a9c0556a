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
#include "plan.h"

namespace {

// Keys of Windows' own AutoRun that authors write in [autorun]: the launcher
// reads OPEN alone.
constexpr char kShellExecuteKey[] = "shellexecute";
const char* const kAutoRunKeys[] = {kOpenKey, kShellExecuteKey, "icon", "label", "action"};

bool IsAutoRunKey(const std::string& word) {
  for (const char* key : kAutoRunKeys) {
    if (EqualsIgnoringAsciiCase(word, key)) return true;
  }
  return false;
}

// One line as the warnings look at it: as much of its trimmed text as is
// kept, and the scan's verdict on it.
struct LineView {
  const SettingsLine& line;
  std::string trimmed;
  bool key_known;   // the whole key is kept
  std::string key;  // when known

  ReportLine number() const { return line.number; }
  LineVerdict verdict() const { return line.verdict; }
};

LineView ViewOf(const SettingsLine& line) {
  LineView view{line, StringOf(line.Trimmed()), false, std::string()};
  if (IsEntry(line.shape) && KeyLength(line.shape) <= view.trimmed.size()) {
    view.key_known = true;
    view.key = view.trimmed.substr(0, KeyLength(line.shape));
  }
  return view;
}

}  // namespace

// What the warnings remember of the lines before: launch-check's own
// findings, never a second reading of the sections.
struct LinesSoFar {
  ReportLine look_alike_line = 0;     // the last line that only looked like [autorun]
  ReportLine other_machine_line = 0;  // the last header of [autorun.amd64] and the like
  bool mark_hid_header = false;       // a byte-order mark made the first header no header
  ReportLine shellexecute_line = 0;
  std::string shellexecute_value;
  ReportLine autorun_line = 0;  // the first header of [autorun]
  // The OPEN lines above the first header, with their text: their fixes
  // depend on what comes after them.
  std::vector<std::pair<ReportLine, std::string>> above_headers;
};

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

// A header of Windows' own AutoRun for one kind of machine: [autorun.amd64],
// [AutoRun.Ia64] and the like. A note: the launcher reads [autorun] alone.
bool NoteOtherMachineSection(const LineView& line, CheckReport& report) {
  std::string prefix = std::string("[") + kAutorunSection + ".";
  if (line.verdict() != LineVerdict::kOtherHeader || line.trimmed.size() <= prefix.size() + 1 ||
      !EqualsIgnoringAsciiCase(line.trimmed.substr(0, prefix.size()), prefix)) {
    return false;
  }
  Note(report, line.number(), WarningKind::kOtherMachineSection,
       Named(report, line.trimmed) +
           " is a section for Windows' own AutoRun on another kind of machine: the launcher "
           "reads [autorun] alone, on every machine, and passes this one by",
       "none needed: keep it for Windows' own AutoRun");
  return true;
}

// A line that looks like [autorun] but is not its header: one that names it
// among other bytes, or has more after its "]". Returns true for such a line,
// which says nothing more.
bool WarnLookAlikeHeader(const LineView& line, CheckReport& report) {
  bool looks =
      !line.trimmed.empty() && line.trimmed[0] == '[' &&
      AsciiStrToUpper(line.trimmed).find(AsciiStrToUpper(kAutorunSection)) != std::string::npos;
  if (!looks || line.verdict() == LineVerdict::kWantedHeader) return false;
  bool header = line.verdict() == LineVerdict::kOtherHeader;
  WarnWithFixLine(report, line.number(), WarningKind::kLookAlikeHeader,
                  Named(report, line.trimmed) + " is not the [autorun] header" +
                      (header ? " (the name inside the brackets counts every byte)"
                              : " (nothing may follow the \"]\")"),
                  "write line " + std::to_string(line.number()) + " as", HeaderLine(line.number()),
                  "keep one [autorun] section, its header alone on its line");
  return true;
}

// An OPEN that the launcher does not take: above the first header, in a
// section that only looks like [autorun], or after the one it takes.
void WarnUnseenOpen(const LineView& line, LinesSoFar& before, CheckReport& report) {
  if (line.verdict() == LineVerdict::kWantedKeyAgain) {
    Warn(report, line.number(), WarningKind::kHiddenOpen,
         "this OPEN is hidden by the one on line " + std::to_string(report.entry_line) +
             ": the first one wins, even an empty one",
         "keep one OPEN line in [autorun]");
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
    Warn(report, line.number(), WarningKind::kOpenInLookAlikeSection,
         "this OPEN is in a section that only looks like [autorun]: the launcher does "
         "not see it",
         "write the header above it as [autorun], alone on its line");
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

// A line in [autorun] without "=": the launcher sees no entry in it. A
// comment (";") is none in Windows' own AutoRun either.
void WarnNoEquals(CheckedFolder& folder, const LineView& line, CheckReport& report) {
  if (line.verdict() != LineVerdict::kNoEquals || line.trimmed[0] == ';') return;
  std::string message =
      "this line has no \"=\", so the launcher sees no entry in it and passes it by";
  size_t end = line.trimmed.find_first_of(" \t");
  std::string key = line.trimmed.substr(0, end);
  std::string rest = end == std::string::npos ? "" : Trim(line.trimmed.substr(end));
  for (char& c : rest) c = c == '\t' ? ' ' : c;
  if (rest.empty() || !IsAutoRunKey(key)) {
    Warn(report, line.number(), WarningKind::kNoEquals, message,
         "write it as a key, \"=\" and its value, or remove it");
    return;
  }
  // The launcher reads OPEN alone: what was to be launched goes there.
  bool launches =
      EqualsIgnoringAsciiCase(key, kOpenKey) || EqualsIgnoringAsciiCase(key, kShellExecuteKey);
  if (launches && report.entry_line != 0) {
    Warn(report, line.number(), WarningKind::kNoEquals, message,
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

// The first shellexecute= in [autorun], for when there is no OPEN.
void NoteShellExecute(const LineView& line, LinesSoFar& before) {
  if (line.verdict() != LineVerdict::kOtherKey || !line.key_known ||
      !EqualsIgnoringAsciiCase(Trim(line.key), kShellExecuteKey) || before.shellexecute_line != 0) {
    return;
  }
  before.shellexecute_line = line.number();
  if (line.trimmed.size() > line.key.size()) {
    before.shellexecute_value = line.trimmed.substr(line.key.size() + 1);
  }
}

void WarnShellExecuteWithoutOpen(CheckedFolder& folder, const LinesSoFar& before,
                                 CheckReport& report) {
  if (before.shellexecute_line == 0 || report.entry_line != 0) return;
  const char* message = "the launcher reads only OPEN, not shellexecute=";
  FixLine fix = OpenLineFor(folder, before.shellexecute_value, before.shellexecute_line);
  // Kept for Windows' own AutoRun, where it still works: the line is added.
  fix.where = FixLine::kAfter;
  WarnWithFixLine(report, before.shellexecute_line, WarningKind::kShellExecuteWithoutOpen, message,
                  "add this line after line " + std::to_string(before.shellexecute_line), fix,
                  "add an open= line that names the file to open");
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
  if (NoteOtherMachineSection(view, report_)) {
    before.other_machine_line = line.number;
    return;
  }
  if (WarnLookAlikeHeader(view, report_)) {
    before.look_alike_line = line.number;
    return;
  }
  WarnUnseenOpen(view, before, report_);
  WarnSpacedKey(folder_, view, report_);
  WarnNoEquals(folder_, view, report_);
  NoteShellExecute(view, before);
}

void LineWarnings::AfterTheLast(SettingsLines& lines) {
  if (wide_) return;
  WarnOpensAboveHeaders(*before_, report_);
  WarnShellExecuteWithoutOpen(folder_, *before_, report_);
  WarnCtrlZEndsText(lines, report_);
}

void LineWarnings::AfterClosing(const SettingsLines& lines) { WarnUnreadRest(lines, report_); }
