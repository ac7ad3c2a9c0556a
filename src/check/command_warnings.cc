#include "command_warnings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "ascii.h"
#include "check_strings.h"
#include "code_page_names.h"
#include "encoding.h"
#include "launcher_program.h"
#include "plan.h"

namespace {

// The author's meant file, and whether it is there.
void RecordMeant(CheckedFolder& folder, const std::string& file, CheckReport& report) {
  report.meant_file = Utf8FromCodePage(folder.codepage, file);
  report.meant_file_exists = !file.empty() && ShellFinds(folder, file).kind != NameKind::kNone;
}

void WarnValueStartsWithSpace(CheckedFolder& folder, const EntryCommand& command,
                              CheckReport& report) {
  if (command.value.empty() || command.value[0] != ' ') return;
  RecordMeant(folder, command.meant.file, report);
  WarnWithFixLine(
      report, command.line, WarningKind::kValueStartsWithSpace,
      "the value begins with a space, so the file to open is empty and the shell "
      "opens the folder itself",
      "remove the space after \"=\": write line " + std::to_string(command.line) + " as",
      OpenLine(folder, command.meant, command.line), "remove the space after \"=\"");
}

// More than one space after the file: the parameters the program receives
// begin with a space, which programs pass by as they read them. The file is
// the one before the spaces: nothing is to be renamed.
void NoteSpacesBeforeParameters(const EntryCommand& command, CheckReport& report) {
  const std::string& parameters = command.parameters;
  if (command.file.empty() || parameters.empty() || parameters[0] != ' ') return;
  Warn(report, command.line, WarningKind::kSpacesBeforeParameters,
       "more than one space stands between the file and its parameters: the program receives " +
           Named(report, parameters) +
           ", with a space before them, which programs pass by as they read their parameters",
       "none needed; one space would do as well");
}

void WarnNulInCommand(const EntryCommand& command, CheckReport& report) {
  if (command.value.find('\0') == std::string::npos) return;
  Warn(report, command.line, WarningKind::kNulInCommand,
       "a NUL byte (0x00) in the value ends the text that the shell receives: it is asked "
       "to open " +
           Named(report, command.file) +
           (command.parameters.empty() ? "" : " with " + Named(report, command.parameters)) +
           ", and nothing after the NUL",
       "remove the NUL byte");
}

// A ";" after the command, as Windows' own AutoRun and INI files elsewhere
// take for a comment: the launcher passes it and what follows as parameters.
void WarnCommentInValue(CheckedFolder& folder, const EntryCommand& command, CheckReport& report) {
  ReportLine line = command.line;
  std::string text = AsCString(command.value);
  size_t at = 1;
  for (; at < text.size(); ++at) {
    if (text[at] == ';' && (text[at - 1] == ' ' || text[at - 1] == '\t')) break;
  }
  if (at >= text.size()) return;
  std::string before = Trim(text.substr(0, at)), comment = text.substr(at);
  if (before.empty()) return;
  FixLine fix = OpenLineFor(folder, before, line);
  WarnWithFixLine(report, line, WarningKind::kCommentInValue,
                  "nothing in autorun.inf is a comment to the launcher: it passes " +
                      Named(report, comment) + " to the program as parameters",
                  "end the line before the \";\": write line " + std::to_string(line) + " as", fix,
                  "end the line before the \";\"");
}

// Quotation marks, or a file name with a space: a longer piece of the value
// names a file that exists. Returns true when it explains why the file is
// not found.
bool WarnSpaceInName(CheckedFolder& folder, const EntryCommand& entry, CheckReport& report) {
  ReportLine line = entry.line;
  const std::string& command = entry.file;
  if (!command.empty() && command[0] == '"') {
    const MeantCommand& meant = entry.meant;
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
                        : RenameWords(fix),
                    fix,
                    "drop the quotation marks, and name a file of the folder whose name has no "
                    "spaces");
    return true;
  }
  // No name of a file is longer than this, nor has more spaces.
  constexpr size_t kLongestName = 32767;
  constexpr int kMostSpaces = 64;
  std::string shown = AsCString(entry.value);
  // What the launcher opens: a longer piece that names it too (its name
  // with the spaces that end it, which Windows drops) is no other name.
  const FoundName& opened = entry.target;
  int spaces = 0;
  for (size_t space = shown.find(' ', 1);
       space != std::string::npos && space < kLongestName && spaces < kMostSpaces;
       space = shown.find(' ', space + 1), ++spaces) {
    size_t end = shown.find(' ', space + 1);
    std::string longer = shown.substr(0, end);
    if (longer[0] == '\\') longer.erase(0, 1);
    FoundName found = ShellFinds(folder, longer);
    if (found.kind != NameKind::kNone && opened.kind != NameKind::kNone &&
        found.path == opened.path) {
      continue;
    }
    if (found.kind != NameKind::kNone) {
      RecordMeant(folder, longer, report);
      // The space in a folder on the way: no fix renames a folder.
      size_t last = longer.find_last_of("\\/");
      if (last != std::string::npos && longer.rfind(' ', last) != std::string::npos) {
        size_t start = longer.find_last_of("\\/", longer.rfind(' ', last));
        start = start == std::string::npos ? 0 : start + 1;
        std::string spaced = longer.substr(start, longer.find_first_of("\\/", start) - start);
        Warn(report, line, WarningKind::kNameWithSpace,
             Named(report, longer) + " has a space: the launcher opens " + Named(report, command) +
                 " and passes the rest as parameters",
             "rename the folder " + Named(report, spaced) +
                 " without spaces, and write OPEN so (no fix renames a folder)");
        return true;
      }
      MeantCommand meant{longer, end == std::string::npos ? "" : Trim(shown.substr(end))};
      FixLine fix = OpenLine(folder, meant, line);
      WarnWithFixLine(report, line, WarningKind::kNameWithSpace,
                      Named(report, longer) + " has a space: the launcher opens " +
                          Named(report, command) + " and passes the rest as parameters",
                      RenameWords(fix), fix, "rename the file without spaces");
      return true;
    }
  }
  return false;
}

