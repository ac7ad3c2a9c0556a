// Holds a file open for writing, as an editor would, until it is ended:
// holder.exe FILE READY-FILE. READY-FILE is written once the file is held.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HANDLE held = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE ready = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(ready, "held", 4, &written, nullptr);
  CloseHandle(ready);
  Sleep(120000);
  CloseHandle(held);
  return 0;
}
