#include "line_warnings.h"

#include <string>

#include "check_strings.h"
#include "encoding.h"
#include "error_words.h"

namespace {

// One line as the warnings look at it: as much of its trimmed text as is kept.
struct LineView {
  size_t number;
  std::string trimmed;
  bool header;
  bool entry;
  bool key_known;   // the whole key is kept
  std::string key;  // when known
};

LineView ViewOf(const SettingsLine& line) {
  LineView view{line.number,
                StringOf(line.Trimmed()),
                IsSectionHeader(line.shape),
                IsEntry(line.shape),
                false,
                std::string()};
  if (view.entry && KeyLength(line.shape) <= view.trimmed.size()) {
    view.key_known = true;
    view.key = view.trimmed.substr(0, KeyLength(line.shape));
  }
  return view;
}

// The sections as the lines so far have opened them.
struct Sections {
  bool seen_header = false;
  bool in_autorun = false;
  bool look_alike = false;       // the last header-like line only looked like [autorun]
  bool mark_hid_header = false;  // a byte-order mark made the first header no header
};

// What the whole file needs to be told apart from its lines.
struct FileFacts {
  size_t shellexecute_line = 0;
  std::string shellexecute_value;
};

bool IsAutorunHeader(const LineView& line) {
  return line.header && Upper(line.trimmed) == "[AUTORUN]";
}

void WarnCtrlZInLine(const SettingsLine& line, CheckReport& report) {
  if (!line.cut_by_ctrl_z) return;
  Warn(report, line.number, "ctrl-z-in-line",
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
  if (!IsSectionHeader(ShapeOfLine(BytesAfter(line.Trimmed(), 3)))) return false;
  Warn(report, line.number, "byte-order-mark",
       "a UTF-8 byte-order mark stands before the first header, which the launcher "
       "therefore does not see",
       "save autorun.inf without a byte-order mark (as ANSI)");
  return true;
}

// True when `text` (UTF-8) has, as Windows' own AutoRun reads it (keys and
// values trimmed, letter case aside), an OPEN or shellexecute entry in
// [autorun] that would launch something.
bool HasLaunchingEntry(const std::string& text) {
  bool in_autorun = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    std::string line = Trim(text.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line[0] == '[') {
      in_autorun = Upper(line) == "[AUTORUN]";
      continue;
    }
    size_t equals = line.find('=');
    if (!in_autorun || equals == std::string::npos) continue;
    std::string key = Upper(Trim(line.substr(0, equals)));
    if ((key == "OPEN" || key == "SHELLEXECUTE") && !Trim(line.substr(equals + 1)).empty()) {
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
  const char* kind = utf16 ? "utf-16-file" : "utf-32-file";
  std::string saved = "autorun.inf is saved as " + DescribeEncoding(detected) +
                      ": the launcher reads it as bytes in the ANSI code page, and finds no "
                      "header and no entry in it";
  // All of the file is in the head, or what is past it is not known.
  bool whole = head.Length() < SettingsLines::kHeadKept;
  if (whole && !HasLaunchingEntry(Utf8FromWide(StringOf(head), detected))) {
    CheckWarning* note = Warn(report, 1, kind,
                              saved + "; read as " + (utf16 ? "UTF-16" : "UTF-32") +
                                  ", it has no OPEN or shellexecute entry either, so nothing "
                                  "is launched either way",
                              "none needed: leave it as it is");
    if (note != nullptr) note->note = true;
    return true;
  }
  Warn(report, 1, kind, saved,
       "save it as ANSI, or as UTF-8 without a byte-order mark if it holds only ASCII");
  return true;
}

// A line that looks like [autorun] but is not its header. Returns true for
// such a line, which says nothing more.
bool WarnLookAlikeHeader(const LineView& line, CheckReport& report) {
  bool looks = !line.trimmed.empty() && line.trimmed[0] == '[' &&
               Upper(line.trimmed).find("AUTORUN") != std::string::npos;
  if (!looks || IsAutorunHeader(line)) return false;
  FixLine header;
  header.text = "[autorun]";
  header.line = line.number;
  WarnWithFixLine(report, line.number, "look-alike-header",
                  Quoted(line.trimmed) + " is not the [autorun] header" +
                      (line.header ? " (the name inside the brackets counts every byte)"
                                   : " (nothing may follow the \"]\")"),
                  "write line " + std::to_string(line.number) + " as", header, "");
  return true;
}

void TakeHeader(const LineView& line, bool looked_alike, Sections& sections) {
  if (!line.header) {
    if (looked_alike) sections.look_alike = true;
    return;
  }
  sections.seen_header = true;
  sections.in_autorun = IsAutorunHeader(line);
  sections.look_alike = looked_alike;
}

// An OPEN that the launcher does not take: above the first header, in a
// section that only looks like [autorun], or after the one it takes.
void WarnUnseenOpen(const LineView& line, const Sections& sections, CheckReport& report) {
  if (!line.key_known || Upper(line.key) != "OPEN") return;
  if (!sections.seen_header && sections.mark_hid_header) {
    return;  // the byte-order mark's warning tells why
  } else if (!sections.seen_header && !sections.look_alike) {
    Warn(report, line.number, "open-above-header",
         "this OPEN stands above the first header: the launcher does not see it",
         "move it below the [autorun] line");
  } else if (!sections.in_autorun && sections.look_alike) {
    Warn(report, line.number, "open-in-look-alike-section",
         "this OPEN is in a section that only looks like [autorun]: the launcher does "
         "not see it",
         "write the header above it as [autorun], alone on its line");
  } else if (sections.in_autorun && report.entry_line != 0 && line.number > report.entry_line) {
    Warn(report, line.number, "hidden-open",
         "this OPEN is hidden by the one on line " + std::to_string(report.entry_line) +
             ": the first one wins, even an empty one",
         "keep one OPEN line in [autorun]");
  }
}

void WarnSpacedKey(CheckedFolder& folder, const LineView& line, const Sections& sections,
                   CheckReport& report) {
  if (!sections.in_autorun || !line.key_known || Upper(line.key) == "OPEN" ||
      Upper(Trim(line.key)) != "OPEN") {
    return;
  }
  std::string message = "the key is " + Quoted(line.key) +
                        ", not \"OPEN\": the launcher reads no spaces around \"=\" and does "
                        "not see this line";
  // The value is known when the line's start that is kept goes past the "=".
  FixLine fix;
  if (line.trimmed.size() > line.key.size()) {
    fix = OpenLineFor(folder, line.trimmed.substr(line.key.size() + 1), line.number);
  }
  WarnWithFixLine(report, line.number, "spaced-key", message,
                  "drop the spaces around \"=\": write line " + std::to_string(line.number) + " as",
                  fix, "write the key as OPEN, without spaces around \"=\"");
}

// A line in [autorun] without "=": the launcher sees no entry in it. A
// comment (";") is none in Windows' own AutoRun either.
void WarnNoEquals(CheckedFolder& folder, const LineView& line, const Sections& sections,
                  CheckReport& report) {
  if (!sections.in_autorun || line.entry || line.header || line.trimmed.empty() ||
      line.trimmed[0] == ';') {
    return;
  }
  std::string message =
      "this line has no \"=\", so the launcher sees no entry in it and passes it by";
  size_t end = line.trimmed.find_first_of(" \t");
  std::string key = Upper(line.trimmed.substr(0, end));
  std::string rest = end == std::string::npos ? "" : Trim(line.trimmed.substr(end));
  for (char& c : rest) c = c == '\t' ? ' ' : c;
  FixLine fix;
  if (rest.empty() || (key != "OPEN" && key != "SHELLEXECUTE" && key != "ICON" && key != "LABEL" &&
                       key != "ACTION")) {
    Warn(report, line.number, "no-equals", message,
         "write it as a key, \"=\" and its value, or remove it");
    return;
  }
  // The launcher reads OPEN alone: what was to be launched goes there.
  bool launches = key == "OPEN" || key == "SHELLEXECUTE";
  if (launches && report.entry_line != 0) {
    Warn(report, line.number, "no-equals", message,
         "remove it: line " + std::to_string(report.entry_line) + " is the OPEN entry");
    return;
  }
  if (launches) {
    fix = OpenLineFor(folder, rest, line.number);
  } else {
    fix.text = Lower(key) + "=" + rest;
    fix.line = line.number;
  }
  WarnWithFixLine(report, line.number, "no-equals", message,
                  "write line " + std::to_string(line.number) + " as", fix,
                  "write it as a key, \"=\" and its value");
}

void NoteShellExecute(const LineView& line, const Sections& sections, FileFacts& facts) {
  if (sections.in_autorun && line.key_known && Upper(Trim(line.key)) == "SHELLEXECUTE" &&
      facts.shellexecute_line == 0) {
    facts.shellexecute_line = line.number;
    if (line.trimmed.size() > line.key.size()) {
      facts.shellexecute_value = line.trimmed.substr(line.key.size() + 1);
    }
  }
}

void WarnShellExecuteWithoutOpen(CheckedFolder& folder, const FileFacts& facts,
                                 CheckReport& report) {
  if (facts.shellexecute_line == 0 || report.entry_line != 0) return;
  const char* message = "the launcher reads only OPEN, not shellexecute=";
  FixLine fix = OpenLineFor(folder, facts.shellexecute_value, facts.shellexecute_line);
  // Kept for Windows' own AutoRun, where it still works: the line is added.
  fix.adds = true;
  WarnWithFixLine(report, facts.shellexecute_line, "shellexecute-without-open", message,
                  "add this line after line " + std::to_string(facts.shellexecute_line), fix,
                  "add an open= line that names the file to open");
}

void WarnCtrlZEndsText(SettingsLines& lines, CheckReport& report) {
  size_t line = 0;
  if (!lines.TextAfterEnd(line)) return;
  Warn(report, line, "ctrl-z-ends-text",
       "a Ctrl-Z byte (0x1A) ends the text here: the launcher reads nothing after it",
       "remove the Ctrl-Z byte");
}

// Past the launcher's entry, a read failed: the launcher never reads so far,
// but the rest of the file goes unchecked.
void WarnUnreadRest(const SettingsLines& lines, CheckReport& report) {
  if (!lines.failure().Failed() || lines.Lookup().failure.Failed()) return;
  Warn(report, report.entry_line, "unread-rest",
       "autorun.inf cannot be read to its end (" + ErrorInWords(lines.failure().number) +
           "): the launcher reads no further than its entry, and launches all the same, but "
           "what follows is not checked",
       "copy the files onto the disc again, or check the disc");
}

// More of the value than any command Windows starts.
void WarnCommandTooLong(const SettingsLines& lines, CheckReport& report) {
  if (!lines.ValueCut()) return;
  Warn(report, report.entry_line, "command-too-long",
       "the value is longer than 32767 characters, the longest command that Windows can "
       "start: the shell cannot take it, and only its start is shown here",
       "shorten the value");
}

}  // namespace

void WarnAboutLines(SettingsLines& lines, CheckedFolder& folder, CheckReport& report) {
  Sections sections;
  FileFacts facts;
  SettingsLine line;
  bool wide = WarnWideEncoding(lines.Head(), report);
  while (lines.Next(line)) {
    // The lookup has taken this line as its entry when it knows it by its number.
    if (report.entry_line == 0 && lines.Lookup().line == line.number) {
      report.entry_line = line.number;
      report.entry = StringOf(line.Trimmed());
    }
    if (wide) continue;
    if (WarnByteOrderMark(line, lines.Head(), report)) sections.mark_hid_header = true;
    WarnCtrlZInLine(line, report);
    if (IsEmptyLine(line.shape)) continue;
    LineView view = ViewOf(line);
    bool looked_alike = WarnLookAlikeHeader(view, report);
    TakeHeader(view, looked_alike, sections);
    if (view.header || looked_alike) continue;
    if (!view.entry) {
      WarnNoEquals(folder, view, sections, report);
      continue;
    }
    WarnUnseenOpen(view, sections, report);
    WarnSpacedKey(folder, view, sections, report);
    NoteShellExecute(view, sections, facts);
  }
  if (!wide) {
    WarnShellExecuteWithoutOpen(folder, facts, report);
    WarnCtrlZEndsText(lines, report);
  }
  lines.Close();
  WarnUnreadRest(lines, report);
  WarnCommandTooLong(lines, report);
}
