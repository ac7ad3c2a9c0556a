#include "fix_lines.h"

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "launcher_program.h"
#include "plan.h"

MeantCommand MeantOf(const std::string& value) {
  std::string command = Trim(AsCString(value));
  for (char& c : command) c = c == '\t' ? ' ' : c;
  MeantCommand meant;
  size_t end;
  if (!command.empty() && command[0] == '"') {
    end = command.find('"', 1);
    meant.file = command.substr(1, end == std::string::npos ? end : end - 1);
    if (end != std::string::npos) ++end;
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
  return OpenLine(folder, MeantOf(value), line);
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
