/*
 * Turns a faulty command or section header into the line to write instead. A value is split into
 * file and parameters, then joined again as an OPEN line. The folder is asked only about a file
 * name with spaces, which has to be renamed. An empty text in the result means there is no fix to
 * offer.
 */
#include "fix_lines.h"

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "plan.h"

MeantCommand MeantOf(const std::string& value) {
  std::string command = Trim(AsCString(value));
  for (char& c : command) c = c == '\t' ? ' ' : c;
  MeantCommand meant;
  size_t end;
  if (!command.empty() && command[0] == '"') {
    // The search starts past the opening mark. With no closing mark, the whole rest is the file
    // and there are no parameters.
    end = command.find('"', 1);
    meant.file = command.substr(1, end == std::string::npos ? end : end - 1);
    if (end != std::string::npos) ++end;
  } else {
    end = command.find(' ');
    meant.file = command.substr(0, end);
  }
  meant.parameters = end == std::string::npos ? "" : Trim(command.substr(end));
  // C:\setup.exe loses C: here and its backslash next, leaving setup.exe.
  if (meant.file.size() >= 2 && meant.file[1] == ':') meant.file.erase(0, 2);
  meant.file.erase(0, meant.file.find_first_not_of("\\/"));
  return meant;
}

FixLine OpenLine(CheckedFolder& folder, const MeantCommand& meant, ReportLine line) {
  FixLine fix;
  if (meant.file.empty()) return fix;
  std::string file = meant.file;
  if (file.find(' ') != std::string::npos) {
    for (char& c : file) c = c == ' ' ? '_' : c;
    // The file as it stands, to be renamed: only when it is there.
    if (ShellFinds(folder, meant.file).kind == NameKind::kNone) return fix;
    // Both names become UTF-8, which FindNamed reads, while the line's text keeps the code page's
    // bytes.
    fix.rename_from = Utf8FromCodePage(folder.codepage, meant.file);
    fix.rename_to = Utf8FromCodePage(folder.codepage, file);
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
