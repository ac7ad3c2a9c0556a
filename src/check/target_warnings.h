// What is told once the launch is known, of the file the shell is asked to
// open.
#pragma once

#include "check_report.h"
#include "folder_names.h"

/// Warns when the file to open (`target`, what the folder holds under its
/// name) is not in the folder (unless a warning about the command has
/// `explained` why), is no file, is a DOS device, or is another copy of the
/// launcher (a chain).
void WarnAboutTarget(const FoundName& target, ReportLine line, bool explained, CheckReport& report);
