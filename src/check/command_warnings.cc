#include "command_warnings.h"

#include <cstdio>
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
           Named(report, report.file) +
           (report.parameters.empty() ? "" : " with " + Named(report, report.parameters)) +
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
           std::to_string(codepage) + " reads them as " + Named(report, command) + ")",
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
                            ? Named(report, meant.file) + " is there"
                            : Named(report, meant.file) + " is not in the folder either";
    FixLine fix = OpenLine(folder, meant, line);
    WarnWithFixLine(report, line, WarningKind::kQuotedName,
                    "quotation marks mean nothing here: the command is split at its first "
                    "space, quotation marks and all; " +
                        there,
                    fix.rename_from.empty()
                        ? "drop the quotation marks: write line " + std::to_string(line) + " as"
                        : RenameWords(report, fix),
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
                      Named(report, longer) + " has a space: the launcher opens " +
                          Named(report, command) + " and passes the rest as parameters",
                      RenameWords(report, fix), fix, "rename the file without spaces");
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
                      Named(report, meant.file) +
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
  std::vector<WideName> parts;
  if (command.find(':') != std::string::npos) {
    MeantCommand meant = MeantOf(value);
    RecordMeant(folder, meant.file, report);
    WarnWithFixLine(
        report, line, WarningKind::kDriveInPath,
        "the command names a drive, but it is always taken under the launcher's folder" +
            std::string(report.meant_file_exists
                            ? ", where " + Named(report, meant.file) + " is"
                            : "; " + Named(report, meant.file) + " is not in the folder either"),
        "name the file relative to the launcher's folder, without a drive letter: write line " +
            std::to_string(line) + " as",
        OpenLine(folder, meant, line),
        "name the file relative to the launcher's folder, without a drive letter");
    return true;
  }
  if (!NormalParts(WideOf(folder.codepage, command), parts)) {
    Warn(report, line, WarningKind::kPathAboveFolder,
         "the command climbs above the launcher's folder: where the launcher stands at the "
         "root of a drive, \"..\" stays at the root, but from any folder deeper on a disc or "
         "a stick it reaches outside the folder, to whatever that machine holds there (a "
         "program of Windows, even)",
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
  std::string message = Named(report, report.file) +
                        " is a program of Windows: the launcher names files from its own "
                        "folder, and does not look for them on PATH or in Windows' folders as "
                        "Windows' own AutoRun does";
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
       Named(report, report.file) + " is not in the folder" +
           (report.folder.codepage == 1252
                ? ""
                : " (its name read in code page " + std::to_string(report.folder.codepage) + ")") +
           ": the shell can start nothing, and shows its own error message",
       "put " + Decoded(report, report.file) +
           " in the folder, or write its name in OPEN as it stands there");
}

// The file to open is there, but is no file the shell can open: a FIFO, a
// socket or a device.
void WarnNotAFile(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kOther) return;
  Warn(report, line, WarningKind::kNotAFile,
       Named(report, report.file) +
           " is no file but a FIFO, a socket or a device: the shell cannot open "
           "it as a program or a document",
       "put the program to start in the folder under this name");
}

// The name is a device of DOS, which Windows opens whatever the folder
// holds: the shell can start nothing there.
void WarnDeviceName(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kDevice) return;
  std::vector<WideName> parts;
  std::string device;
  NormalParts(WideOf(report.folder.codepage, report.file), parts);
  IsDosDeviceName(parts.empty() ? WideName() : parts.back(), device);
  Warn(report, line, WarningKind::kDeviceName,
       Named(report, report.file) + " names " + device +
           ", a device of DOS, whatever its extension: Windows opens the device, not a file, "
           "and the shell starts nothing",
       "rename the file, so that its name before the first dot is none of CON, PRN, AUX, NUL, "
       "COM1 to COM9 and LPT1 to LPT9, and write that name in OPEN");
}

// A chain: the file to open, found at `target`, is another copy of the launcher.
void WarnOpensAnotherLauncher(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kFile || !IsLauncherAt(target.path)) return;
  Warn(report, line, WarningKind::kOpensAnotherLauncher,
       Named(report, report.file) +
           " is another copy of the launcher, which reads the autorun.inf of its own folder "
           "in turn: a chain of launchers is rarely meant, and should they open each other, "
           "the launchers' chain guard ends the loop only after " +
           std::to_string(kChainLimit) + " of them",
       "name the program to start, not a launcher");
}

}  // namespace

void WarnAboutLauncher(CheckedFolder& folder, const std::string& launcher_name,
                       CheckReport& report) {
  if (folder.names.Named(launcher_name).kind == NameKind::kFile) return;
  // Every copy, however many programs stand before it.
  std::vector<std::string> copies;
  for (const FoundName& program : folder.names.EndingWith(".EXE")) {
    if (program.kind == NameKind::kFile && IsLauncherAt(program.path)) {
      copies.push_back(PathText(program.path.filename()));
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

void WarnAboutShellLimits(bool value_cut, ReportLine line, CheckReport& report) {
  // "X:\\", the shortest folder a launcher has.
  constexpr size_t kRoot = 3;
  size_t path = kRoot + WideOf(report.folder.codepage, report.file).size();
  size_t parameters = WideOf(report.folder.codepage, report.parameters).size();
  size_t command = 2 + path + (report.parameters.empty() ? 0 : 1 + parameters);
  if (value_cut || command > kLongestCommandLine) {
    Warn(report, line, WarningKind::kCommandTooLong,
         "the command line the shell builds of it, the file's path in quotation marks and its "
         "parameters, is " +
             (value_cut ? std::string("far more") : std::to_string(command)) +
             " characters even with the launcher at the root of a drive: longer than the " +
             std::to_string(kLongestCommandLine) +
             " of the longest command Windows starts, so the program does not start, or "
             "receives its parameters cut short" +
             (value_cut ? " (only the start of the value is shown here)" : ""),
         "shorten the value");
  }
  if (!report.file.empty() && path > kLongestProgramPath) {
    Warn(report, line, WarningKind::kPathTooLong,
         "the file's path is " + std::to_string(path) +
             " characters even with the launcher at the root of a drive, and the shell starts "
             "nothing whose path is " +
             std::to_string(kLongestProgramPath + 1) +
             " characters or more (the launcher's manifest declares long paths, but the "
             "shell does not take them)",
         "move the file nearer the launcher's folder, or give it and its folders shorter names");
  }
}

void WarnAboutTarget(const FoundName& target, ReportLine line, bool explained,
                     CheckReport& report) {
  if (!explained && target.kind != NameKind::kDevice) WarnMissingFile(line, report);
  WarnDeviceName(target, line, report);
  WarnNotAFile(target, line, report);
  WarnOpensAnotherLauncher(target, line, report);
}
