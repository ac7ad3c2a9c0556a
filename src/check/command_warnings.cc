#include "command_warnings.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "fix_lines.h"
#include "launcher_program.h"
#include "self_guard.h"
#include "shell_launch.h"

namespace {

// The author's meant file, and whether it is there.
void RecordMeant(CheckedFolder& folder, const std::string& file, CheckReport& report) {
  report.meant_file = file;
  report.meant_file_exists = !file.empty() && ShellFinds(folder, file).kind != NameKind::kNone;
}

void WarnValueStartsWithSpace(CheckedFolder& folder, const std::string& value, ReportLine line,
                              CheckReport& report) {
  if (value.empty() || value[0] != ' ') return;
  WarnWithFixLine(report, line, WarningKind::kValueStartsWithSpace,
                  "the value begins with a space, so the file to open is empty and the shell "
                  "opens the folder itself",
                  "remove the space after \"=\": write line " + std::to_string(line) + " as",
                  OpenLine(folder, MeantOf(value), line), "remove the space after \"=\"");
}

void WarnNulInCommand(const std::string& value, ReportLine line, CheckReport& report) {
  if (value.find('\0') == std::string::npos) return;
  Warn(report, line, WarningKind::kNulInCommand,
       "a NUL byte (0x00) in the value ends the text that the shell receives: it is asked "
       "to open " +
           Quoted(report.file) +
           (report.parameters.empty() ? "" : " with " + Quoted(report.parameters)) +
           ", and nothing after the NUL",
       "remove the NUL byte");
}

// Bytes of 0x80 and above, which spell different letters in different code pages.
void WarnBytesOutsideAscii(const std::string& command, unsigned codepage, ReportLine line,
                           CheckReport& report) {
  // The bytes in the order they stand, as a hex editor shows them.
  constexpr size_t kBytesShown = 16;
  std::string named;
  size_t count = 0;
  for (char c : command) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || ++count > kBytesShown) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", named.empty() ? "" : " ", byte);
    named += hex;
  }
  if (count == 0) return;
  if (count > kBytesShown) named += " and " + std::to_string(count - kBytesShown) + " more";
  Warn(report, line, WarningKind::kBytesOutsideAscii,
       "the command holds bytes outside ASCII (" + named +
           "): the launcher passes them to the shell as they are, in the ANSI code page of "
           "the machine it runs on, so the names they spell differ from one machine to another "
           "(code page " +
           std::to_string(codepage) + " reads them as " + Quoted(command) + ")",
       "name the file and its folders in ASCII letters only");
}

// Quotation marks, or a file name with a space: a longer piece of the value
// names a file that exists. Returns true when it explains why the file is
// not found.
bool WarnSpaceInName(CheckedFolder& folder, const std::string& value, ReportLine line,
                     CheckReport& report) {
  const std::string& command = report.file;
  if (!command.empty() && command[0] == '"') {
    MeantCommand meant = MeantOf(value);
    RecordMeant(folder, meant.file, report);
    std::string there = report.meant_file_exists
                            ? Quoted(meant.file) + " is there"
                            : Quoted(meant.file) + " is not in the folder either";
    FixLine fix = OpenLine(folder, meant, line);
    WarnWithFixLine(report, line, WarningKind::kQuotedName,
                    "quotation marks mean nothing here: the command is split at its first "
                    "space, quotation marks and all; " +
                        there,
                    fix.rename_from.empty()
                        ? "drop the quotation marks: write line " + std::to_string(line) + " as"
                        : RenameWords(fix),
                    fix,
                    "drop the quotation marks, and name a file of the folder whose name has no "
                    "spaces");
    return true;
  }
  // No name of a file is longer than this, nor has more spaces.
  constexpr size_t kLongestName = 32767;
  constexpr int kMostSpaces = 64;
  std::string shown = AsCString(value);
  int spaces = 0;
  for (size_t space = shown.find(' ', 1);
       space != std::string::npos && space < kLongestName && spaces < kMostSpaces;
       space = shown.find(' ', space + 1), ++spaces) {
    size_t end = shown.find(' ', space + 1);
    std::string longer = shown.substr(0, end);
    if (longer[0] == '\\') longer.erase(0, 1);
    if (ShellFinds(folder, longer).kind != NameKind::kNone) {
      RecordMeant(folder, longer, report);
      MeantCommand meant{longer, end == std::string::npos ? "" : Trim(shown.substr(end))};
      FixLine fix = OpenLine(folder, meant, line);
      WarnWithFixLine(report, line, WarningKind::kNameWithSpace,
                      Quoted(longer) + " has a space: the launcher opens " + Quoted(command) +
                          " and passes the rest as parameters",
                      RenameWords(fix), fix, "rename the file without spaces");
      return true;
    }
  }
  return false;
}

