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

bool IsWindowsProgram(const std::string& file);
MeantCommand DocumentOf(CheckedFolder& folder, const EntryCommand& command);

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

// Quotation marks around a name, which the launcher passes on as they are:
// what the name in them opens, or, for a whole command in them (a program
// of Windows and what it opens), the document.
void WarnQuotedName(CheckedFolder& folder, const EntryCommand& entry, CheckReport& report) {
  ReportLine line = entry.line;
  const MeantCommand& meant = entry.meant;
  RecordMeant(folder, meant.file, report);
  std::string there = report.meant_file_exists
                          ? Named(report, meant.file) + " is there"
                          : Named(report, meant.file) + " is not in the folder either";
  FixLine fix = OpenLine(folder, meant, line);
  std::string drop = "drop the quotation marks: ";
  // A whole command in the marks: a program of Windows, and what it opens.
  size_t space = meant.file.find(' ');
  if (!report.meant_file_exists && space != std::string::npos &&
      IsWindowsProgram(meant.file.substr(0, space))) {
    EntryCommand inner = entry;
    inner.file = meant.file.substr(0, space);
    inner.parameters = Trim(meant.file.substr(space + 1)) +
                       (meant.parameters.empty() ? "" : " " + meant.parameters);
    inner.target = ShellFinds(folder, inner.file);
    MeantCommand document = DocumentOf(folder, inner);
    if (inner.target.kind == NameKind::kNone && !document.file.empty()) {
      RecordMeant(folder, document.file, report);
      fix = OpenLine(folder, document, line);
      drop =
          "drop the quotation marks and the program, and name the document alone, which "
          "the shell opens with its program: ";
      there = Named(report, inner.file) + " is a program of Windows, and " +
              Named(report, document.file) + ", which it opens, is there";
    }
  }
  WarnWithFixLine(report, line, WarningKind::kQuotedName,
                  "quotation marks mean nothing here: the command is split at its first "
                  "space, quotation marks and all; " +
                      there,
                  fix.rename_from.empty() ? drop + "write line " + std::to_string(line) + " as"
                                          : RenameWords(fix),
                  fix,
                  "drop the quotation marks, and name a file of the folder whose name has no "
                  "spaces");
}

// A file name with a space: a longer piece of the value names a file that
// exists. Returns true when it explains why the file is not found.
bool WarnSpacedName(CheckedFolder& folder, const EntryCommand& entry, CheckReport& report) {
  ReportLine line = entry.line;
  const std::string& command = entry.file;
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

// Quotation marks, or a file name with a space. Returns true when it
// explains why the file is not found.
bool WarnSpaceInName(CheckedFolder& folder, const EntryCommand& entry, CheckReport& report) {
  if (QuotationMarksBefore(entry.file, folder.codepage) != 0) {
    WarnQuotedName(folder, entry, report);
    return true;
  }
  return WarnSpacedName(folder, entry, report);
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

// The command's file without the quotation marks that may begin it.
std::string Unquoted(const CheckedFolder& folder, const std::string& command) {
  return command.substr(QuotationMarksBefore(command, folder.codepage));
}

// True when the command's file climbs above the launcher's folder ("..").
bool ClimbsAboveFolder(const CheckedFolder& folder, const EntryCommand& entry) {
  std::vector<WideName> parts;
  return !NamesADrive(Unquoted(folder, entry.file)) &&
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
  std::string unquoted = Unquoted(folder, command);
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
const char* const kWindowsPrograms[] = {"NOTEPAD",  "WRITE",      "WORDPAD", "RUNDLL32", "WSCRIPT",
                                        "CSCRIPT",  "CMD",        "COMMAND", "START",    "EXPLORER",
                                        "IEXPLORE", "MSHTA",      "MSIEXEC", "CONTROL",  "REGEDIT",
                                        "HH",       "POWERSHELL", "PWSH"};

// The name of the program `file` names, in capitals, without its folders and
// its .exe or .com.
std::string ProgramNameOf(const std::string& file) {
  std::string name = AsciiStrToUpper(file.substr(file.find_last_of("\\/") + 1));
  for (const char* ending : {".EXE", ".COM"}) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ending) == 0)
      name.resize(name.size() - 4);
  }
  return name;
}

bool IsWindowsProgram(const std::string& file) {
  std::string name = ProgramNameOf(file);
  for (const char* program : kWindowsPrograms) {
    if (name == program) return true;
  }
  return false;
}

