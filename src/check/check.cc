#include "check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "check_platform.h"
#include "ini_file.h"
#include "launch.h"
#include "runtime_error.h"

namespace {

// launch-check's fatal report: where the launcher would show its message box
// and end, the check is told so and goes on to say it.
struct LauncherWouldEnd {
  uint32_t number;
  uint32_t location;
};

std::string StringOf(const Text& text) { return std::string(text.Bytes(), text.Length()); }
Text TextOf(const std::string& s) { return Text(s.data(), s.size()); }

std::string Upper(const std::string& s) { return StringOf(UpperAscii(TextOf(s))); }
std::string Trim(const std::string& s) { return StringOf(TrimLine(TextOf(s))); }

bool SameIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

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
  std::error_code error;
  for (const std::string& part : parts) {
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(at, error)) {
      if (SameIgnoringCase(entry.path().filename().string(), part)) {
        at = entry.path();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

bool HasExtension(const std::vector<std::string>& parts) {
  return !parts.empty() && parts.back().find('.') != std::string::npos;
}

// The names the shell tries for a path, in its order: the name as it stands,
// then, for a name without an extension, the name as a program.
std::vector<std::vector<std::string>> ShellCandidates(const std::vector<std::string>& parts) {
  std::vector<std::vector<std::string>> candidates{parts};
  if (!HasExtension(parts)) {
    for (const char* extension : {".com", ".exe"}) {
      candidates.push_back(parts);
      candidates.back().back() += extension;
    }
  }
  return candidates;
}

// What the shell would find for `relative`: the first of its candidates there.
bool ShellFinds(const std::filesystem::path& root, const std::string& relative,
                std::vector<std::string>* found = nullptr) {
  std::vector<std::string> parts;
  if (!NormalParts(relative, parts) || parts.empty()) return false;
  for (const std::vector<std::string>& tried : ShellCandidates(parts)) {
    if (ExistsIgnoringCase(root, tried)) {
      if (found != nullptr) *found = tried;
      return true;
    }
  }
  return false;
}

void Warn(CheckReport& report, size_t line, const char* kind, std::string message,
          std::string fix) {
  report.warnings.push_back({line, kind, std::move(message), std::move(fix)});
}

// What the lines of the file show, gathered as the launcher reads them.
struct LineFacts {
  std::vector<SettingsLine> lines;
};

void KeepLine(const SettingsLine& line, void* context) {
  static_cast<LineFacts*>(context)->lines.push_back(
      SettingsLine{line.number, line.text, line.cut_by_end_of_text});
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void WarnAboutLines(const std::vector<SettingsLine>& lines, size_t entry_line,
                    CheckReport& report) {
  std::string section;  // upper-cased; empty above the first header
  bool seen_header = false;
  bool look_alike = false;  // the last header-like line only looked like [autorun]
  size_t shellexecute_line = 0;
  for (const SettingsLine& line : lines) {
    std::string raw = StringOf(line.text);
    std::string trimmed = Trim(raw);
    if (line.number == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0 &&
        IsSectionHeader(TextOf(Trim(raw.substr(3))))) {
      Warn(report, line.number, "byte-order-mark",
           "a UTF-8 byte-order mark stands before the first header, which the launcher "
           "therefore does not see",
           "save autorun.inf without a byte-order mark (as ANSI)");
    }
    if (line.cut_by_end_of_text) {
      Warn(report, line.number, "ctrl-z-in-line",
           "a Ctrl-Z byte (0x1A) ends this line; the launcher skips the rest of it",
           "remove the Ctrl-Z byte");
    }
    if (trimmed.empty()) continue;
    bool header = IsSectionHeader(TextOf(trimmed));
    bool looks_like_autorun =
        trimmed[0] == '[' && Upper(trimmed).find("AUTORUN") != std::string::npos;
    if (header) {
      section = Upper(trimmed.substr(1, trimmed.size() - 2));
      seen_header = true;
    }
    if (looks_like_autorun && !(header && section == "AUTORUN")) {
      look_alike = true;
      Warn(report, line.number, "look-alike-header",
           Quoted(trimmed) + " is not the [autorun] header" +
               (header ? " (the name inside the brackets counts every byte)"
                       : " (nothing may follow the \"]\")"),
           "write the header as [autorun], alone on its line");
      continue;
    }
    if (header) {
      look_alike = false;
      continue;
    }
    size_t equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    std::string key = trimmed.substr(0, equals);
    bool in_autorun = seen_header && section == "AUTORUN";
    if (Upper(key) == "OPEN") {
      if (!seen_header) {
        Warn(report, line.number, "open-above-header",
             "this OPEN stands above the first header: the launcher does not see it",
             "move it below the [autorun] line");
      } else if (!in_autorun && look_alike) {
        Warn(report, line.number, "open-in-look-alike-section",
             "this OPEN is in a section that only looks like [autorun]: the launcher does "
             "not see it",
             "write the header above it as [autorun], alone on its line");
      } else if (in_autorun && entry_line != 0 && line.number > entry_line) {
        Warn(report, line.number, "hidden-open",
             "this OPEN is hidden by the one on line " + std::to_string(entry_line) +
                 ": the first one wins, even an empty one",
             "keep one OPEN line in [autorun]");
      }
    } else if (in_autorun && Upper(Trim(key)) == "OPEN") {
      Warn(report, line.number, "spaced-key",
           "the key is " + Quoted(key) +
               ", not \"OPEN\": the launcher reads no spaces "
               "around \"=\" and does not see this line",
           "write it as OPEN=" + Trim(trimmed.substr(equals + 1)));
    } else if (in_autorun && Upper(Trim(key)) == "SHELLEXECUTE" && shellexecute_line == 0) {
      shellexecute_line = line.number;
    }
  }
  if (shellexecute_line != 0 && entry_line == 0) {
    Warn(report, shellexecute_line, "shellexecute-without-open",
         "the launcher reads only OPEN, not shellexecute=",
         "add an open= line with the same command");
  }
}

// A Ctrl-Z where a line begins ends the text: say so when something follows it.
void WarnAboutEndOfText(const std::string& path, uint64_t ended_at, CheckReport& report) {
  if (ended_at == kTextRanToEndOfFile) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string all = bytes.str();
  if (ended_at >= all.size()) return;
  std::string rest = all.substr(ended_at + 1);
  if (Trim(rest).empty()) return;
  size_t line = 1;
  for (size_t i = 0; i < ended_at; ++i) line += all[i] == '\n';
  Warn(report, line, "ctrl-z-ends-text",
       "a Ctrl-Z byte (0x1A) ends the text here: the launcher reads nothing after it",
       "remove the Ctrl-Z byte");
}

void WarnAboutCommand(const std::filesystem::path& root, const std::string& value,
                      const std::string& command, CheckReport& report) {
  size_t line = report.entry_line;
  if (!value.empty() && value[0] == ' ') {
    Warn(report, line, "value-starts-with-space",
         "the value begins with a space, so the file to open is empty and the shell opens "
         "the folder itself",
         "remove the space after \"=\"");
  }
  if (command.size() > 0 && command[0] == '"') {
    Warn(report, line, "quoted-name",
         "quotation marks mean nothing here: the command is split at its first space, "
         "quotation marks and all",
         "rename the file without spaces and drop the quotation marks");
  } else {
    // A file name with a space: a longer piece of the value names a file.
    for (size_t space = value.find(' ', 1); space != std::string::npos;
         space = value.find(' ', space + 1)) {
      size_t next = value.find(' ', space + 1);
      std::string longer = value.substr(0, next);
      if (longer[0] == '\\') longer.erase(0, 1);
      if (ShellFinds(root, longer)) {
        Warn(report, line, "name-with-space",
             Quoted(longer) + " has a space: the launcher opens " + Quoted(command) +
                 " and passes the rest as parameters",
             "rename the file without spaces");
        break;
      }
    }
  }
  if (command.find('\t') != std::string::npos) {
    Warn(report, line, "tab-in-command",
         "a tab does not divide the file from its parameters: both are taken as the file",
         "put a single space between the file and its parameters");
  }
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
  if (OpensProgram(file, launcher_path)) return true;
  std::vector<std::string> parts;
  if (!NormalParts(relative, parts) || parts.empty()) return false;
  std::vector<std::string> found;
  if (ShellFinds(root, relative, &found)) {
    return found.size() == 1 && SameIgnoringCase(found[0], launcher_name);
  }
  for (const std::vector<std::string>& tried : ShellCandidates(parts)) {
    if (tried.size() == 1 && SameIgnoringCase(tried[0], launcher_name)) return true;
  }
  return false;
}

}  // namespace

// The tool's own last step of the fatal report: see LauncherWouldEnd.
void RuntimeErrorExit(uint32_t number, uint32_t location) {
  throw LauncherWouldEnd{number, location};
}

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

namespace {

CheckReport CheckFolderUnsorted(const std::string& folder, const std::string& launcher_name) {
  CheckReport report;
  std::filesystem::path root(folder);
  Text app_folder = AppFolderForCheck(folder);
  Text settings = app_folder + Text("autorun.inf");
  try {
    Text value = ReadIniValueWithBuffer(settings, Text("autorun"), Text("OPEN"), Text(),
                                        kSettingsReadBufferSize, &report.entry_line);
    report.value = StringOf(value);
    LineFacts facts;
    uint64_t ended_at = ReadSettingsLines(settings, KeepLine, &facts);
    for (const SettingsLine& line : facts.lines) {
      if (line.number == report.entry_line) report.entry = StringOf(line.text);
    }
    WarnAboutLines(facts.lines, report.entry_line, report);
    WarnAboutEndOfText((root / "autorun.inf").string(), ended_at, report);
  } catch (const LauncherWouldEnd& end) {
    char text[kRuntimeErrorTextSize];
    FormatRuntimeError(end.number, end.location, text);
    report.outcome = CheckReport::kFatalReport;
    report.report = text;
    report.launcher_exit_code = end.number;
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
  std::string command = report.file;
  WarnAboutCommand(root, report.value, command, report);
  if (NamesLauncher(root, launch.file, app_folder + TextOf(launcher_name), report.file,
                    launcher_name)) {
    Warn(report, report.entry_line, "opens-launcher",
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

CheckReport CheckFolder(const std::string& folder, const std::string& launcher_name) {
  CheckReport report = CheckFolderUnsorted(folder, launcher_name);
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
  return report;
}
