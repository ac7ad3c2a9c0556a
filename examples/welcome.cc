// The sample program that the sample disc's autorun.inf opens. It tells what
// it was started with: in <own path>.txt beside itself (when the folder can be
// written, as in the demo and the tests), and in a message box.
#include <stdio.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  char own[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
  own[length] = '\0';
  char folder[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof folder, folder);

  char report[4 * MAX_PATH];
  snprintf(report, sizeof report, "path=%s\ncommand_line=%s\ncurrent_folder=%s\nshow=%d\n", own,
           GetCommandLineA(), folder, show);
  char record[MAX_PATH + 8];
  snprintf(record, sizeof record, "%s.txt", own);
  if (FILE* out = fopen(record, "wb")) {
    fputs(report, out);
    fclose(out);
  }
  MessageBoxA(nullptr, report, "Started from the disc", MB_OK | MB_ICONINFORMATION);
  return 0;
}
