// The sample program that the sample disc's autorun.inf opens. It tells what
// it was started with: in <own path>.txt beside itself, in UTF-8 (when the
// folder can be written, as in the demo and the tests), and in a message box,
// unless LAUNCH_WELCOME_NO_BOX is set (the tests, where nobody would close it).
#include <stdio.h>
#include <windows.h>

namespace {

constexpr DWORD kRoom = 32768;  // the longest path Windows has

// Appends "name=value\n", the value in UTF-8.
void Add(char*& at, const char* end, const char* name, const wchar_t* value) {
  at += snprintf(at, static_cast<size_t>(end - at), "%s=", name);
  int got =
      WideCharToMultiByte(CP_UTF8, 0, value, -1, at, static_cast<int>(end - at), nullptr, nullptr);
  at += got > 0 ? got - 1 : 0;
  at += snprintf(at, static_cast<size_t>(end - at), "\n");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  static wchar_t own[kRoom], folder[kRoom], record[kRoom + 8];
  static char report[4 * kRoom];
  DWORD length = GetModuleFileNameW(nullptr, own, kRoom - 1);
  own[length] = 0;
  GetCurrentDirectoryW(kRoom, folder);

  char* at = report;
  const char* end = report + sizeof report;
  Add(at, end, "path", own);
  Add(at, end, "command_line", GetCommandLineW());
  Add(at, end, "current_folder", folder);
  at += snprintf(at, static_cast<size_t>(end - at), "show=%d\n", show);

  _snwprintf(record, kRoom + 8, L"%ls.txt", own);
  if (FILE* out = _wfopen(record, L"wb")) {
    fputs(report, out);
    fclose(out);
  }
  if (GetEnvironmentVariableW(L"LAUNCH_WELCOME_NO_BOX", nullptr, 0) == 0) {
    MessageBoxA(nullptr, report, "Started from the disc", MB_OK | MB_ICONINFORMATION);
  }
  return 0;
}
