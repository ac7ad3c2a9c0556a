#include "check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "check_platform.h"
#include "ini_file.h"
#include "self_guard.h"
#include "settings_lines.h"
#include "shell_launch.h"

namespace {

std::string StringOf(const Text& text) { return std::string(text.Bytes(), text.Length()); }
Text TextOf(const std::string& s) { return Text(s.data(), s.size()); }

std::string Upper(const std::string& s) { return StringOf(UpperAscii(TextOf(s))); }
std::string Trim(const std::string& s) { return StringOf(TrimLine(TextOf(s))); }
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return SameUpperAscii(TextOf(a), TextOf(b));
}

std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + "\\") {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return parts;
}

// The parts of a path relative to the folder, with "." and ".." worked out;
// false when it climbs above the folder.
bool NormalParts(const std::string& relative, std::vector<std::string>& parts) {
  parts.clear();
  for (const std::string& part : PathParts(relative)) {
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return true;
}

// Finds a file or folder under `root` by parts compared without regard to
// the case of a to z, as Windows does.
bool ExistsIgnoringCase(const std::filesystem::path& root, const std::vector<std::string>& parts) {
  std::filesystem::path at = root;
  for (const std::string& part : parts) {
    std::error_code error;
    std::filesystem::directory_iterator entry(at, error), end;
    bool found = false;
    for (; !error && entry != end; entry.increment(error)) {
      if (SameIgnoringCase(entry->path().filename().string(), part)) {
        at = entry->path();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// What the shell would find for `relative`: the first of the names it tries
// that exists there. `found` receives its normalised parts.
bool ShellFinds(const std::filesystem::path& root, const std::string& relative,
                std::vector<std::string>* found = nullptr) {
  Text file = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    std::vector<std::string> parts;
    if (!NormalParts(StringOf(ShellName(file, i)), parts) || parts.empty()) return false;
    if (ExistsIgnoringCase(root, parts)) {
      if (found != nullptr) *found = parts;
      return true;
    }
  }
  return false;
}

void Warn(CheckReport& report, size_t line, const char* kind, std::string message,
          std::string fix) {
  report.warnings.push_back({line, kind, std::move(message), std::move(fix)});
}

// ---- Warnings about the lines of autorun.inf, each line looked at once ----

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
  bool look_alike = false;  // the last header-like line only looked like [autorun]
};

// What the whole file needs to be told apart from its lines.
struct FileFacts {
  size_t entry_line = 0;  // the line the launcher takes its entry from; 0: none
  size_t shellexecute_line = 0;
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

void WarnByteOrderMark(const SettingsLine& line, const Text& head, CheckReport& report) {
  static const char kMark[] = "\xEF\xBB\xBF";
  if (line.number != 1 || head.Length() < 3 || StringOf(LeadingBytes(head, 3)) != kMark) return;
  if (!IsSectionHeader(ShapeOfLine(BytesAfter(line.Trimmed(), 3)))) return;
  Warn(report, line.number, "byte-order-mark",
       "a UTF-8 byte-order mark stands before the first header, which the launcher "
       "therefore does not see",
       "save autorun.inf without a byte-order mark (as ANSI)");
}

// A line that looks like [autorun] but is not its header. Returns true for
// such a line, which says nothing more.
bool WarnLookAlikeHeader(const LineView& line, CheckReport& report) {
  bool looks = !line.trimmed.empty() && line.trimmed[0] == '[' &&
               Upper(line.trimmed).find("AUTORUN") != std::string::npos;
  if (!looks || IsAutorunHeader(line)) return false;
  Warn(report, line.number, "look-alike-header",
       Quoted(line.trimmed) + " is not the [autorun] header" +
           (line.header ? " (the name inside the brackets counts every byte)"
                        : " (nothing may follow the \"]\")"),
       "write the header as [autorun], alone on its line");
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
void WarnUnseenOpen(const LineView& line, const Sections& sections, const FileFacts& facts,
                    CheckReport& report) {
  if (!line.key_known || Upper(line.key) != "OPEN") return;
  if (!sections.seen_header) {
    Warn(report, line.number, "open-above-header",
         "this OPEN stands above the first header: the launcher does not see it",
         "move it below the [autorun] line");
  } else if (!sections.in_autorun && sections.look_alike) {
    Warn(report, line.number, "open-in-look-alike-section",
         "this OPEN is in a section that only looks like [autorun]: the launcher does "
         "not see it",
         "write the header above it as [autorun], alone on its line");
  } else if (sections.in_autorun && facts.entry_line != 0 && line.number > facts.entry_line) {
    Warn(report, line.number, "hidden-open",
         "this OPEN is hidden by the one on line " + std::to_string(facts.entry_line) +
             ": the first one wins, even an empty one",
         "keep one OPEN line in [autorun]");
  }
}

void WarnSpacedKey(const LineView& line, const Sections& sections, CheckReport& report) {
  if (!sections.in_autorun || !line.key_known || Upper(line.key) == "OPEN" ||
      Upper(Trim(line.key)) != "OPEN") {
    return;
  }
  Warn(report, line.number, "spaced-key",
       "the key is " + Quoted(line.key) +
           ", not \"OPEN\": the launcher reads no spaces "
           "around \"=\" and does not see this line",
       "write it as OPEN=" + Trim(line.trimmed.substr(line.key.size() + 1)));
}

void NoteShellExecute(const LineView& line, const Sections& sections, FileFacts& facts) {
  if (sections.in_autorun && line.key_known && Upper(Trim(line.key)) == "SHELLEXECUTE" &&
      facts.shellexecute_line == 0) {
    facts.shellexecute_line = line.number;
  }
}

void WarnShellExecuteWithoutOpen(const FileFacts& facts, CheckReport& report) {
  if (facts.shellexecute_line == 0 || facts.entry_line != 0) return;
  Warn(
      report, facts.shellexecute_line, "shellexecute-without-open",
      "the launcher reads only OPEN, not shellexecute=", "add an open= line with the same command");
}

void WarnCtrlZEndsText(SettingsLines& lines, CheckReport& report) {
  size_t line = 0;
  if (!lines.TextAfterEnd(line)) return;
  Warn(report, line, "ctrl-z-ends-text",
       "a Ctrl-Z byte (0x1A) ends the text here: the launcher reads nothing after it",
       "remove the Ctrl-Z byte");
}

// Reads the lines of autorun.inf once, as the launcher does, and warns about
// each. Returns what went wrong reading them.
RuntimeError WarnAboutLines(const Text& settings, CheckReport& report) {
  SettingsLines lines(settings);
  Sections sections;
  FileFacts facts{report.entry_line, 0};
  SettingsLine line;
  while (lines.Next(line)) {
    WarnByteOrderMark(line, lines.Head(), report);
    WarnCtrlZInLine(line, report);
    if (IsEmptyLine(line.shape)) continue;
    LineView view = ViewOf(line);
    if (line.number == report.entry_line) report.entry = view.trimmed;
    bool looked_alike = WarnLookAlikeHeader(view, report);
    TakeHeader(view, looked_alike, sections);
    if (view.header || looked_alike || !view.entry) continue;
    WarnUnseenOpen(view, sections, facts, report);
    WarnSpacedKey(view, sections, report);
    NoteShellExecute(view, sections, facts);
  }
  WarnShellExecuteWithoutOpen(facts, report);
  WarnCtrlZEndsText(lines, report);
  lines.Close();
  return lines.failure();
}

// ---- Warnings about the command ----

void WarnValueStartsWithSpace(const std::string& value, size_t line, CheckReport& report) {
  if (value.empty() || value[0] != ' ') return;
  Warn(report, line, "value-starts-with-space",
       "the value begins with a space, so the file to open is empty and the shell opens "
       "the folder itself",
       "remove the space after \"=\"");
}

// Quotation marks, or a file name with a space: a longer piece of the value
// names a file that exists.
void WarnSpaceInName(const std::filesystem::path& root, const std::string& value,
                     const std::string& command, size_t line, CheckReport& report) {
  if (!command.empty() && command[0] == '"') {
    Warn(report, line, "quoted-name",
         "quotation marks mean nothing here: the command is split at its first space, "
         "quotation marks and all",
         "rename the file without spaces and drop the quotation marks");
    return;
  }
  for (size_t space = value.find(' ', 1); space != std::string::npos;
       space = value.find(' ', space + 1)) {
    std::string longer = value.substr(0, value.find(' ', space + 1));
    if (longer[0] == '\\') longer.erase(0, 1);
    if (ShellFinds(root, longer)) {
      Warn(report, line, "name-with-space",
           Quoted(longer) + " has a space: the launcher opens " + Quoted(command) +
               " and passes the rest as parameters",
           "rename the file without spaces");
      return;
    }
  }
}

void WarnTabInCommand(const std::string& command, size_t line, CheckReport& report) {
  if (command.find('\t') == std::string::npos) return;
  Warn(report, line, "tab-in-command",
       "a tab does not divide the file from its parameters: both are taken as the file",
       "put a single space between the file and its parameters");
}

void WarnPathLeavesFolder(const std::string& command, size_t line, CheckReport& report) {
  std::vector<std::string> parts;
  if (command.find(':') != std::string::npos) {
    Warn(report, line, "drive-in-path",
         "the command names a drive, but it is always taken under the launcher's folder",
         "name the file relative to the launcher's folder, without a drive letter");
  } else if (!NormalParts(command, parts)) {
    Warn(report, line, "path-above-folder", "the command climbs above the launcher's folder",
         "keep the file inside the launcher's folder");
  }
}

// Whether the file to open is the launcher: the same file when it is there,
// else the same name as the shell would find it.
bool NamesLauncher(const std::filesystem::path& root, const Text& file, const Text& launcher_path,
                   const std::string& relative, const std::string& launcher_name) {
  FileIdentity launcher;
  if (IdentityOfFile(launcher_path, launcher) && OpensProgram(file, launcher)) return true;
  std::vector<std::string> found;
  if (ShellFinds(root, relative, &found)) {
    return found.size() == 1 && SameIgnoringCase(found[0], launcher_name);
  }
  Text name = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(name); ++i) {
    std::vector<std::string> tried;
    if (!NormalParts(StringOf(ShellName(name, i)), tried)) return false;
    if (tried.size() == 1 && SameIgnoringCase(tried[0], launcher_name)) return true;
  }
  return false;
}

CheckReport CheckFolderUnsorted(const std::string& folder, const std::string& launcher_name) {
  CheckReport report;
  std::filesystem::path root(folder);
  Text app_folder = AppFolderForCheck(folder);
  Text settings = app_folder + Text("autorun.inf");
  IniLookup lookup = LookUpIniValue(settings, Text("autorun"), Text("OPEN"), Text());
  RuntimeError failure = lookup.failure;
  if (!failure.Failed()) {
    report.value = StringOf(lookup.value);
    report.entry_line = lookup.line;
    failure = WarnAboutLines(settings, report);
  }
  if (failure.Failed()) {
    char text[kRuntimeErrorTextSize];
    FormatRuntimeError(failure.number, failure.location, text);
    report = CheckReport();
    report.outcome = CheckReport::kFatalReport;
    report.report = text;
    report.launcher_exit_code = failure.number;
    return report;
  }

  if (report.value.empty()) {
    report.nothing_reason =
        report.entry_line == 0
            ? "autorun.inf has no OPEN entry in an [autorun] section"
            : "the OPEN entry on line " + std::to_string(report.entry_line) + " is empty";
    return report;
  }
  ShellLaunch launch = ShellLaunchForCommand(app_folder, TextOf(report.value));
  report.file = StringOf(BytesAfter(launch.file, app_folder.Length()));
  report.parameters = StringOf(launch.parameters);
  report.working_folder = ".";
  size_t line = report.entry_line;
  WarnValueStartsWithSpace(report.value, line, report);
  WarnSpaceInName(root, report.value, report.file, line, report);
  WarnTabInCommand(report.file, line, report);
  WarnPathLeavesFolder(report.file, line, report);
  if (NamesLauncher(root, launch.file, app_folder + TextOf(launcher_name), report.file,
                    launcher_name)) {
    Warn(report, line, "opens-launcher",
         "OPEN names the launcher itself (" + launcher_name +
             "), which never starts itself again: nothing is launched",
         "name the program to start, not the launcher");
    report.nothing_reason = "the OPEN entry names the launcher itself";
    return report;
  }
  report.outcome = CheckReport::kLaunches;
  // An empty file name leaves the folder itself for the shell to open.
  report.file_exists = report.file.empty() || ShellFinds(root, report.file);
  return report;
}

}  // namespace

int CheckReport::ExitCode() const {
  switch (outcome) {
    case kFatalReport:
      return 3;
    case kLaunchesNothing:
      return 2;
    case kLaunches:
      break;
  }
  return file_exists && warnings.empty() ? 0 : 1;
}

CheckReport CheckFolder(const std::string& folder, const std::string& launcher_name) {
  CheckReport report = CheckFolderUnsorted(folder, launcher_name);
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
  return report;
}
