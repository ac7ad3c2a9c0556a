// The state folder on Windows: the user's own local application data.
#include <windows.h>

#include "journal.h"
#include "utf8.h"

std::string StateFolder() {
  wchar_t local[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  std::string folder = JoinPath(Utf8OfUtf16(WideName(local, length)), "launch");
  FileError error;
  return MakeFolder(folder, error) ? folder : "";
}

FileState ForThisUserAlone() { return FileState(); }
