// Starts a command on this console and presses Ctrl+C the moment a file
// matching PATTERN appears. Writes what happened to RESULT, in words:
// "interrupted, exit N", "ended first, exit N" or "could not interrupt it,
// exit N (error E)". For the tests of what an interrupted program leaves
// behind. (Ctrl+C is what Wine sends; Ctrl+Break to a process group and a
// closed console window it does not.)
//   interrupt RESULT PATTERN COMMAND-LINE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Ctrl+C reaches every process on the console: this one lets it pass. (Not
// by ignoring it, which the command would inherit.)
BOOL WINAPI LetItPass(DWORD) { return TRUE; }

bool WriteResult(const wchar_t* path, const char* what, DWORD code, DWORD error) {
  FILE* result = _wfopen(path, L"w");
  if (result == nullptr) return false;
  std::fprintf(result, "%s, exit %lu", what, static_cast<unsigned long>(code));
  if (error != 0) std::fprintf(result, " (error %lu)", static_cast<unsigned long>(error));
  std::fprintf(result, "\n");
  return std::fclose(result) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  SetConsoleCtrlHandler(LetItPass, TRUE);
  std::wstring command = argv[3];
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 1;
  }
  const char* what = "ended first";
  DWORD error = 0;
  while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(argv[2], &found);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
      what = sent ? "interrupted" : "could not interrupt it";
      error = sent ? 0 : GetLastError();
      break;
    }
  }
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return WriteResult(argv[1], what, code, error) ? 0 : 1;
}
