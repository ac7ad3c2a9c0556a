#include "check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "check_platform.h"
#include "encoding.h"
#include "error_words.h"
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

// The folder being checked, and the code page its names are read in.
struct Folder {
  std::filesystem::path root;
  unsigned codepage;
};

// Finds a file or folder under `root` by parts (UTF-8) compared without
// regard to the case of a to z, as Windows does.
bool ExistsIgnoringCase(const std::filesystem::path& root, const std::vector<std::string>& parts,
                        std::filesystem::path* found_path) {
  std::filesystem::path at = root;
  for (const std::string& part : parts) {
    std::error_code error;
    std::filesystem::directory_iterator entry(at, error), end;
    bool found = false;
    for (; !error && entry != end; entry.increment(error)) {
      if (SameIgnoringCase(entry->path().filename().u8string(), part)) {
        at = entry->path();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  if (found_path != nullptr) *found_path = at;
  return true;
}

// What the shell would find for `relative` (bytes, as the launcher passes
// them): the first of the names it tries that exists there, the name read in
// the folder's code page. `found` receives its normalised parts, `path` where
// it is.
bool ShellFinds(const Folder& folder, const std::string& relative,
                std::vector<std::string>* found = nullptr, std::filesystem::path* path = nullptr) {
  Text file = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    std::vector<std::string> parts;
    std::string name = Utf8FromCodePage(folder.codepage, StringOf(ShellName(file, i)));
    if (!NormalParts(name, parts) || parts.empty()) return false;
    if (ExistsIgnoringCase(folder.root, parts, path)) {
      if (found != nullptr) *found = parts;
      return true;
    }
  }
  return false;
}

// Keeps a warning; past kMostWarningsOfAKind of its kind, only counts it.
void Warn(CheckReport& report, size_t line, const char* kind, std::string message,
          std::string fix) {
  size_t kept = 0;
  for (const CheckWarning& warning : report.warnings) kept += warning.kind == kind;
  if (kept < kMostWarningsOfAKind) {
    report.warnings.push_back({line, kind, std::move(message), std::move(fix)});
    return;
  }
  for (CheckReport::LeftOut& left_out : report.left_out) {
    if (left_out.kind == kind) {
      ++left_out.count;
      return;
    }
  }
  report.left_out.push_back({kind, line, 1});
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
  bool look_alike = false;       // the last header-like line only looked like [autorun]
  bool mark_hid_header = false;  // a byte-order mark made the first header no header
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

// A file in UTF-16 or UTF-32, whose lines the launcher cannot read at all.
// Returns true for one: nothing about its lines is then worth saying.
bool WarnWideEncoding(const Text& head, CheckReport& report) {
  DetectedEncoding detected = DetectWideEncoding(StringOf(head));
  if (detected.encoding == WideEncoding::kNone) return false;
  bool utf16 = detected.encoding == WideEncoding::kUtf16LittleEndian ||
               detected.encoding == WideEncoding::kUtf16BigEndian;
  Warn(report, 1, utf16 ? "utf-16-file" : "utf-32-file",
       "autorun.inf is saved as " + DescribeEncoding(detected) +
           ": the launcher reads it as bytes in the ANSI code page, and finds no header and no "
           "entry in it",
       "save it as ANSI, or as UTF-8 without a byte-order mark if it holds only ASCII");
  return true;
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
  bool wide = WarnWideEncoding(lines.Head(), report);
  while (lines.Next(line)) {
    if (line.number == report.entry_line) report.entry = StringOf(line.Trimmed());
    if (wide) continue;
    if (WarnByteOrderMark(line, lines.Head(), report)) sections.mark_hid_header = true;
    WarnCtrlZInLine(line, report);
    if (IsEmptyLine(line.shape)) continue;
    LineView view = ViewOf(line);
    bool looked_alike = WarnLookAlikeHeader(view, report);
    TakeHeader(view, looked_alike, sections);
    if (view.header || looked_alike || !view.entry) continue;
    WarnUnseenOpen(view, sections, facts, report);
    WarnSpacedKey(view, sections, report);
    NoteShellExecute(view, sections, facts);
  }
  if (!wide) {
    WarnShellExecuteWithoutOpen(facts, report);
    WarnCtrlZEndsText(lines, report);
  }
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

// What ShellExecuteA receives of a string: the bytes before the first NUL.
std::string AsCString(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

void WarnNulInCommand(const std::string& value, const std::string& file,
                      const std::string& parameters, size_t line, CheckReport& report) {
  if (value.find('\0') == std::string::npos) return;
  Warn(report, line, "nul-in-command",
       "a NUL byte (0x00) in the value ends the text that the shell receives: it is asked "
       "to open " +
           Quoted(file) + (parameters.empty() ? "" : " with " + Quoted(parameters)) +
           ", and nothing after the NUL",
       "remove the NUL byte");
}

// Bytes of 0x80 and above, which spell different letters in different code pages.
void WarnBytesOutsideAscii(const std::string& command, unsigned codepage, size_t line,
                           CheckReport& report) {
  std::string named;
  size_t count = 0;
  bool seen[256] = {};
  for (char c : command) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || seen[byte]) continue;
    seen[byte] = true;
    if (++count > 8) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", named.empty() ? "" : " ", byte);
    named += hex;
  }
  if (count == 0) return;
  if (count > 8) named += " and " + std::to_string(count - 8) + " more";
  Warn(report, line, "bytes-outside-ascii",
       "the command holds bytes outside ASCII (" + named +
           "): the launcher passes them to the shell as they are, in the ANSI code page of "
           "the machine it runs on, so the names they spell differ from one machine to another "
           "(code page " +
           std::to_string(codepage) + " reads them as " + Quoted(command) + ")",
       "name the file and its folders in ASCII letters only");
}

// Quotation marks, or a file name with a space: a longer piece of the value
// names a file that exists.
void WarnSpaceInName(const Folder& folder, const std::string& value, const std::string& command,
                     size_t line, CheckReport& report) {
  if (!command.empty() && command[0] == '"') {
    Warn(report, line, "quoted-name",
         "quotation marks mean nothing here: the command is split at its first space, "
         "quotation marks and all",
         "rename the file without spaces and drop the quotation marks");
    return;
  }
  // No name of a file is longer than this, nor has more spaces.
  constexpr size_t kLongestName = 32767;
  constexpr int kMostSpaces = 64;
  std::string shown = AsCString(value);
  int spaces = 0;
  for (size_t space = shown.find(' ', 1);
       space != std::string::npos && space < kLongestName && spaces < kMostSpaces;
       space = shown.find(' ', space + 1), ++spaces) {
    std::string longer = shown.substr(0, shown.find(' ', space + 1));
    if (longer[0] == '\\') longer.erase(0, 1);
    if (ShellFinds(folder, longer)) {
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

// The file the report would launch is not in the folder.
void WarnMissingFile(size_t line, CheckReport& report) {
  if (report.file_exists) return;
  Warn(report, line, "missing-file",
       Quoted(report.file) + " is not in the folder" +
           (report.codepage == 1252
                ? ""
                : " (its name read in code page " + std::to_string(report.codepage) + ")") +
           ": the shell can start nothing, and shows its own error message",
       "put " + report.file + " in the folder, or write its name in OPEN as it stands there");
}

// Whether the file to open is the launcher: the same file when it is there,
// else the same name as the shell would find it.
bool NamesLauncher(const Folder& folder, const Text& file, const Text& launcher_path,
                   const std::string& relative, const std::string& launcher_name) {
  FileIdentity launcher;
  if (IdentityOfFile(launcher_path, launcher) && OpensProgram(file, launcher)) return true;
  std::vector<std::string> found;
  if (ShellFinds(folder, relative, &found)) {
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

// At most this much of a file is read to tell whether it is a launcher.
constexpr std::uintmax_t kLongestLauncher = 16 << 20;

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kLongestLauncher) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(static_cast<size_t>(size), '\0');
  return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(size)));
}

std::string Utf16Bytes(const char* ascii) {
  std::string bytes;
  for (; *ascii != '\0'; ++ascii) bytes += std::string{*ascii, '\0'};
  return bytes;
}

// True for a program whose version information names it launch: a copy of
// the launcher, renamed or with an author's icon and names.
bool HasLauncherVersion(const std::string& bytes) {
  if (bytes.compare(0, 2, "MZ") != 0) return false;
  // A String of the version information: its key, NUL, padding to four bytes, its value.
  std::string key = Utf16Bytes("InternalName") + std::string(2, '\0');
  std::string value = Utf16Bytes("launch") + std::string(2, '\0');
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    size_t after = at + key.size();
    if (bytes.compare(after, value.size(), value) == 0 ||
        bytes.compare(after + 2, value.size(), value) == 0) {
      return true;
    }
  }
  return false;
}

// A chain: the file to open, found at `target`, is another copy of the launcher.
void WarnOpensAnotherLauncher(const Folder& folder, const std::filesystem::path& target,
                              const std::string& launcher_name, size_t line, CheckReport& report) {
  std::error_code error;
  if (target.empty() || !std::filesystem::is_regular_file(target, error)) return;
  std::string bytes, launcher;
  if (!ReadWholeFile(target, bytes)) return;
  bool copy = ReadWholeFile(folder.root / launcher_name, launcher) && bytes == launcher;
  if (!copy && !HasLauncherVersion(bytes)) return;
  Warn(report, line, "opens-another-launcher",
       Quoted(report.file) +
           " is another copy of the launcher, which reads the autorun.inf of its own folder "
           "in turn: a chain of launchers is rarely meant, and should they open each other, "
           "the launchers' chain guard ends the loop only after " +
           std::to_string(kChainLimit) + " of them",
       "name the program to start, not a launcher");
}

// The launcher's fatal report, in words as well.
void TakeFailure(const Folder& folder, const RuntimeError& failure, CheckReport& report) {
  unsigned codepage = report.codepage;
  report = CheckReport();
  report.codepage = codepage;
  char text[kRuntimeErrorTextSize];
  FormatRuntimeError(failure.number, failure.location, text);
  report.outcome = CheckReport::kFatalReport;
  report.report = text;
  report.report_meaning = ErrorInWords(failure.number) + ", " + LocationInWords(failure.location);
  report.launcher_exit_code = failure.number;
  // Access refused to a file that is no folder: this machine's permissions,
  // on the file or on the folder that holds it.
  std::error_code error;
  report.unreadable_here = failure.location == kLocationOpen &&
                           failure.number == ERROR_ACCESS_DENIED &&
                           !std::filesystem::is_directory(folder.root / "autorun.inf", error);
}

CheckReport CheckFolderUnsorted(const std::string& folder_name, const std::string& launcher_name,
                                unsigned codepage) {
  CheckReport report;
  report.codepage = codepage;
  Folder folder{std::filesystem::path(folder_name), codepage};
  Text app_folder = AppFolderForCheck(folder_name);
  Text settings = app_folder + Text("autorun.inf");
  IniLookup lookup = LookUpIniValue(settings, Text("autorun"), Text("OPEN"), Text());
  RuntimeError failure = lookup.failure;
  if (!failure.Failed()) {
    report.value = StringOf(lookup.value);
    report.entry_line = lookup.line;
    failure = WarnAboutLines(settings, report);
  }
  if (failure.Failed()) {
    TakeFailure(folder, failure, report);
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
  report.file = AsCString(StringOf(BytesAfter(launch.file, app_folder.Length())));
  report.parameters = AsCString(StringOf(launch.parameters));
  report.working_folder = ".";
  size_t line = report.entry_line;
  WarnValueStartsWithSpace(report.value, line, report);
  WarnNulInCommand(report.value, report.file, report.parameters, line, report);
  WarnBytesOutsideAscii(report.file + (report.parameters.empty() ? "" : " " + report.parameters),
                        codepage, line, report);
  WarnSpaceInName(folder, report.value, report.file, line, report);
  WarnTabInCommand(report.file, line, report);
  WarnPathLeavesFolder(report.file, line, report);
  if (NamesLauncher(folder, launch.file, app_folder + TextOf(launcher_name), report.file,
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
  std::filesystem::path target;
  report.file_exists = report.file.empty() || ShellFinds(folder, report.file, nullptr, &target);
  WarnMissingFile(line, report);
  WarnOpensAnotherLauncher(folder, target, launcher_name, line, report);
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

CheckReport CheckFolder(const std::string& folder, const std::string& launcher_name,
                        unsigned codepage) {
  CheckReport report = CheckFolderUnsorted(folder, launcher_name, codepage);
  for (const CheckReport::LeftOut& left_out : report.left_out) {
    report.warnings.push_back({left_out.first_line, "more-warnings",
                               std::to_string(left_out.count) + " more warnings of the kind " +
                                   left_out.kind + ", from this line on, are not shown",
                               "mend the ones shown, and check again"});
  }
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
  return report;
}
