// A command's bytes outside ASCII, which spell different letters in
// different code pages: told as such, and, where the bytes of another code
// page name a file of the folder, with a fix that renames it in ASCII.
#include "code_page_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "fix_lines.h"
#include "hex.h"
#include "settings_file.h"
#include "utf8.h"

namespace {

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
    size_t length = 0;
    DecodeUtf8At(base, at, length);
    if (length == 0) length = 1;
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

// The bytes outside ASCII in `command`, in the order they stand, as a hex
// editor shows them: whole characters, a lead byte with its trail byte, the
// first 16 named and the rest counted ("0xC3 0xA9 and 4 more"); empty for
// none.
std::string BytesOutsideAsciiNamed(unsigned codepage, const std::string& command) {
  constexpr size_t kBytesShown = 16;
  std::string named;
  size_t count = 0, shown = 0;
  for (size_t at = 0; at < command.size();) {
    size_t length = CharacterLength(codepage, command, at);
    bool outside = false;
    for (size_t i = 0; i < length; ++i) {
      outside |= static_cast<unsigned char>(command[at + i]) >= 0x80;
    }
    if (outside) {
      count += length;
      for (size_t i = 0; i < length && shown + length <= kBytesShown; ++i) {
        named += (named.empty() ? "0x" : " 0x") +
                 HexDigits(static_cast<unsigned char>(command[at + i]), 2);
      }
      if (shown + length <= kBytesShown) shown += length;
    }
    at += length;
  }
  if (count > shown) named += " and " + std::to_string(count - shown) + " more";
  return named;
}

// The fix for the file `meant` (UTF-8, its folders before it): the file
// renamed into ASCII, and OPEN written so on `line`, with `parameters`. None
// where a folder on the way is outside ASCII (the author's to rename), the
// parameters are, or the rename may not be made.
FixLine RenamedIntoAscii(CheckedFolder& folder, const std::string& meant,
                         const std::string& parameters, ReportLine line) {
  FixLine fix;
  std::vector<WideName> parts;
  NormalParts(WideOf(CP_UTF8, meant), parts);
  bool folders_ascii = true;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    for (WCHAR unit : parts[i]) folders_ascii &= unit < 0x80;
  }
  if (!folders_ascii || parts.empty() || !ReadsWhole(folder.codepage, parameters) ||
      !std::all_of(parameters.begin(), parameters.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return fix;
  }
  std::string name = Utf8OfUtf16(parts.back());
  std::string folders;
  for (size_t i = 0; i + 1 < parts.size(); ++i) folders += Utf8OfUtf16(parts[i]) + "\\";
  fix.rename_from = folders + name;
  fix.rename_to = folders + AsciiNameFor(folder, name);
  fix.text = AsciiStrToLower(kOpenKey) + "=" + fix.rename_to +
             (parameters.empty() ? "" : " " + parameters);
  fix.line = line;
  if (!MayRename(folder, fix.rename_from, NewNameOf(fix))) return FixLine();
  return fix;
}

}  // namespace

// Bytes of 0x80 and above, which spell different letters in different code
// pages. Where the machine's code page does not find the file but another
// does (UTF-8, as Notepad saves, or the code page of the machine that wrote
// autorun.inf), that is said, and the fix renames the file into ASCII.
// Returns true when it explains why the file is not found.
bool WarnBytesOutsideAscii(CheckedFolder& folder, const EntryCommand& entry, CheckReport& report) {
  ReportLine line = entry.line;
  // Typographic quotation marks around a name of ASCII: the marks are the
  // trap, and the quoted name's warning tells.
  auto ascii = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (QuotationMarksBefore(entry.file, folder.codepage) != 0 && ascii(entry.meant.file) &&
      ascii(entry.meant.parameters)) {
    return false;
  }
  const FoundName& target = entry.target;
  std::string command = entry.file + (entry.parameters.empty() ? "" : " " + entry.parameters);
  std::string named = BytesOutsideAsciiNamed(folder.codepage, command);
  if (named.empty()) return false;
  std::string reads = MachinesInWords(folder.codepage) + " reads them as " + Named(report, command);
  std::string details = "the bytes outside ASCII: " + named;
  unsigned other = target.kind == NameKind::kNone ? CodePageThatFinds(folder, entry.file) : 0;
  if (other == 0) {
    CheckWarning* warning =
        Warn(report, line, WarningKind::kBytesOutsideAscii,
             "the command holds letters outside ASCII: the launcher passes them to the shell as "
             "bytes, in the ANSI code page of the machine it runs on, so the names they spell "
             "differ from one machine to another (" +
                 reads + ")",
             "name the file and its folders in ASCII letters only");
    if (warning != nullptr)
      warning->details = details + ", read in code page " + std::to_string(folder.codepage);
    return false;
  }
  // The file meant is the one the other code page names.
  std::string meant = Utf8FromCodePage(other, entry.file);
  report.meant_file = meant;
  report.meant_file_exists = true;
  std::string written =
      other == 65001 ? "autorun.inf holds UTF-8 (as Notepad saves it), not this machine's code page"
                     : "the names of autorun.inf are written as " + MachinesInWords(other) +
                           " writes them (" + Quoted(meant) +
                           ", which is in the folder), not as this "
                           "machine does";
  std::string message =
      written + ": the launcher passes them to the shell as the bytes they are, and " + reads;
  details += ", written in code page " + std::to_string(other) + ", read in code page " +
             std::to_string(folder.codepage);
  FixLine fix = RenamedIntoAscii(folder, meant, entry.parameters, line);
  WarnWithFixLine(report, line, WarningKind::kBytesOutsideAscii, message,
                  "rename " + Quoted(fix.rename_from) + " as " + fix.rename_to +
                      ", a name in ASCII that every machine reads alike, and write line " +
                      std::to_string(line) + " as",
                  fix, "name the file and its folders in ASCII letters only, and write OPEN so");
  if (!report.warnings.empty() && report.warnings.back().kind == WarningKind::kBytesOutsideAscii) {
    report.warnings.back().details = details;
  }
  return true;
}
