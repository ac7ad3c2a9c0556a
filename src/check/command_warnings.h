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

/// The launcher to judge in the folder: `launcher_name` when a file of that
/// name is there, or when it was `given`; else the one copy of the launcher
/// the folder holds, when it holds one (told in `report.folder`). Warns when
/// no file of the name judged is there, naming the copies there are, and
/// when the folder holds more than one launcher.
std::string JudgeTheLauncher(CheckedFolder& folder, const std::string& launcher_name, bool given,
                             CheckReport& report);

/// Warns of the empty OPEN on `line`, with the line to write: the first OPEN
/// line after it (`hidden`, its text), or, when there is none, the one
/// program to start that the folder holds, when it holds no other.
void WarnEmptyOpen(CheckedFolder& folder, ReportLine line, const std::string& hidden,
                   CheckReport& report);
