// The launcher's run: from its own folder, through the settings file, to the shell.
#pragma once

#include "folder_name.h"

/// The folder of the running program, ending with a backslash (or empty), as
/// the Windows calls name it: in the ANSI code page, or in UTF-16 where that
/// cannot spell it. Set once at entry, before RunAutorunEntry.
extern FolderName AppFolder;

/// Reads the OPEN entry of the [autorun] section of the autorun.inf in
/// AppFolder and, when there is one, asks the shell to open it, unless that
/// would start the launcher itself, the program at `own_program`. Ends the
/// program with the fatal report when the file cannot be read.
void RunAutorunEntry(const WCHAR* own_program);

/// The process entry: restricts where DLLs load from, ends at once (with exit
/// code 0) when too long a chain of launchers has started it, sets AppFolder,
/// runs the entry, ends with exit code 0. The program's own arguments are
/// ignored. When the own folder cannot be named at all (a path too long, and
/// neither a short form nor UTF-16 that reaches it), it ends with the fatal
/// report.
[[noreturn]] void RunLauncher();
