// The Windows console: the command line in UTF-16, output to a console by
// WriteConsoleW and to anything else as UTF-8 bytes.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "console.h"
#include "utf8.h"

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// An interruption noted, and, for a console closed (which Windows ends
// once the handler returns), the end waited for.
volatile LONG interruption_asked = 0;
HANDLE interruption_settled = nullptr;

BOOL WINAPI NoteInterruption(DWORD event) {
  InterlockedExchange(&interruption_asked, 1);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && interruption_settled != nullptr) {
    WaitForSingleObject(interruption_settled, 4000);
  }
  return TRUE;
}

}  // namespace

void HoldInterruptions() {
  if (interruption_settled == nullptr) {
    interruption_settled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  SetConsoleCtrlHandler(NoteInterruption, TRUE);
}

bool InterruptionAsked() { return InterlockedCompareExchange(&interruption_asked, 0, 0) != 0; }

void EndInterrupted() {
  if (interruption_settled != nullptr) SetEvent(interruption_settled);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::string ErrorText(unsigned long number) {
  wchar_t text[512] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, number, 0,
                 text, 512, nullptr);
  std::string words = Utf8OfUtf16(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) {
    words.pop_back();
  }
  return words + " (error " + std::to_string(number) + ")";
}

std::string LastErrorText() { return ErrorText(GetLastError()); }

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) arguments.push_back(Utf8OfUtf16(words[i]));
  LocalFree(words);
  return arguments;
}

bool WriteText(OutputStream stream, const std::string& utf8) {
  HANDLE handle =
      GetStdHandle(stream == OutputStream::kStandardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (IsConsole(handle)) {
    std::wstring wide = Utf16OfUtf8<std::wstring>(utf8);
    const wchar_t* at = wide.data();
    size_t left = wide.size();
    while (left > 0) {
      DWORD written = 0;
      DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
      if (!WriteConsoleW(handle, at, chunk, &written, nullptr) || written == 0) return false;
      at += written;
      left -= written;
    }
    return true;
  }
  const char* at = utf8.data();
  size_t left = utf8.size();
  while (left > 0) {
    DWORD written = 0;
    DWORD chunk = left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left);
    if (!WriteFile(handle, at, chunk, &written, nullptr) || written == 0) return false;
    at += written;
    left -= written;
  }
  return true;
}

bool ConsoleIsItsOwn() {
  // Alone in its console when it started, and that console shows what it
  // writes. Asked once: a program that attaches to the console later (to
  // read it, say) changes nothing of how this one was started.
  static const bool own = [] {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1 && IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) &&
           IsConsole(GetStdHandle(STD_INPUT_HANDLE));
  }();
  return own;
}

void WaitForEnter() {
  WriteText(OutputStream::kStandardOutput, "\nPress Enter to close this window.\n");
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  wchar_t unit;
  DWORD read = 0;
  while (ReadConsoleW(input, &unit, 1, &read, nullptr) && read == 1) {
    if (unit == L'\r' || unit == L'\n') break;
  }
}
