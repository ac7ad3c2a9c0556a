// On the host, the folder becomes drive E: of the Windows paths, and the
// launcher sits at E:\, a name every code page spells. The code pages are
// the host's (host_code_pages.h).
#include <unistd.h>

#include <cstdlib>

#include "check_platform.h"
#include "host_code_pages.h"
#include "host_paths.h"
#include "launcher_program.h"

CheckedFolderName FolderForCheck(const std::string& folder, unsigned codepage) {
  MapHostDrive('E', folder);
  CheckedFolderName checked;
  checked.name.wide = WideJoin(WidePath(), "E:\\", CP_UTF8);
  checked.name.code_page = codepage;
  checked.at_root = true;
  return checked;
}

std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name) {
  return std::u16string(folder.wide.units, folder.wide.length) +
         HostWideOfBytes(CP_UTF8, launcher_name);
}

std::string KitLauncher() {
#ifdef __EMSCRIPTEN__
  // In the page, the launcher it carries, where its worker puts it.
  const char kCarried[] = "/kit/launch.exe";
  return IsLauncherAt(kCarried) ? kCarried : "";
#else
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string launcher =
      JoinPath(FolderPartOf(std::string(path, static_cast<size_t>(length))), "launch.exe");
  return IsLauncherAt(launcher) ? launcher : "";
#endif
}

// CP_ACP stands for whatever code page a system currently uses, not for a certain one, so it is
// refused before the host is asked.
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
