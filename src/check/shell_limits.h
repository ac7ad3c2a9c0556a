// The limits of what the shell starts: the longest command line, the
// longest program path.
#pragma once

#include <cstddef>

#include "check_report.h"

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
