// On Windows, the launcher sits in the folder itself, and code pages are the
// system's own: the launcher's own way of naming its folder tells the route.
#include <windows.h>

#include "check_platform.h"
#include "console.h"
#include "folder.h"
#include "folder_names.h"
#include "own_folder.h"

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

// The route comes from running FindOwnFolder on a launch.exe in this folder. It keeps its default
// when the launcher's ANSI name equals the folder's exact ANSI spelling.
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
  // Moved only now, since the tests above still read `full`.
  checked.name.wide = static_cast<WidePath&&>(full);
  // Only recorded: the route above was judged without `codepage`.
  checked.name.code_page = codepage;
  return checked;
}

std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name) {
  WidePath path = WideJoin(folder.wide, launcher_name.c_str(), CP_UTF8);
  return std::basic_string<WCHAR>(path.units, path.length);
}

WideName WideNameOf(const std::filesystem::path& path) { return path.filename().native(); }

std::string PathText(const std::filesystem::path& path) { return TextOfWide(path.native()); }

WideName WidePathOf(const std::filesystem::path& path) { return path.native(); }

std::string FolderMadeWhole(const std::string& folder) {
  WidePath full = FullPathOf(folder);
  // A folder below a drive's root without its last backslash, as authors write it.
  size_t length = full.length;
  // "E:\" is three units and keeps its backslash, as "E:" alone means the drive's current folder;
  // "E:\disc\" becomes "E:\disc".
  if (length > 3 && full.units[length - 1] == '\\') --length;
  return TextOfWide(WideName(full.units, length));
}

unsigned long ProcessNumber() { return GetCurrentProcessId(); }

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

namespace {

// CopyFileW reports a taken name by the first code, MoveFileExW by the second.
bool Exists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

}  // namespace

bool CopyToNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& there,
               std::string& why) {
  there = false;
  if (CopyFileW(from.c_str(), to.c_str(), TRUE)) return true;
  // Tells a taken name from other failures: a file already there is not this copy's, and must not
  // be deleted below.
  there = Exists(GetLastError());
  // Read before the delete, which can change the last error.
  why = LastErrorText();
  // What a failed copy may have left of itself, such as on a full disk.
  if (!there) DeleteFileW(to.c_str());
  return false;
}

bool RenameToNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& there,
                 std::string& why) {
  there = false;
  // Without the replace flag, a taken name makes the move fail and leaves that file alone.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  there = Exists(GetLastError());
  why = LastErrorText();
  return false;
}

// Undoes RenameToNew, with the names in the opposite order. A failure is not reported.
void RenameBack(const std::filesystem::path& to, const std::filesystem::path& from) {
  MoveFileExW(to.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH);
}

// The bytes go to a temporary file in the same folder, which then takes the place of `file`; until
// that move, `file` keeps its old content.
bool ReplaceWhole(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
  std::filesystem::path temporary = file;
  temporary += ".launch-check-" + std::to_string(ProcessNumber()) + ".tmp";
  // CREATE_NEW fails on a leftover of the same name, and this early return leaves it there.
  HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    why = LastErrorText();
    return false;
  }
  bool written = true;
  // Pieces of at most 1 MiB keep each count within a DWORD: 2.5 MiB takes three writes, and empty
  // `bytes` none.
  for (size_t at = 0; written && at < bytes.size();) {
    DWORD chunk =
        static_cast<DWORD>(bytes.size() - at > (1u << 20) ? (1u << 20) : bytes.size() - at);
    DWORD done = 0;
    written = WriteFile(out, bytes.data() + at, chunk, &done, nullptr) && done == chunk;
    at += done;
  }
  // Flushed before the move, so that the name does not come to stand for data not yet on the disk.
  written = written && FlushFileBuffers(out);
  if (!written) why = LastErrorText();
  // Opened without sharing, the file must be closed before it can be moved.
  bool closed = CloseHandle(out) != 0;
  if (written && closed &&
      MoveFileExW(temporary.c_str(), file.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Here the close or the move failed; after a failed write, `why` already holds its reason.
  if (written) why = LastErrorText();
  DeleteFileW(temporary.c_str());
  return false;
}
