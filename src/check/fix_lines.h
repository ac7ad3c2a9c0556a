// The lines that launch-check gives as fixes, each to stand in autorun.inf
// exactly as written: the OPEN line the author evidently meant, and the
// words that lead up to a line to write.
#pragma once

#include <string>

#include "ascii.h"
#include "check_report.h"
#include "folder_names.h"

/// What the author evidently meant by a command: the file without its
/// quotation marks (a quoted name ends at its closing mark), without a drive
/// letter or a backslash before it, and the parameters after it.
struct MeantCommand {
  std::string file, parameters;
};

/// True when `file` begins with a drive: a letter of A to Z and ":" (C:,
/// C:\setup.exe); "con:" is a device, "a:b" a stream, neither a drive.
inline bool NamesADrive(const std::string& file) {
  return file.size() >= 2 && file[1] == ':' && IsAsciiLetter(static_cast<unsigned char>(file[0]));
}

/// The command that `value` (as OPEN holds it, bytes of `codepage`)
/// evidently means: a name in quotation marks of any kind (", doubled or
/// not, and typographic ones, in UTF-8 or in the code page's bytes) is the
/// name within them.
MeantCommand MeantOf(const std::string& value, unsigned codepage);

/// How many bytes of quotation marks `command` begins with, of any kind.
size_t QuotationMarksBefore(const std::string& command, unsigned codepage);

/// The last name of a path relative to the folder, as a fix line names it
/// (backslashes or slashes between its names).
std::string LastNameOf(const std::string& relative);

/// The name the file of `fix`'s rename takes: the last name of `rename_to`.
inline std::string NewNameOf(const FixLine& fix) { return LastNameOf(fix.rename_to); }

/// True when a fix may rename the file at `from` (UTF-8, relative to the
/// folder) as `to` (its new last part): a file, never a folder, neither
/// autorun.inf nor a copy of the launcher, and its extension kept.
bool MayRename(CheckedFolder& folder, const std::string& from, const std::string& to);

/// The OPEN line that says `meant`, in place of line `line`: a name with
/// spaces gets them as underscores, the file to be renamed so (only when it
/// is there, and MayRename: else there is no line to write, and the text is
/// empty).
FixLine OpenLine(CheckedFolder& folder, const MeantCommand& meant, ReportLine line);

/// OpenLine for what `value` evidently means.
FixLine OpenLineFor(CheckedFolder& folder, const std::string& value, ReportLine line);

/// The section header the launcher reads, as a line in place of line `line`.
FixLine HeaderLine(ReportLine line);

/// "rename "my setup.exe" as my_setup.exe, and write line 2 as".
std::string RenameWords(const FixLine& fix);