// Returns true when it explains why the file is not found.
bool WarnTabInCommand(CheckedFolder& folder, const EntryCommand& command, CheckReport& report) {
  ReportLine line = command.line;
  size_t tab = command.file.find('\t');
  if (tab == std::string::npos) return false;
  const MeantCommand& meant = command.meant;
  RecordMeant(folder, meant.file, report);
  std::string there = Named(report, meant.file) +
                      (report.meant_file_exists ? " is there" : " is not in the folder either");
  // A tab first is part of the name; one after it divides nothing.
  if (tab == 0) {
    WarnWithFixLine(report, line, WarningKind::kTabInCommand,
                    "the value begins with a tab, which the launcher takes as part of the file's "
                    "name, not as a blank; " +
                        there,
                    "remove the tab after \"=\": write line " + std::to_string(line) + " as",
                    OpenLine(folder, meant, line), "remove the tab after \"=\"");
    return true;
  }
  WarnWithFixLine(report, line, WarningKind::kTabInCommand,
                  "a tab does not divide the file from its parameters: both are taken as the "
                  "file; " +
                      there,
                  "put a single space between the file and its parameters: write line " +
                      std::to_string(line) + " as",
                  OpenLine(folder, meant, line),
                  "put a single space between the file and its parameters");
  return true;
}

// `file` (a path from a drive's root, its drive letter dropped) with the
// parts of `folder` (the launcher's folder, whole) it begins with taken off:
// the longest run of the folder's last parts that stands at its start. Empty
// when it begins with none.
std::string WithinOwnFolder(const std::string& folder, const std::string& file) {
  auto split = [](const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path + "\\") {
      if (c != '\\' && c != '/') {
        part += c;
      } else if (!part.empty()) {
        parts.push_back(part);
        part.clear();
      }
    }
    return parts;
  };
  std::vector<std::string> own = split(folder), parts = split(file);
  for (size_t taken = std::min(own.size(), parts.size() - (parts.empty() ? 0 : 1)); taken > 0;
       --taken) {
    bool same = true;
    for (size_t i = 0; i < taken; ++i) {
      same &= FoldedName(WideOf(CP_UTF8, own[own.size() - taken + i])) ==
              FoldedName(WideOf(CP_UTF8, parts[i]));
    }
    if (!same) continue;
    std::string within;
    for (size_t i = taken; i < parts.size(); ++i) within += (within.empty() ? "" : "\\") + parts[i];
    return within;
  }
  return "";
}

// The command's file without the quotation mark that may begin it.
std::string Unquoted(const std::string& command) {
  return !command.empty() && command[0] == '"' ? command.substr(1) : command;
}

// True when the command's file climbs above the launcher's folder ("..").
bool ClimbsAboveFolder(const CheckedFolder& folder, const EntryCommand& entry) {
  std::vector<WideName> parts;
  return !NamesADrive(Unquoted(entry.file)) &&
         !NormalParts(WideOf(folder.codepage, entry.file), parts);
}

void WarnPathAboveFolder(ReportLine line, CheckReport& report) {
  Warn(report, line, WarningKind::kPathAboveFolder,
       "the command climbs above the launcher's folder: where the launcher stands at the "
       "root of a drive, \"..\" stays at the root, but from any folder deeper on a disc or "
       "a stick it reaches outside the folder, to whatever that machine holds there (a "
       "program of Windows, even)",
       "put the file in the launcher's folder (or one under it), and name it from there");
}

