// On Windows, the launcher sits in the folder itself, and code pages are the
// system's own: the launcher's own way of naming its folder tells the route.
#include <windows.h>

#include "check_platform.h"
#include "console.h"
#include "folder.h"
#include "folder_names.h"
#include "launcher_program.h"
#include "own_folder.h"
#include "utf8.h"

namespace {

// The folder's full path in UTF-16, ending with a backslash.
WidePath FullPathOf(const std::string& folder) {
  // Kept as the fallback: when the system cannot give a full path, the caller gets the folder as
  // it was named.
  WidePath given = WideJoin(WidePath(), folder.c_str(), CP_UTF8);
  DWORD size = GetFullPathNameW(given.units, 0, nullptr, nullptr);
  // Asked with no buffer, the call counts the ending NUL; asked with one, it does not. The extra
  // unit leaves room for the backslash.
  WidePath full(size + 1);
  full.length = GetFullPathNameW(given.units, size, full.units, nullptr);
  // Zero is a failure; a length of `size` or more means the path outgrew the buffer between the
  // two calls.
  if (full.length == 0 || full.length >= size) return given;
  if (NeedsBackslash(full.units, full.length)) full.units[full.length++] = '\\';
  return full;
}

}  // namespace

CheckedFolderName FolderForCheck(const std::string& folder, unsigned codepage) {
  CheckedFolderName checked;
  WidePath full = FullPathOf(folder);
  // The launcher in the folder: how it would name it, by its own rules.
  WidePath program = WideJoin(full, "launch.exe", CP_ACP);
  OwnFolder own = FindOwnFolder(program);
  Text spelt;
  if (own.failure.Failed()) {
    checked.failure = own.failure;
  } else if (own.folder.IsWide()) {
    checked.route = FolderRoute::kUtf16;
  } else if (!ExactAnsiSpelling(full.units, full.length, spelt) || spelt != own.folder.ansi) {
    checked.route = FolderRoute::kShortForm;
  }
  // The root of a drive (or of a share), where Windows takes ".." no further.
  WidePath up = WideJoin(full, "..", CP_ACP);
  wchar_t above[MAX_PATH + 1];
  DWORD length = GetFullPathNameW(up.units, MAX_PATH + 1, above, nullptr);
  if (length > 0 && length <= MAX_PATH) {
    std::wstring climbed(above, length);
    if (NeedsBackslash(above, length)) climbed += L'\\';
    checked.at_root = climbed == std::wstring(full.units, full.length);
  }
  checked.name.wide = static_cast<WidePath&&>(full);
  checked.name.code_page = codepage;
  return checked;
}

std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name) {
  WidePath path = WideJoin(folder.wide, launcher_name.c_str(), CP_UTF8);
  return std::basic_string<WCHAR>(path.units, path.length);
}

std::string KitLauncher() {
  WidePath program = ModulePath();
  std::string launcher =
      JoinPath(FolderPartOf(Utf8OfUtf16(program.units, program.length)), "launch.exe");
  return IsLauncherAt(launcher) ? launcher : "";
}

bool KnowsCodePage(unsigned codepage) { return IsValidCodePage(codepage) != 0; }

unsigned DefaultCodePage() { return GetACP(); }

std::vector<std::string> WithPlatformHabits(std::vector<std::string> arguments) {
  for (std::string& argument : arguments) {
    if (argument == "/?" || argument == "-?") argument = "--help";
  }
  return arguments;
}

std::string FolderAsMeant(std::string folder) {
  // cmd reads "C:\My Disc\" as C:\My Disc" : the backslash quotes the mark.
  if (folder.size() > 1 && folder.back() == '"') folder.pop_back();
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return folder;
}

const char kPlatformUsage[] =
    "The code page is this machine's own ANSI code page, the one launch.exe uses\n"
    "here, unless --codepage says. FOLDER may be a drive (E: is its root), and\n"
    "/? is --help. A folder dropped onto launch-check.exe in Explorer is checked,\n"
    "and the window waits for Enter before it closes.\n"
    "\n";
