// On the host, the folder becomes drive E: of the Windows paths, and the
// launcher sits at E:\, a name every code page spells. The code pages are
// the host's (host_code_pages.h).
#include "check_platform.h"
#include "host_code_pages.h"
#include "host_paths.h"

CheckedFolderName FolderForCheck(const std::string& folder, unsigned codepage) {
  MapHostDrive('E', folder);
  CheckedFolderName checked;
  checked.name.wide = WideJoin(WidePath(), "E:\\", CP_UTF8);
  checked.name.code_page = codepage;
  return checked;
}

std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name) {
  return std::u16string(folder.wide.units, folder.wide.length) + HostWide(launcher_name);
}

WideName WideNameOf(const std::filesystem::path& path) {
  return HostWideOfBytes(CP_UTF8, path.filename().native());
}

// The host's names are bytes, as they stand: UTF-8 where they are, and shown
// escaped where they are not.
std::string PathText(const std::filesystem::path& path) { return path.native(); }

bool KnowsCodePage(unsigned codepage) { return codepage != CP_ACP && HostKnowsCodePage(codepage); }

unsigned DefaultCodePage() { return 1252; }

std::vector<std::string> WithPlatformHabits(std::vector<std::string> arguments) {
  return arguments;
}

std::string FolderAsMeant(std::string folder) { return folder; }

const char kPlatformUsage[] =
    "The code page is 1252 (Western) unless --codepage says; on Windows,\n"
    "launch-check.exe reads in the machine's own.\n"
    "\n";
