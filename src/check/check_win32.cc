// On Windows, the launcher sits in the folder itself, and code pages are the
// system's own.
#include <windows.h>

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

bool KnowsCodePage(unsigned codepage) { return IsValidCodePage(codepage) != 0; }

std::string Utf8FromCodePage(unsigned codepage, const std::string& bytes) {
  if (bytes.empty()) return bytes;
  int count = static_cast<int>(bytes.size());
  int wide_length = MultiByteToWideChar(codepage, 0, bytes.data(), count, nullptr, 0);
  if (wide_length <= 0) return bytes;
  std::wstring wide(static_cast<size_t>(wide_length), L'\0');
  MultiByteToWideChar(codepage, 0, bytes.data(), count, wide.data(), wide_length);
  int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, out.data(), length, nullptr, nullptr);
  return out;
}

void PrepareOutput() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_CHAR) {
    SetConsoleOutputCP(CP_UTF8);
  }
}
