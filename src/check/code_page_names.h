// A command's bytes outside ASCII: the letters they spell depend on the code
// page of the machine the launcher runs on.
#pragma once

#include "check_report.h"
#include "entry_command.h"
#include "folder_names.h"

/// Warns of bytes of 0x80 and above in `command`. Where the folder's code
/// page does not find the file but another does (UTF-8, as Notepad saves, or
/// the code page of the machine that wrote autorun.inf), that is said, and
/// the fix renames the file in ASCII. Returns true when it explains why the
/// file is not found.
bool WarnBytesOutsideAscii(CheckedFolder& folder, const EntryCommand& command, CheckReport& report);
