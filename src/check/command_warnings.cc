#include "command_warnings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "fix_lines.h"
#include "launcher_program.h"
#include "plan.h"
#include "self_guard.h"
#include "shell_launch.h"

namespace {

// The author's meant file, and whether it is there.
void RecordMeant(CheckedFolder& folder, const std::string& file, CheckReport& report) {
  report.meant_file = Utf8FromCodePage(folder.codepage, file);
  report.meant_file_exists = !file.empty() && ShellFinds(folder, file).kind != NameKind::kNone;
}

void WarnValueStartsWithSpace(CheckedFolder& folder, const std::string& value, ReportLine line,
                              CheckReport& report) {
  if (value.empty() || value[0] != ' ') return;
  RecordMeant(folder, MeantOf(value).file, report);
  WarnWithFixLine(report, line, WarningKind::kValueStartsWithSpace,
                  "the value begins with a space, so the file to open is empty and the shell "
                  "opens the folder itself",
                  "remove the space after \"=\": write line " + std::to_string(line) + " as",
                  OpenLine(folder, MeantOf(value), line), "remove the space after \"=\"");
}

// More than one space after the file: the parameters the program receives
// begin with a space, which programs pass by as they read them. The file is
// the one before the spaces: nothing is to be renamed.
void NoteSpacesBeforeParameters(ReportLine line, CheckReport& report) {
  const std::string& parameters = report.parameters;
  if (report.file.empty() || parameters.empty() || parameters[0] != ' ') return;
  Warn(report, line, WarningKind::kSpacesBeforeParameters,
       "more than one space stands between the file and its parameters: the program receives " +
           Named(report, parameters) +
           ", with a space before them, which programs pass by as they read their parameters",
       "none needed; one space would do as well");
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

// How many bytes from `at` make one character in `codepage`: two in a
// double-byte code page for a lead byte and its trail byte, up to four in
// UTF-8, else one.
size_t CharacterLength(unsigned codepage, const std::string& bytes, size_t at) {
  for (size_t length = 4; length > 1; --length) {
    if (at + length > bytes.size()) continue;
    WideName wide;
    int count = static_cast<int>(length);
    int units =
        MultiByteToWideChar(codepage, MB_ERR_INVALID_CHARS, bytes.data() + at, count, nullptr, 0);
    if (units == 1) return length;
    if (units == 2) {
      wide.resize(2);
      MultiByteToWideChar(codepage, 0, bytes.data() + at, count, wide.data(), 2);
      if (wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
        return length;
      }
    }
  }
  return 1;
}

// True when `bytes` read in `codepage` hold no byte that is no character of it.
bool ReadsWhole(unsigned codepage, const std::string& bytes) {
  return bytes.empty() || MultiByteToWideChar(codepage, MB_ERR_INVALID_CHARS, bytes.data(),
                                              static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// The code pages that a file's bytes may have been written in, tried for a
// name that the machine's does not find: UTF-8 (as Notepad saves) first.
const unsigned kOtherCodePages[] = {65001, 1252, 1250, 1251, 1253, 1254, 1255, 1256,
                                    1257,  1258, 874,  932,  936,  949,  950};

// The code page, other than the machine's, in which `file` names what the
// folder holds; 0 when none does.
unsigned CodePageThatFinds(CheckedFolder& folder, const std::string& file) {
  for (unsigned codepage : kOtherCodePages) {
    if (codepage == folder.codepage || !ReadsWhole(codepage, file)) continue;
    CheckedFolder other{folder.root, codepage, FolderNames(folder.root), folder.at_root};
    // The listing is the folder's own: asked of it in another code page.
    std::swap(other.names, folder.names);
    FoundName found = ShellFinds(other, file);
    std::swap(other.names, folder.names);
    if (found.kind == NameKind::kFile || found.kind == NameKind::kFolder) return codepage;
  }
  return 0;
}

// An ASCII name for a file that has letters outside ASCII, and none there
// yet: its letters of Latin without their marks, and the rest left out (or
// "start" for a name of no Latin letters), its extension kept.
std::string AsciiNameFor(CheckedFolder& folder, const std::string& name) {
  static const struct {
    const char* letters;
    const char* ascii;
  } kPlain[] = {{"ÀÁÂÃÄÅĀĂĄ", "A"},  {"àáâãäåāăą", "a"},  {"ÇĆĈĊČ", "C"},     {"çćĉċč", "c"},
                {"ĎĐ", "D"},         {"ďđ", "d"},         {"ÈÉÊËĒĔĖĘĚ", "E"}, {"èéêëēĕėęě", "e"},
                {"ĜĞĠĢ", "G"},       {"ĝğġģ", "g"},       {"ÌÍÎÏĨĪĬĮİ", "I"}, {"ìíîïĩīĭįı", "i"},
                {"ĹĻĽĿŁ", "L"},      {"ĺļľŀł", "l"},      {"ÑŃŅŇ", "N"},      {"ñńņň", "n"},
                {"ÒÓÔÕÖØŌŎŐ", "O"},  {"òóôõöøōŏő", "o"},  {"ŔŖŘ", "R"},       {"ŕŗř", "r"},
                {"ŚŜŞŠ", "S"},       {"śŝşš", "s"},       {"ŢŤŦ", "T"},       {"ţťŧ", "t"},
                {"ÙÚÛÜŨŪŬŮŰŲ", "U"}, {"ùúûüũūŭůűų", "u"}, {"ÝŸ", "Y"},        {"ýÿ", "y"},
                {"ŹŻŽ", "Z"},        {"źżž", "z"},        {"ß", "ss"},        {"Æ", "AE"},
                {"æ", "ae"},         {"Œ", "OE"},         {"œ", "oe"}};
  size_t dot = name.find_last_of('.');
  std::string base = name.substr(0, dot),
              extension = dot == std::string::npos ? "" : name.substr(dot);
  std::string plain;
  for (size_t at = 0; at < base.size();) {
    unsigned char first = static_cast<unsigned char>(base[at]);
    size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    std::string letter = base.substr(at, length);
    at += length;
    if (length == 1) {
      if (std::isalnum(first) || first == '-' || first == '_') plain += letter;
      continue;
    }
    for (const auto& row : kPlain) {
      if (std::string(row.letters).find(letter) != std::string::npos) plain += row.ascii;
    }
  }
  bool ascii_extension = std::all_of(extension.begin(), extension.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii_extension) extension = ".exe";
  if (plain.empty()) plain = "start";
  std::string chosen = plain + extension;
  for (int more = 2; FindNamed(folder, chosen).kind != NameKind::kNone; ++more) {
    chosen = plain + std::to_string(more) + extension;
  }
  return chosen;
}

// Bytes of 0x80 and above, which spell different letters in different code
// pages. Where the machine's code page does not find the file but another
// does (UTF-8, as Notepad saves, or the code page of the machine that wrote
// autorun.inf), that is said, and the fix renames the file into ASCII.
// Returns true when it explains why the file is not found.
bool WarnBytesOutsideAscii(CheckedFolder& folder, const FoundName& target, ReportLine line,
                           CheckReport& report) {
  std::string command = report.file + (report.parameters.empty() ? "" : " " + report.parameters);
  // The bytes in the order they stand, as a hex editor shows them: whole
  // characters, a lead byte with its trail byte.
  constexpr size_t kBytesShown = 16;
  std::string named;
  size_t count = 0, shown = 0;
  for (size_t at = 0; at < command.size();) {
    size_t length = CharacterLength(folder.codepage, command, at);
    bool outside = false;
    for (size_t i = 0; i < length; ++i)
      outside |= static_cast<unsigned char>(command[at + i]) >= 0x80;
    if (outside) {
      count += length;
      for (size_t i = 0; i < length && shown + length <= kBytesShown; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02X", named.empty() ? "" : " ",
                      static_cast<unsigned char>(command[at + i]));
        named += hex;
      }
      if (shown + length <= kBytesShown) shown += length;
    }
    at += length;
  }
  if (count == 0) return false;
  if (count > shown) named += " and " + std::to_string(count - shown) + " more";
  std::string reads =
      "code page " + std::to_string(folder.codepage) + " reads them as " + Named(report, command);
  unsigned other = target.kind == NameKind::kNone ? CodePageThatFinds(folder, report.file) : 0;
  if (other == 0) {
    Warn(report, line, WarningKind::kBytesOutsideAscii,
         "the command holds bytes outside ASCII (" + named +
             "): the launcher passes them to the shell as they are, in the ANSI code page of "
             "the machine it runs on, so the names they spell differ from one machine to "
             "another (" +
             reads + ")",
         "name the file and its folders in ASCII letters only");
    return false;
  }
  // The file meant is the one the other code page names.
  std::string meant = Utf8FromCodePage(other, report.file);
  report.meant_file = meant;
  report.meant_file_exists = true;
  std::string written =
      other == 65001
          ? "autorun.inf holds UTF-8 (as Notepad saves it), not this machine's code page"
          : "the names of autorun.inf are bytes of code page " + std::to_string(other) + " (" +
                Quoted(meant) + ", which is in the folder), not of this machine's";
  std::string message = written + ": the launcher passes the bytes (" + named +
                        ") to the shell as they are, and " + reads;
  // The file, renamed into ASCII; a folder outside ASCII is the author's to rename.
  FixLine fix;
  std::vector<WideName> parts;
  NormalParts(WideOf(CP_UTF8, meant), parts);
  bool folders_ascii = true;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    for (WCHAR unit : parts[i]) folders_ascii &= unit < 0x80;
  }
  std::string parameters = AsCString(report.parameters);
  if (folders_ascii && !parts.empty() && ReadsWhole(folder.codepage, parameters) &&
      std::all_of(parameters.begin(), parameters.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string name = TextOfWide(parts.back());
    std::string folders;
    for (size_t i = 0; i + 1 < parts.size(); ++i) folders += TextOfWide(parts[i]) + "\\";
    fix.rename_from = folders + name;
    fix.rename_to = folders + AsciiNameFor(folder, name);
    fix.text = AsciiStrToLower(kOpenKey) + "=" + fix.rename_to +
               (parameters.empty() ? "" : " " + parameters);
    fix.line = line;
    if (!MayRename(folder, fix.rename_from, NewNameOf(fix))) fix = FixLine();
  }
  WarnWithFixLine(report, line, WarningKind::kBytesOutsideAscii, message,
                  "rename " + Quoted(fix.rename_from) + " as " + fix.rename_to +
                      ", a name in ASCII that every machine reads alike, and write line " +
                      std::to_string(line) + " as",
                  fix, "name the file and its folders in ASCII letters only, and write OPEN so");
  return true;
}

// A ";" after the command, as Windows' own AutoRun and INI files elsewhere
// take for a comment: the launcher passes it and what follows as parameters.
void WarnCommentInValue(CheckedFolder& folder, const std::string& value, ReportLine line,
                        CheckReport& report) {
  std::string command = AsCString(value);
  size_t at = 1;
  for (; at < command.size(); ++at) {
    if (command[at] == ';' && (command[at - 1] == ' ' || command[at - 1] == '\t')) break;
  }
  if (at >= command.size()) return;
  std::string before = Trim(command.substr(0, at)), comment = command.substr(at);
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
  // What the launcher opens: a longer piece that names it too (its name
  // with the spaces that end it, which Windows drops) is no other name.
  FoundName opened = ShellFinds(folder, command);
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
bool WarnTabInCommand(CheckedFolder& folder, const std::string& value, ReportLine line,
                      CheckReport& report) {
  size_t tab = report.file.find('\t');
  if (tab == std::string::npos) return false;
  MeantCommand meant = MeantOf(value);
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

// Returns true when it explains why the file is not found.
bool WarnPathLeavesFolder(CheckedFolder& folder, const std::string& value, ReportLine line,
                          CheckReport& report) {
  const std::string& command = report.file;
  std::vector<WideName> parts;
  if (command.find(':') != std::string::npos) {
    MeantCommand meant = MeantOf(value);
    // A path from the drive's root that passes through the launcher's own
    // folder means the file under it: E:\inf-drive\setup.exe, from
    // E:\inf-drive, is setup.exe.
    if (ShellFinds(folder, meant.file).kind == NameKind::kNone) {
      std::string within = WithinOwnFolder(report.folder.path, meant.file);
      if (!within.empty() && ShellFinds(folder, within).kind != NameKind::kNone)
        meant.file = within;
    }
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
       // Never a name that the code page garbled: one outside ASCII is the
       // author's to name anew.
       std::all_of(report.file.begin(), report.file.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 0x80; })
           ? "put " + Decoded(report, report.file) +
                 " in the folder, or write its name in OPEN as it stands there"
           : std::string("give the file a name in ASCII letters, put it in the folder, and write "
                         "that name in OPEN"));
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

namespace {

// Every copy of the launcher in the folder, as the listing spells it, in
// order of the names.
std::vector<std::string> LauncherCopies(CheckedFolder& folder) {
  std::vector<std::string> copies;
  for (const FoundName& program : folder.names.EndingWith(".EXE")) {
    if (program.kind == NameKind::kFile && IsLauncherAt(program.path)) {
      copies.push_back(LastPartOf(program.path));
    }
  }
  return copies;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string listed;
  for (size_t i = 0; i < names.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return listed;
}

}  // namespace

std::string JudgeTheLauncher(CheckedFolder& folder, const std::string& launcher_name, bool given,
                             CheckReport& report) {
  std::vector<std::string> copies = LauncherCopies(folder);
  std::string judged = launcher_name;
  bool there = folder.names.Named(launcher_name).kind == NameKind::kFile;
  if (!there && !given && copies.size() == 1) {
    judged = copies.front();
    report.folder.found_alone = true;
    there = true;
  }
  report.folder.launcher = judged;
  if (!there) {
    std::string message = "there is no " + launcher_name + " in the folder";
    std::string fix = "copy " + launcher_name + " into the folder";
    if (copies.empty()) {
      message +=
          ", nor any other copy of the launcher: what is told here is what a launcher "
          "placed there would do";
    } else {
      message += "; the launcher is there as " + Listed(copies);
      fix = copies.size() == 1
                ? "check the folder under the launcher's name there: --launcher=" + copies.front()
                : "keep one launcher, and check the folder under its name: --launcher=" +
                      copies.front();
    }
    Warn(report, 0, WarningKind::kNoLauncher, message, fix);
  } else if (copies.size() > 1) {
    Warn(report, 0, WarningKind::kSeveralLaunchers,
         "the folder holds " + std::to_string(copies.size()) + " launchers, " + Listed(copies) +
             ": each reads this autorun.inf, and a person does not know which to start",
         "keep one launcher, " + judged + ", and remove the others");
  }
  return judged;
}

void WarnEmptyOpen(CheckedFolder& folder, ReportLine line, const std::string& hidden,
                   CheckReport& report) {
  // The programs that could be meant: no launcher, and nothing else to start.
  std::vector<std::string> candidates;
  for (const char* ending : {".EXE", ".COM", ".BAT", ".CMD", ".MSI"}) {
    for (const FoundName& program : folder.names.EndingWith(ending)) {
      if (program.kind != NameKind::kFile || IsLauncherAt(program.path)) continue;
      candidates.push_back(LastPartOf(program.path));
    }
  }
  FixLine fix;
  if (!hidden.empty()) {
    fix.text = hidden;
    fix.line = line;
  } else if (candidates.size() == 1 &&
             std::all_of(candidates[0].begin(), candidates[0].end(),
                         [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; })) {
    // Only a name in ASCII is written so: it reads the same in every code page.
    fix.text = AsciiStrToLower(kOpenKey) + "=" + candidates[0];
    fix.line = line;
  }
  WarnWithFixLine(report, line, WarningKind::kEmptyOpen,
                  "the OPEN entry is empty, and the launcher launches nothing (the first OPEN "
                  "wins, even an empty one)",
                  "write line " + std::to_string(line) + " as", fix,
                  "write the line as open=, then the file to open as the folder names it (in "
                  "ASCII, without spaces), then its parameters");
}

bool WarnAboutCommand(CheckedFolder& folder, const std::string& value, ReportLine line,
                      const FoundName& target, CheckReport& report) {
  WarnValueStartsWithSpace(folder, value, line, report);
  NoteSpacesBeforeParameters(line, report);
  WarnNulInCommand(value, line, report);
  WarnCommentInValue(folder, value, line, report);
  // One warning a cause: a Windows program is the cause, whatever its path.
  bool explained = WarnBytesOutsideAscii(folder, target, line, report);
  explained = WarnWindowsProgram(folder, target, line, report) || explained;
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
