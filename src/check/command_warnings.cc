#include "command_warnings.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "check_strings.h"
#include "encoding.h"
#include "launcher_program.h"
#include "self_guard.h"
#include "shell_launch.h"

namespace {

void WarnValueStartsWithSpace(const std::string& value, size_t line, CheckReport& report) {
  if (value.empty() || value[0] != ' ') return;
  Warn(report, line, "value-starts-with-space",
       "the value begins with a space, so the file to open is empty and the shell opens "
       "the folder itself",
       "remove the space after \"=\"");
}

void WarnNulInCommand(const std::string& value, size_t line, CheckReport& report) {
  if (value.find('\0') == std::string::npos) return;
  Warn(report, line, "nul-in-command",
       "a NUL byte (0x00) in the value ends the text that the shell receives: it is asked "
       "to open " +
           Quoted(report.file) +
           (report.parameters.empty() ? "" : " with " + Quoted(report.parameters)) +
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
void WarnSpaceInName(CheckedFolder& folder, const std::string& value, size_t line,
                     CheckReport& report) {
  const std::string& command = report.file;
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
    if (ShellFinds(folder, longer).kind != NameKind::kNone) {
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

// The file to open is there, but is no file the shell can open: a FIFO, a
// socket or a device.
void WarnNotAFile(const FoundName& target, size_t line, CheckReport& report) {
  if (target.kind != NameKind::kOther) return;
  Warn(report, line, "not-a-file",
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
void WarnOpensAnotherLauncher(const FoundName& target, size_t line, CheckReport& report) {
  std::string bytes;
  if (!ReadProgramFile(target, bytes) || !IsLauncherFile(bytes)) return;
  Warn(report, line, "opens-another-launcher",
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
  Warn(report, 0, "no-launcher", message, fix);
}

FoundName ShellFinds(CheckedFolder& folder, const std::string& relative) {
  Text file = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    std::vector<std::string> parts;
    std::string name = Utf8FromCodePage(folder.codepage, StringOf(ShellName(file, i)));
    if (!NormalParts(name, parts) || parts.empty()) return FoundName();
    FoundName found = folder.names.Find(parts);
    if (found.kind != NameKind::kNone) return found;
  }
  return FoundName();
}

void WarnAboutCommand(CheckedFolder& folder, const std::string& value, size_t line,
                      CheckReport& report) {
  WarnValueStartsWithSpace(value, line, report);
  WarnNulInCommand(value, line, report);
  WarnBytesOutsideAscii(report.file + (report.parameters.empty() ? "" : " " + report.parameters),
                        folder.codepage, line, report);
  WarnSpaceInName(folder, value, line, report);
  WarnTabInCommand(report.file, line, report);
  WarnPathLeavesFolder(report.file, line, report);
}

void WarnAboutTarget(const FoundName& target, size_t line, CheckReport& report) {
  WarnMissingFile(line, report);
  WarnNotAFile(target, line, report);
  WarnOpensAnotherLauncher(target, line, report);
}