// The words of a program's parameters, as it reads them: a word in
// quotation marks of any kind is one, its marks and all.
std::vector<std::string> ParameterWords(const std::string& parameters, unsigned codepage) {
  std::vector<std::string> words;
  for (size_t at = 0; at < parameters.size();) {
    if (parameters[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = parameters.find(' ', at);
    if (QuotationMarksBefore(parameters.substr(at), codepage) != 0) {
      std::string rest = parameters.substr(at);
      MeantCommand quoted = MeantOf(rest, codepage);
      end = rest.size() - quoted.parameters.size();
      while (end > 0 && rest[end - 1] == ' ') --end;
      end = at + end;
    }
    if (end == std::string::npos) end = parameters.size();
    words.push_back(parameters.substr(at, end - at));
    at = end;
  }
  return words;
}

// The extensions whose program, as Windows opens them, is given the
// parameters after the file: scripts, and programs themselves.
bool PassesParametersOn(const std::string& file) {
  std::string name = AsciiStrToUpper(file);
  for (const char* ending :
       {".JS", ".JSE", ".VBS", ".VBE", ".WSF", ".WSH", ".HTA", ".BAT", ".CMD", ".EXE", ".COM"}) {
    std::string tail = ending;
    if (name.size() > tail.size() &&
        name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
      return true;
  }
  return false;
}

// What a program of Windows was to open, when it is in the folder, as the
// shell would open it alone: the document, and the parameters the
// document's own program is given; empty when it is none of the folder's,
// or the program does more than open it.
MeantCommand DocumentOf(CheckedFolder& folder, const EntryCommand& command) {
  std::string program = ProgramNameOf(command.file);
  // A script of PowerShell the shell opens in Notepad: no document of it.
  if (program == "POWERSHELL" || program == "PWSH") return {};
  std::vector<std::string> words = ParameterWords(command.parameters, folder.codepage);
  size_t at = 0;
  if (program == "RUNDLL32") {
    // A DLL's entry first: only those that open a document, then the document.
    static const char* const kOpening[] = {"URL.DLL,FILEPROTOCOLHANDLER", "URL.DLL,OPENURL",
                                           "SHELL32.DLL,SHELLEXEC_RUNDLL", "SHDOCVW.DLL,OPENURL"};
    std::string entry = words.empty() ? "" : AsciiStrToUpper(words[0]);
    bool opening = false;
    for (const char* each : kOpening) opening = opening || entry == each;
    if (!opening) return {};
    at = 1;
  }
  // START's first words in quotation marks are its window's title.
  if (program == "START" && words.size() > 1 && QuotationMarksBefore(words[0], folder.codepage)) {
    at = 1;
  }
  for (; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word[0] == '/' || word[0] == '-') continue;  // the program's own options
    MeantCommand meant = MeantOf(word, folder.codepage);
    NameKind kind = ShellFinds(folder, meant.file).kind;
    // The folder itself ("\\", ".") opened by Explorer: OPEN names it so.
    if (meant.file.empty() || meant.file == "." || meant.file == ".\\") {
      if (program != "EXPLORER") return {};
      meant.file = "\\";
      return meant;
    }
    if (kind == NameKind::kNone) return {};
    if (PassesParametersOn(meant.file)) {
      for (size_t rest = at + 1; rest < words.size(); ++rest) {
        // A script host's own options (//B, //nologo) are not the script's.
        if (words[rest].compare(0, 2, "//") == 0) continue;
        meant.parameters += (meant.parameters.empty() ? "" : " ") + words[rest];
      }
    }
    return meant;
  }
  return {};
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
  std::string message = Named(report, command.file) +
                        " is a program of Windows: the launcher names files from its own "
                        "folder, and does not look for them on PATH or in Windows' folders as "
                        "Windows' own AutoRun does";
  MeantCommand document = DocumentOf(folder, command);
  FixLine fix;
  if (!document.file.empty()) fix = OpenLine(folder, document, line);
  WarnWithFixLine(report, line, WarningKind::kWindowsProgram, message,
                  "name the document alone, and the shell opens it with its program: " +
                      (fix.rename_from.empty() ? "write line " + std::to_string(line) + " as"
                                               : RenameWords(fix)),
                  fix,
                  "put the program to start on the disc and name it in OPEN, or name a "
                  "document there, which the shell opens with its program");
  return true;
}

}  // namespace

std::vector<std::string> FilesToStart(CheckedFolder& folder) {
  // The programs that could be meant: no launcher, and nothing else to start;
  // with none, the documents there are.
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
  std::vector<std::string> written;
  for (const std::string& candidate : candidates) {
    if (std::all_of(candidate.begin(), candidate.end(),
                    [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; })) {
      written.push_back(candidate);
    }
  }
  return candidates.size() == written.size() ? written : std::vector<std::string>();
}

std::string ObviousFileToOpen(CheckedFolder& folder) {
  std::vector<std::string> candidates = FilesToStart(folder);
  return candidates.size() == 1 ? candidates.front() : "";
}

void WarnEmptyOpen(CheckedFolder& folder, ReportLine line, const std::string& hidden,
                   const std::string& verb_command, CheckReport& report) {
  FixLine fix;
  std::string obvious = hidden.empty() && verb_command.empty() ? ObviousFileToOpen(folder) : "";
  if (!hidden.empty()) {
    fix.text = hidden;
    fix.line = line;
  } else if (!verb_command.empty()) {
    // The drive menu's default verb says what the disc starts.
    fix = OpenLineFor(folder, verb_command, line);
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
