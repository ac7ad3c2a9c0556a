// On the host, the folder becomes drive E: of the Windows paths, and the
// launcher sits at E:\. The code pages are the host's (host_code_pages.h).
#include "check_platform.h"
#include "host_code_pages.h"
#include "host_paths.h"

Text AppFolderForCheck(const std::string& folder) {
  MapHostDrive('E', folder);
  return Text("E:\\");
}

std::basic_string<WCHAR> LauncherPathForCheck(const std::string&,
                                              const std::string& launcher_name) {
  return HostWide("E:\\" + launcher_name);
}

bool KnowsCodePage(unsigned codepage) { return codepage != CP_ACP && HostKnowsCodePage(codepage); }

void ReadNamesIn(unsigned codepage) { SetHostAnsiCodePage(codepage); }

void PrepareOutput() {}
