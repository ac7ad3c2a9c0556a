// What launch-check does differently per platform: check_host.cc and
// check_win32.cc.
#pragma once

#include <string>

#include "text.h"
#include "windows_calls.h"

/// The AppFolder that a launcher in `folder` would have, ending with a
/// backslash; the settings file and the launch are named under it.
Text AppFolderForCheck(const std::string& folder);

/// The path of the launcher named `launcher_name` in `folder`, in UTF-16, as
/// the Windows calls take it.
std::basic_string<WCHAR> LauncherPathForCheck(const std::string& folder,
                                              const std::string& launcher_name);

/// True when this machine can read text in the ANSI code page `codepage`.
bool KnowsCodePage(unsigned codepage);

/// Has the Windows calls read names in the ANSI code page `codepage`, as on a
/// machine with that code page, where the host can; Windows reads them in
/// its own.
void ReadNamesIn(unsigned codepage);

/// Readies standard output for UTF-8 text (a Windows console shows it so).
void PrepareOutput();