// Returns true when it explains why the file is not found.
bool WarnTabInCommand(CheckedFolder& folder, const std::string& value, ReportLine line,
                      CheckReport& report) {
  if (report.file.find('\t') == std::string::npos) return false;
  MeantCommand meant = MeantOf(value);
  RecordMeant(folder, meant.file, report);
  WarnWithFixLine(report, line, WarningKind::kTabInCommand,
                  "a tab does not divide the file from its parameters: both are taken as the "
                  "file; " +
                      Quoted(meant.file) +
                      (report.meant_file_exists ? " is there" : " is not in the folder either"),
                  "put a single space between the file and its parameters: write line " +
                      std::to_string(line) + " as",
                  OpenLine(folder, meant, line),
                  "put a single space between the file and its parameters");
  return true;
}

// Returns true when it explains why the file is not found.
bool WarnPathLeavesFolder(CheckedFolder& folder, const std::string& value, ReportLine line,
                          CheckReport& report) {
  const std::string& command = report.file;
  std::vector<std::string> parts;
  if (command.find(':') != std::string::npos) {
    MeantCommand meant = MeantOf(value);
    RecordMeant(folder, meant.file, report);
    WarnWithFixLine(
        report, line, WarningKind::kDriveInPath,
        "the command names a drive, but it is always taken under the launcher's folder" +
            std::string(report.meant_file_exists
                            ? ", where " + Quoted(meant.file) + " is"
                            : "; " + Quoted(meant.file) + " is not in the folder either"),
        "name the file relative to the launcher's folder, without a drive letter: write line " +
            std::to_string(line) + " as",
        OpenLine(folder, meant, line),
        "name the file relative to the launcher's folder, without a drive letter");
    return true;
  }
  if (!NormalParts(command, parts)) {
    Warn(report, line, WarningKind::kPathAboveFolder,
         "the command climbs above the launcher's folder, and the launcher opens only what "
         "is in it",
         "put the file in the launcher's folder (or one under it), and name it from there");
    return true;
  }
  return false;
}

// The programs that come with Windows, which authors name in OPEN as
// Windows' own AutoRun finds them, on PATH: the launcher does not.
bool IsWindowsProgram(const std::string& file) {
  static const char* const kPrograms[] = {
      "NOTEPAD", "WRITE",    "WORDPAD",  "RUNDLL32", "WSCRIPT", "CSCRIPT", "CMD",     "COMMAND",
      "START",   "EXPLORER", "IEXPLORE", "MSHTA",    "MSIEXEC", "CONTROL", "REGEDIT", "HH"};
  std::string name = AsciiStrToUpper(file.substr(file.find_last_of("\\/") + 1));
  for (const char* ending : {".EXE", ".COM"}) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ending) == 0)
      name.resize(name.size() - 4);
  }
  for (const char* program : kPrograms) {
    if (name == program) return true;
  }
  return false;
}

// A program of Windows named, and not in the folder. Returns true when it
// explains why the file is not found.
bool WarnWindowsProgram(CheckedFolder& folder, const FoundName& target, ReportLine line,
                        CheckReport& report) {
  if (!IsWindowsProgram(report.file) || target.kind != NameKind::kNone) {
    return false;
  }
  // The document the program was to open: the first parameter that is no
  // option, when it is in the folder.
  std::string document;
  std::string parameters = report.parameters;
  for (size_t at = 0; at < parameters.size();) {
    size_t end = parameters.find(' ', at);
    std::string word = parameters.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? parameters.size() : end + 1;
    if (word.empty() || word[0] == '/' || word[0] == '-') continue;
    if (ShellFinds(folder, MeantOf(word).file).kind != NameKind::kNone) document = word;
    break;
  }
  std::string message = Quoted(report.file) +
                        " is a program of Windows: the launcher opens files in its own "
                        "folder only, never from Windows' folders or PATH";
  FixLine fix;
  if (!document.empty()) fix = OpenLine(folder, MeantOf(document), line);
  WarnWithFixLine(report, line, WarningKind::kWindowsProgram, message,
                  "name the document alone, and the shell opens it with its program: write "
                  "line " +
                      std::to_string(line) + " as",
                  fix,
                  "put the program to start on the disc and name it in OPEN, or name a "
                  "document there, which the shell opens with its program");
  return true;
}

