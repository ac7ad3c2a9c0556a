// The entry's command, as every warning about it takes it: worked out once.
#pragma once

#include <string>

#include "check_report.h"
#include "fix_lines.h"
#include "folder_names.h"

/// The entry's command, worked out once for every warning about it: the
/// value as OPEN holds it, what the shell receives of it, what the author
/// evidently meant by it, and what the folder holds under the file's name.
struct EntryCommand {
  ReportLine line = 0;
  std::string value;             // as OPEN holds it: its bytes, a NUL among them too
  std::string file, parameters;  // what the shell receives (as C strings), relative to the folder
  MeantCommand meant;            // MeantOf(value, the folder's code page)
  FoundName target;              // what the shell finds for `file`
};

/// The command of the entry on `line`, whose value is `value` and which the
/// shell receives as `file` and `parameters`.
inline EntryCommand CommandOfEntry(CheckedFolder& folder, ReportLine line, const std::string& value,
                                   const std::string& file, const std::string& parameters) {
  return EntryCommand{
      line, value, file, parameters, MeantOf(value, folder.codepage), ShellFinds(folder, file)};
}
