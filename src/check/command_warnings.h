// launch-check's warnings about the command that OPEN gives: what the shell
// will be asked, against what the author evidently meant.
#pragma once

#include <string>

#include "check_report.h"
#include "entry_command.h"
#include "folder_names.h"

/// Warns about `command`: a value that begins with a space, more spaces than
/// one before the parameters (a note), a NUL in it, a comment after it, bytes
/// outside ASCII, a program of Windows, quotation marks or a file name with a
/// space, a tab, a drive letter or a path above the folder. Returns true
/// when one of them explains why the file is not found.
bool WarnAboutCommand(CheckedFolder& folder, const EntryCommand& command, CheckReport& report);

/// The programs the folder holds to be started (no launcher), or, with
/// none, its documents (HTML or PDF), those named in ASCII without spaces,
/// in order of their names.
std::vector<std::string> FilesToStart(CheckedFolder& folder);

/// The one of FilesToStart, when there is one alone; empty else.
std::string ObviousFileToOpen(CheckedFolder& folder);

/// Warns of the empty OPEN on `line`, with the line to write: the first OPEN
/// line after it (`hidden`, its text), or, when there is none, the command
/// of the drive menu's default verb (`verb_command`), or the one program to
/// start that the folder holds, when it holds no other.
void WarnEmptyOpen(CheckedFolder& folder, ReportLine line, const std::string& hidden,
                   const std::string& verb_command, CheckReport& report);