// Returns true when it explains why the file is not found.
bool WarnPathLeavesFolder(CheckedFolder& folder, const EntryCommand& entry, CheckReport& report) {
  ReportLine line = entry.line;
  const std::string& command = entry.file;
  std::string unquoted = Unquoted(command);
  if (NamesADrive(unquoted)) {
    MeantCommand meant = entry.meant;
    // A path from the drive's root that passes through the launcher's own
    // folder means the file under it: E:\inf-drive\setup.exe, from
    // E:\inf-drive, is setup.exe.
    if (ShellFinds(folder, meant.file).kind == NameKind::kNone) {
      std::string within = WithinOwnFolder(report.folder.path, meant.file);
      if (!within.empty() && ShellFinds(folder, within).kind != NameKind::kNone)
        meant.file = within;
    }
    RecordMeant(folder, meant.file, report);
    if (meant.file.empty()) {
      Warn(report, line, WarningKind::kDriveInPath,
           "the command names a drive and no file on it, and the launcher takes it under its own "
           "folder: the shell opens nothing there",
           "name the file to open, relative to the launcher's folder, without a drive letter");
      return true;
    }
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
  if (ClimbsAboveFolder(folder, entry)) {
    WarnPathAboveFolder(line, report);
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
bool WarnWindowsProgram(CheckedFolder& folder, const EntryCommand& command, CheckReport& report) {
  ReportLine line = command.line;
  // A program of the author's own, found under the name meant, is none of Windows'.
  if (!IsWindowsProgram(command.file) || command.target.kind != NameKind::kNone ||
      report.meant_file_exists) {
    return false;
  }
  // The document the program was to open: the first parameter that is no
  // option, when it is in the folder.
  std::string document;
  const std::string& parameters = command.parameters;
  for (size_t at = 0; at < parameters.size();) {
    size_t end = parameters.find(' ', at);
    std::string word = parameters.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? parameters.size() : end + 1;
    if (word.empty() || word[0] == '/' || word[0] == '-') continue;
    if (ShellFinds(folder, MeantOf(word).file).kind != NameKind::kNone) document = word;
    break;
  }
  std::string message = Named(report, command.file) +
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

}  // namespace

std::string ObviousFileToOpen(CheckedFolder& folder) {
  // The programs that could be meant: no launcher, and nothing else to start;
  // with none, the one document there is.
  std::vector<std::string> candidates;
  for (const char* ending : {".EXE", ".COM", ".BAT", ".CMD", ".MSI"}) {
    for (const FoundName& program : folder.names.EndingWith(ending)) {
      if (program.kind != NameKind::kFile || IsLauncherAt(program.path)) continue;
      candidates.push_back(LastPartOf(program.path));
    }
  }
  if (candidates.empty()) {
    for (const char* ending : {".HTM", ".HTML", ".PDF"}) {
      for (const FoundName& document : folder.names.EndingWith(ending)) {
        if (document.kind == NameKind::kFile) candidates.push_back(LastPartOf(document.path));
      }
    }
  }
  // Only a name in ASCII is written so: it reads the same in every code page.
  if (candidates.size() != 1 ||
      !std::all_of(candidates[0].begin(), candidates[0].end(),
                   [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; })) {
    return "";
  }
  return candidates[0];
}

void WarnEmptyOpen(CheckedFolder& folder, ReportLine line, const std::string& hidden,
                   CheckReport& report) {
  FixLine fix;
  std::string obvious = hidden.empty() ? ObviousFileToOpen(folder) : "";
  if (!hidden.empty()) {
    fix.text = hidden;
    fix.line = line;
  } else if (!obvious.empty()) {
    fix.text = AsciiStrToLower(kOpenKey) + "=" + obvious;
    fix.line = line;
  }
  WarnWithFixLine(report, line, WarningKind::kEmptyOpen,
                  "the OPEN entry is empty, and the launcher launches nothing (the first OPEN "
                  "wins, even an empty one)",
                  "write line " + std::to_string(line) + " as", fix,
                  "write the line as open=, then the file to open as the folder names it (in "
                  "ASCII, without spaces), then its parameters");
}

bool WarnAboutCommand(CheckedFolder& folder, const EntryCommand& command, CheckReport& report) {
  WarnValueStartsWithSpace(folder, command, report);
  NoteSpacesBeforeParameters(command, report);
  WarnNulInCommand(command, report);
  WarnCommentInValue(folder, command, report);
  // One warning a cause: a Windows program is the cause, whatever its path.
  bool explained = WarnBytesOutsideAscii(folder, command, report);
  explained = WarnWindowsProgram(folder, command, report) || explained;
  explained = WarnSpaceInName(folder, command, report) || explained;
  explained = WarnTabInCommand(folder, command, report) || explained;
  if (!explained) return WarnPathLeavesFolder(folder, command, report);
  // A path that climbs out is warned of whatever else it names: from a
  // folder deeper on a disc it reaches the machine's own (cmd.exe, even).
  if (ClimbsAboveFolder(folder, command)) WarnPathAboveFolder(command.line, report);
  return explained;
}