// The file the report would launch is not in the folder.
void WarnMissingFile(ReportLine line, CheckReport& report) {
  if (report.file_exists) return;
  Warn(report, line, WarningKind::kMissingFile,
       Quoted(report.file) + " is not in the folder" +
           (report.folder.codepage == 1252
                ? ""
                : " (its name read in code page " + std::to_string(report.folder.codepage) + ")") +
           ": the shell can start nothing, and shows its own error message",
       "put " + report.file + " in the folder, or write its name in OPEN as it stands there");
}

// The file to open is there, but is no file the shell can open: a FIFO, a
// socket or a device.
void WarnNotAFile(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kOther) return;
  Warn(report, line, WarningKind::kNotAFile,
       Quoted(report.file) +
           " is no file but a FIFO, a socket or a device: the shell cannot open "
           "it as a program or a document",
       "put the program to start in the folder under this name");
}

// At most this much of a file is read to tell whether it is a launcher.
constexpr std::uintmax_t kLongestLauncher = 16 << 20;

// The bytes of a regular file (as FolderNames found it: nothing here waits
// on a FIFO), when it is no longer than kLongestLauncher.
bool ReadProgramFile(const FoundName& found, std::string& bytes) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(found.path, error);
  if (found.kind != NameKind::kFile || error || size > kLongestLauncher) return false;
  std::ifstream in(found.path, std::ios::binary);
  bytes.assign(static_cast<size_t>(size), '\0');
  return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(size)));
}

// A chain: the file to open, found at `target`, is another copy of the launcher.
void WarnOpensAnotherLauncher(const FoundName& target, ReportLine line, CheckReport& report) {
  std::string bytes;
  if (!ReadProgramFile(target, bytes) || !IsLauncherFile(bytes)) return;
  Warn(report, line, WarningKind::kOpensAnotherLauncher,
       Quoted(report.file) +
           " is another copy of the launcher, which reads the autorun.inf of its own folder "
           "in turn: a chain of launchers is rarely meant, and should they open each other, "
           "the launchers' chain guard ends the loop only after " +
           std::to_string(kChainLimit) + " of them",
       "name the program to start, not a launcher");
}

// At most this many programs of the folder are read to find launchers.
constexpr size_t kMostProgramsRead = 64;

}  // namespace

void WarnAboutLauncher(CheckedFolder& folder, const std::string& launcher_name,
                       CheckReport& report) {
  if (folder.names.Named(launcher_name).kind == NameKind::kFile) return;
  std::vector<std::string> copies;
  for (const FoundName& program : folder.names.EndingWith(".EXE", kMostProgramsRead)) {
    std::string bytes;
    if (ReadProgramFile(program, bytes) && IsLauncherFile(bytes)) {
      copies.push_back(program.path.filename().u8string());
    }
  }
  std::string message = "there is no " + launcher_name + " in the folder";
  std::string fix = "copy " + launcher_name + " into the folder";
  if (copies.empty()) {
    message +=
        ", nor any other copy of the launcher: what is told here is what a launcher "
        "placed there would do";
  } else {
    std::string names;
    for (const std::string& copy : copies) names += (names.empty() ? "" : ", ") + copy;
    message += "; the launcher is there as " + names;
    fix = "check the folder under the launcher's name there: --launcher=" + copies.front();
  }
  Warn(report, 0, WarningKind::kNoLauncher, message, fix);
}

bool WarnAboutCommand(CheckedFolder& folder, const std::string& value, ReportLine line,
                      const FoundName& target, CheckReport& report) {
  WarnValueStartsWithSpace(folder, value, line, report);
  WarnNulInCommand(value, line, report);
  WarnBytesOutsideAscii(report.file + (report.parameters.empty() ? "" : " " + report.parameters),
                        folder.codepage, line, report);
  // One warning a cause: a Windows program is the cause, whatever its path.
  bool explained = WarnWindowsProgram(folder, target, line, report);
  explained = WarnSpaceInName(folder, value, line, report) || explained;
  explained = WarnTabInCommand(folder, value, line, report) || explained;
  if (!explained) explained = WarnPathLeavesFolder(folder, value, line, report);
  return explained;
}

void WarnAboutTarget(const FoundName& target, ReportLine line, bool explained,
                     CheckReport& report) {
  if (!explained) WarnMissingFile(line, report);
  WarnNotAFile(target, line, report);
  WarnOpensAnotherLauncher(target, line, report);
}
