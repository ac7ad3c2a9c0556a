// What launch-check does differently per platform: check_host.cc and
// check_win32.cc.
#pragma once

#include <string>
#include <vector>

#include "author_files.h"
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
  /// The folder is the root of a drive, where ".." stays: on the host
  /// always, as the folder stands for a disc.
  bool at_root = false;
};

/// The folder `folder` (as given) for the check, names read in `codepage`.
CheckedFolderName FolderForCheck(const std::string& folder, unsigned codepage);

/// The path of the launcher named `launcher_name` in `folder`, in UTF-16, as
/// the Windows calls take it.
std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name);

/// The kit's own launcher: launch.exe beside this program (launch-check.exe
/// or launch-kit.exe sit beside it in the kit), as author_files.h names a
/// path, when it is there and is a launcher; empty else.
std::string KitLauncher();

/// True when this machine can read text in the ANSI code page `codepage`.
bool KnowsCodePage(unsigned codepage);

/// The code page names are read in unless --codepage says: on Windows the
/// machine's own, which launch.exe uses there; on the host 1252 (Western).
unsigned DefaultCodePage();

/// The command line as people on this platform write it: on Windows, "/?"
/// and "-?" ask for help.
std::vector<std::string> WithPlatformHabits(std::vector<std::string> arguments);

/// FOLDER as it was meant: on Windows, a bare drive ("E:") is its root, and
/// the quotation mark that cmd leaves at the end of "C:\My Disc\" is dropped.
std::string FolderAsMeant(std::string folder);

/// What --help says of this platform: the default code page and the habits.
extern const char kPlatformUsage[];
