// What else in [autorun] says what to start, for where there is no OPEN the
// launcher reads: the drive menu's verbs (shell\VERB\command=), a key that
// plainly means OPEN, SHELLEXECUTE; and an OPEN under another section.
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

// The drive menu's verbs in [autorun], and a key that plainly means OPEN,
// for when there is no OPEN.
void NoteDriveMenuAndOtherKeys(CheckedFolder& folder, const LineView& line, LinesSoFar& before) {
  if (line.verdict() != LineVerdict::kOtherKey || !line.key_known || !line.line.Whole()) return;
  std::string key = Trim(line.key);
  std::string value = line.trimmed.size() > line.key.size()
                          ? Trim(line.trimmed.substr(line.key.size() + 1))
                          : std::string();
  if (value.empty()) return;
  std::string lower = AsciiStrToLower(key);
  if (lower == "shell") {
    before.default_verb = AsciiStrToLower(value);
    return;
  }
  const std::string prefix = "shell\\", suffix = "\\command";
  if (lower.size() > prefix.size() + suffix.size() &&
      lower.compare(0, prefix.size(), prefix) == 0 &&
      lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0) {
    before.verbs.push_back(
        {line.number(), lower.substr(prefix.size(), lower.size() - prefix.size() - suffix.size()),
         value});
    return;
  }
  // Keys no reader of autorun.inf knows, but that plainly name what to start,
  // where what they name is in the folder.
  static const char* const kMeaningOpen[] = {"autorun", "run",     "start",   "launch",
                                             "exec",    "execute", "program", "startup"};
  bool means_open = false;
  for (const char* each : kMeaningOpen) means_open = means_open || lower == each;
  if (!means_open || before.other_key_line != 0 ||
      ShellFinds(folder, MeantOf(value, folder.codepage).file).kind == NameKind::kNone) {
    return;
  }
  before.other_key_line = line.number();
  before.other_key = key;
  before.other_key_value = value;
}

// The drive menu's default verb: the one shell= names, else open, else the
// first there is. Null for none.
const LinesSoFar::Verb* DefaultVerb(const LinesSoFar& before) {
  const LinesSoFar::Verb* chosen = nullptr;
  for (const std::string& wanted : {before.default_verb, std::string("open")}) {
    for (const LinesSoFar::Verb& verb : before.verbs) {
      if (chosen == nullptr && !wanted.empty() && verb.verb == wanted) chosen = &verb;
    }
  }
  return chosen != nullptr || before.verbs.empty() ? chosen : &before.verbs.front();
}

// No OPEN, where the drive menu's default verb, or a key that plainly means
// OPEN, says what to start: an open= line says it to the launcher.
void WarnWhatElseSaysWhatToStart(CheckedFolder& folder, const LinesSoFar& before,
                                 CheckReport& report) {
  if (report.entry_line != 0 || before.shellexecute_line != 0) return;
  if (const LinesSoFar::Verb* verb = DefaultVerb(before)) {
    FixLine fix = OpenLineFor(folder, verb->command, verb->line);
    // Kept for the drive menu of Windows' own AutoRun: the line is added.
    fix.where = FixLine::kAfter;
    WarnWithFixLine(report, verb->line, WarningKind::kShellVerbWithoutOpen,
                    "the launcher reads only OPEN, not the drive menu's verbs (shell\\" +
                        verb->verb + "\\command=)",
                    "add this line after line " + std::to_string(verb->line), fix,
                    "add an open= line that names the file to open");
    return;
  }
  if (before.other_key_line == 0) return;
  FixLine fix = OpenLineFor(folder, before.other_key_value, before.other_key_line);
  WarnWithFixLine(report, before.other_key_line, WarningKind::kOtherKeyForOpen,
                  Named(report, before.other_key) +
                      " is no key of AutoRun: the launcher reads OPEN alone, and does not see "
                      "what this line names",
                  "write line " + std::to_string(before.other_key_line) + " as", fix,
                  "write the key as open, without spaces around \"=\"");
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

// An OPEN in a section the launcher does not read, where it launches nothing
// from [autorun], or something else: it may be the one the author meant.
void WarnOpensElsewhere(const LinesSoFar& before, CheckReport& report) {
  size_t equals = report.entry.find('=');
  std::string launched = equals == std::string::npos ? "" : Trim(report.entry.substr(equals + 1));
  for (const LinesSoFar::Elsewhere& open : before.elsewhere) {
    if (!launched.empty() && EqualsIgnoringAsciiCase(launched, open.value)) continue;
    std::string section = Named(report, open.header);
    Warn(report, open.line, WarningKind::kOpenInOtherSection,
         "this OPEN is in " + section + ", a section the launcher does not read: it reads OPEN " +
             "in [autorun] alone, and " +
             (launched.empty() ? std::string("launches nothing")
                               : "opens what line " + std::to_string(report.entry_line) + " says"),
         launched.empty() ? "put an [autorun] header above it, or move it under [autorun]"
                          : "keep the one OPEN the launcher should take, under [autorun]");
  }
}
