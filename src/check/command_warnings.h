// launch-check's warnings about the command that OPEN gives: what the shell
// will be asked, against what the author evidently meant.
#pragma once

#include <string>

#include "check.h"
#include "folder_names.h"

/// Warns about the command of the entry on `line`, whose value is `value`,
/// which the shell receives as `report.file` and `report.parameters`: a
/// value that begins with a space, a NUL in it, bytes outside ASCII, a
/// program of Windows, quotation marks or a file name with a space, a tab, a
/// drive letter or a path above the folder. `target` is what the shell finds
/// for that file. Returns true when one of them explains why the file is not
/// found.
bool WarnAboutCommand(CheckedFolder& folder, const std::string& value, ReportLine line,
                      const FoundName& target, CheckReport& report);

/// The longest command line Windows starts (CreateProcess's 32,767 with its
/// NUL), in UTF-16 units.
constexpr size_t kLongestCommandLine = 32766;
/// The longest path of a program the shell starts (MAX_PATH's 260 with its NUL).
constexpr size_t kLongestProgramPath = 259;

/// Warns when what the shell is asked passes its limits, even with the
/// launcher at the root of a drive: the command line it builds (the file's
/// path in quotation marks, a space, the parameters) longer than
/// kLongestCommandLine, or more of the value than was kept (`value_cut`);
/// the file's path longer than kLongestProgramPath.
void WarnAboutShellLimits(bool value_cut, ReportLine line, CheckReport& report);

/// After the launch is known: warns when its file is not in the folder
/// (unless a warning about the command has `explained` why), or is another
/// copy of the launcher (a chain).
void WarnAboutTarget(const FoundName& target, ReportLine line, bool explained, CheckReport& report);

/// Warns when no file in the folder has the launcher's name, `launcher_name`,
/// and names the copies of the launcher that are there under other names.
void WarnAboutLauncher(CheckedFolder& folder, const std::string& launcher_name,
                       CheckReport& report);
