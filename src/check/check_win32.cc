// On Windows, the launcher sits in the folder itself, and code pages are the
// system's own.
#include "check_platform.h"
#include "folder.h"

Text AppFolderForCheck(const std::string& folder) {
  // The launcher's own folder always comes with backslashes.
  Text app_folder(folder.data(), folder.size());
  for (size_t i = 1; i <= app_folder.Length(); ++i) {
    if (app_folder.At(i) == '/') app_folder.SetAt(i, '\\');
  }
  EndWithBackslash(app_folder);
  return app_folder;
}

std::basic_string<WCHAR> LauncherPathForCheck(const std::string& folder,
                                              const std::string& launcher_name) {
  Text path = AppFolderForCheck(folder) + Text(launcher_name.c_str());
  int length =
      MultiByteToWideChar(CP_ACP, 0, path.Bytes(), static_cast<int>(path.Length()), nullptr, 0);
  std::basic_string<WCHAR> wide(static_cast<size_t>(length > 0 ? length : 0), 0);
  MultiByteToWideChar(CP_ACP, 0, path.Bytes(), static_cast<int>(path.Length()), wide.data(),
                      length);
  return wide;
}

bool KnowsCodePage(unsigned codepage) { return IsValidCodePage(codepage) != 0; }

void ReadNamesIn(unsigned) {}

void PrepareOutput() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_CHAR) {
    SetConsoleOutputCP(CP_UTF8);
  }
}
