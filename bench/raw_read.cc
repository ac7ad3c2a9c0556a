// The floor for a whole run of launch.exe: a program that starts as launch.exe
// does (a windowless program that loads the same system DLLs) and then only
// reads a file through a buffer of the lookup's size, in a plain ReadFile loop.
//   raw_read FILE
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include "settings_reader.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR file_name, int) {
  if (*file_name == '\0') {
    // Never taken in the benchmark; here so that shell32, ole32 and user32
    // load as they do for launch.exe.
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) CoUninitialize();
    ShellExecuteA(nullptr, nullptr, "", "", "", SW_SHOWNORMAL);
    MessageBoxA(nullptr, "usage: raw_read FILE", "raw_read", MB_OK);
    return 2;
  }
  HANDLE file = CreateFileA(file_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  static char buffer[kSettingsReadBufferSize];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got != 0) {
  }
  CloseHandle(file);
  return 0;
}
