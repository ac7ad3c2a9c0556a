#include "fix_lines.h"

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "launcher_program.h"
#include "plan.h"

namespace {

// The quotation marks authors put around a name, as UTF-8 writes them:
// typographic ones, which a word processor puts in place of ".
const char* const kQuotationMarks[] = {"\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x9E",
                                       "\xE2\x80\x98", "\xE2\x80\x99", "\xC2\xAB",
                                       "\xC2\xBB"};

// The length of the quotation mark that `text` has at `at` (", one of
// kQuotationMarks in UTF-8, or one in the bytes of `codepage`); 0 for none.
size_t QuotationMarkAt(const std::string& text, size_t at, unsigned codepage) {
  if (at >= text.size()) return 0;
  if (text[at] == '"') return 1;
  for (const char* mark : kQuotationMarks) {
    if (text.compare(at, std::string(mark).size(), mark) == 0) return std::string(mark).size();
  }
  // A byte of the code page that spells one (0x93 is U+201C in 1252).
  unsigned char byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80 || codepage == CP_UTF8) return 0;
  std::string spelt = Utf8FromCodePage(codepage, text.substr(at, 1));
  for (const char* mark : kQuotationMarks) {
    if (spelt == mark) return 1;
  }
  return 0;
}

}  // namespace

namespace {

// How many bytes of quotation marks stand in `text` from `at`.
size_t QuotationMarksAt(const std::string& text, size_t at, unsigned codepage) {
  size_t end = at;
  for (size_t length; (length = QuotationMarkAt(text, end, codepage)) != 0;) end += length;
  return end - at;
}

}  // namespace

size_t QuotationMarksBefore(const std::string& command, unsigned codepage) {
  // "" alone is an empty name in quotation marks, not the start of one.
  if (command.compare(0, 2, "\"\"") == 0 && (command.size() == 2 || command[2] == ' ')) return 1;
  return QuotationMarksAt(command, 0, codepage);
}

MeantCommand MeantOf(const std::string& value, unsigned codepage) {
  std::string command = Trim(AsCString(value));
  for (char& c : command) c = c == '\t' ? ' ' : c;
  MeantCommand meant;
  size_t end;
  // A name in quotation marks, of any kind, doubled or not, ends at the
  // first mark after it; the marks that close it go with it.
  size_t open = QuotationMarksBefore(command, codepage);
  if (open != 0) {
    end = open;
    while (end < command.size() && QuotationMarkAt(command, end, codepage) == 0) ++end;
    meant.file = command.substr(open, end - open);
    end += QuotationMarksAt(command, end, codepage);
    if (end >= command.size()) end = std::string::npos;
  } else {
    end = command.find(' ');
    meant.file = command.substr(0, end);
  }
  meant.parameters = end == std::string::npos ? "" : Trim(command.substr(end));
  if (NamesADrive(meant.file)) meant.file.erase(0, 2);
  meant.file.erase(0, meant.file.find_first_not_of("\\/"));
  return meant;
}

namespace {

// The extension of a name (its last dot on), with its letters made capital.
WideName ExtensionOf(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return FoldedName(WideOf(CP_UTF8, dot == std::string::npos ? "" : name.substr(dot)));
}

}  // namespace

std::string LastNameOf(const std::string& relative) {
  return relative.substr(relative.find_last_of("\\/") + 1);
}

bool MayRename(CheckedFolder& folder, const std::string& from, const std::string& to) {
  FoundName found = FindNamed(folder, from);
  if (found.kind != NameKind::kFile) return false;
  std::string name = LastPartOf(found.path);
  return FoldedName(WideOf(CP_UTF8, name)) != FoldedName(WideOf(CP_UTF8, kSettingsFileName)) &&
         ExtensionOf(name) == ExtensionOf(to) && !IsLauncherAt(found.path);
}

FixLine OpenLine(CheckedFolder& folder, const MeantCommand& meant, ReportLine line) {
  FixLine fix;
  if (meant.file.empty()) return fix;
  std::string file = meant.file;
  if (file.find(' ') != std::string::npos) {
    for (char& c : file) c = c == ' ' ? '_' : c;
    // The file as it stands, to be renamed: only when it is there.
    if (ShellFinds(folder, meant.file).kind == NameKind::kNone) return fix;
    fix.rename_from = Utf8FromCodePage(folder.codepage, meant.file);
    fix.rename_to = Utf8FromCodePage(folder.codepage, file);
    if (!MayRename(folder, fix.rename_from, NewNameOf(fix))) return FixLine();
  }
  fix.text = AsciiStrToLower(kOpenKey) + "=" + file +
             (meant.parameters.empty() ? "" : " " + meant.parameters);
  fix.line = line;
  return fix;
}

FixLine OpenLineFor(CheckedFolder& folder, const std::string& value, ReportLine line) {
  return OpenLine(folder, MeantOf(value, folder.codepage), line);
}

FixLine HeaderLine(ReportLine line) {
  FixLine fix;
  fix.text = std::string("[") + kAutorunSection + "]";
  fix.line = line;
  return fix;
}

std::string RenameWords(const FixLine& fix) {
  return "rename " + Quoted(fix.rename_from) + " as " + fix.rename_to + ", and write line " +
         std::to_string(fix.line) + " as";
}
