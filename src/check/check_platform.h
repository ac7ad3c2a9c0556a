// What launch-check does differently per platform: check_host.cc and
// check_win32.cc.
#pragma once

#include <string>

#include "folder_name.h"
#include "runtime_error.h"
#include "windows_calls.h"

/// How the launcher would name its folder to Windows, as this machine tells.
enum class FolderRoute {
  kAsSpelt,    // in the ANSI code page, as it is spelt
  kShortForm,  // by its short (8.3) form, which the code page spells
  kUtf16,      // in UTF-16: no exact spelling, and no short form here
};

/// The folder being checked, as launch-check names it to Windows: always in
/// UTF-16, its names read in `codepage`, whatever the launcher would do
/// (`route`); or the fatal report the launcher would show, unable to name it.
struct CheckedFolderName {
  FolderName name;
  FolderRoute route = FolderRoute::kAsSpelt;
  RuntimeError failure;
};

/// The folder `folder` (as given) for the check, names read in `codepage`.
CheckedFolderName FolderForCheck(const std::string& folder, unsigned codepage);

/// The path of the launcher named `launcher_name` in `folder`, in UTF-16, as
/// the Windows calls take it.
std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name);

/// True when this machine can read text in the ANSI code page `codepage`.
bool KnowsCodePage(unsigned codepage);

/// Readies standard output for UTF-8 text (a Windows console shows it so).
void PrepareOutput();
