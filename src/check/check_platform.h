// What launch-check does differently per platform: check_host.cc and
// check_win32.cc.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "folder_name.h"
#include "runtime_error.h"
#include "windows_calls.h"

/// A name as Windows takes it: UTF-16.
using WideName = std::basic_string<WCHAR>;

/// The name of a listed file or folder (its last part) in UTF-16, as this
/// machine's file system holds it.
WideName WideNameOf(const std::filesystem::path& path);

/// A path as the listing spells it, in UTF-8, a surrogate on its own as
/// WTF-8 writes it; never refused, whatever units it holds.
std::string PathText(const std::filesystem::path& path);

/// A path as the Windows calls take it, in UTF-16 (on the host, its own path
/// as the host's calls read it).
WideName WidePathOf(const std::filesystem::path& path);

/// FOLDER (as given) made whole, as an author writes it: E:\, E:\Диск.
std::string FolderMadeWhole(const std::string& folder);

/// This process's number, for names of temporary files that no other takes.
unsigned long ProcessNumber();

// Writing in the folder, for the fixes: each false, with why in words, when
// it could not be done, and then nothing is changed.

/// Copies the file `from` to `to`, a name that must not be there yet
/// (`there` tells when it was).
bool CopyToNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& there,
               std::string& why);
/// Renames `from` as `to`, never over what is there (`there` tells).
bool RenameToNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& there,
                 std::string& why);
/// Renames `to` back as `from`, undoing RenameToNew.
void RenameBack(const std::filesystem::path& to, const std::filesystem::path& from);
/// Replaces the file `file` with `bytes`: written into a temporary file
/// beside it, which takes its place only when whole.
bool ReplaceWhole(const std::filesystem::path& file, const std::string& bytes, std::string& why);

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
