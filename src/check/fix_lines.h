// The lines that launch-check gives as fixes, each to stand in autorun.inf
// exactly as written: the OPEN line the author evidently meant, and the
// words that lead up to a line to write.
#pragma once

#include <string>

#include "check.h"
#include "folder_names.h"

/// What the author evidently meant by a command: the file without its
/// quotation marks (a quoted name ends at its closing mark), without a drive
/// letter or a backslash before it, and the parameters after it.
struct MeantCommand {
  std::string file, parameters;
};

/// The command that `value` (as OPEN holds it) evidently means.
MeantCommand MeantOf(const std::string& value);

/// The OPEN line that says `meant`, in place of line `line`: a name with
/// spaces gets them as underscores, the file to be renamed so (only when it
/// is there: else there is no line to write, and the text is empty).
FixLine OpenLine(CheckedFolder& folder, const MeantCommand& meant, ReportLine line);

/// OpenLine for what `value` evidently means.
FixLine OpenLineFor(CheckedFolder& folder, const std::string& value, ReportLine line);

/// The section header the launcher reads, as a line in place of line `line`.
FixLine HeaderLine(ReportLine line);

/// "rename "my setup.exe" as my_setup.exe, and write line 2 as".
std::string RenameWords(const FixLine& fix);
