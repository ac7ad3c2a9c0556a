// Waits, as a person at the screen would, for a program of this Wine prefix
// to show a text in a console window of its own; then, when asked, presses
// Enter in that window and waits for the program to end. Writes what it saw
// to RESULT, in UTF-8: a first line "shown", "ended, exit N" or what did not
// come in time, then the window's text. For the tests of the tools' wait for
// Enter, which must never act on a window that is not there yet.
//   console_probe RESULT PROGRAM TEXT SECONDS [enter]
// PROGRAM is the file name of the program's executable (launch-check.exe);
// only the processes of this prefix are seen, as Windows lists them. A
// program alone in its console waits for Enter, and one that shares it does
// not: the probe attaches to the console, to read it and to press Enter
// there, only once the window shows text, which the program writes after it
// has told whether it is alone.
#include <windows.h>
// After windows.h, which they need.
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

#include "screen_text.h"

namespace {

// The process of this prefix running `program`; 0 while there is none.
DWORD ProcessNamed(const wchar_t* program) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, program) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

struct WindowSearch {
  std::wstring program;  // lower case
  HWND found;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM found) {
  auto& search = *reinterpret_cast<WindowSearch*>(found);
  wchar_t kind[64] = L"", title[1024] = L"";
  GetClassNameW(window, kind, 64);
  GetWindowTextW(window, title, 1024);
  bool console =
      _wcsicmp(kind, L"WineConsoleClass") == 0 || _wcsicmp(kind, L"ConsoleWindowClass") == 0;
  for (wchar_t* c = title; *c != 0; ++c) *c = static_cast<wchar_t>(towlower(*c));
  if (console && IsWindowVisible(window) && std::wcsstr(title, search.program.c_str()) != nullptr) {
    search.found = window;
  }
  return search.found == nullptr;
}

// The console window whose title names `program`, once it is shown; null
// until then.
HWND ShownConsoleWindow(const wchar_t* program) {
  WindowSearch search{program, nullptr};
  for (wchar_t& c : search.program) c = static_cast<wchar_t>(towlower(c));
  EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// True when the window's inside shows more than its background: some text.
bool ShowsSomething(HWND window) {
  RECT inside;
  if (!GetClientRect(window, &inside) || inside.right <= 0 || inside.bottom <= 0) return false;
  HDC screen = GetDC(window);
  HDC copy = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {
      sizeof info.bmiHeader, inside.right, -inside.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool something = false;
  if (picture != nullptr) {
    HGDIOBJ was = SelectObject(copy, picture);
    BitBlt(copy, 0, 0, inside.right, inside.bottom, screen, 0, 0, SRCCOPY);
    const DWORD* pixel = static_cast<const DWORD*>(bits);
    size_t count = static_cast<size_t>(inside.right) * static_cast<size_t>(inside.bottom);
    for (size_t i = 1; i < count && !something; ++i) something = pixel[i] != pixel[0];
    SelectObject(copy, was);
    DeleteObject(picture);
  }
  DeleteDC(copy);
  ReleaseDC(window, screen);
  return something;
}

// Enter, pressed and let go, as the keyboard puts it into the input of the
// console attached to.
bool PressEnter() {
  HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  INPUT_RECORD keys[2]{};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[i].Event.KeyEvent.wVirtualScanCode =
        static_cast<WORD>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  bool pressed = WriteConsoleInputW(input, keys, 2, &written) && written == 2;
  CloseHandle(input);
  return pressed;
}

bool WriteResult(const wchar_t* path, const std::string& first, const std::wstring& screen) {
  FILE* out = _wfopen(path, L"wb");
  if (out == nullptr) return false;
  std::fprintf(out, "%s\n%s", first.c_str(), Utf8(screen).c_str());
  return std::fclose(out) == 0;
}

bool TimeLeft(ULONGLONG deadline) { return GetTickCount64() < deadline; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5 && !(argc == 6 && std::wcscmp(argv[5], L"enter") == 0)) return 2;
  const wchar_t* result = argv[1];
  const wchar_t* program = argv[2];
  std::wstring wanted = argv[3];
  ULONGLONG deadline = GetTickCount64() + 1000ull * std::wcstoul(argv[4], nullptr, 10);
  bool enter = argc == 6;

  DWORD id = 0;
  while ((id = ProcessNamed(program)) == 0 && TimeLeft(deadline)) Sleep(50);
  if (id == 0) return WriteResult(result, "the program never ran", L"") ? 1 : 3;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
  if (process == nullptr) return WriteResult(result, "the program cannot be opened", L"") ? 1 : 3;
  auto running = [process] { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; };

  // Its window, shown, with something written in it.
  HWND window = nullptr;
  while (running() && TimeLeft(deadline) &&
         ((window = ShownConsoleWindow(program)) == nullptr || !ShowsSomething(window))) {
    Sleep(50);
  }
  // Then its console, until it holds the text.
  FreeConsole();
  std::wstring screen;
  bool shown = false;
  while (window != nullptr && !shown && running() && TimeLeft(deadline)) {
    if (AttachConsole(id)) {
      shown = ReadScreenText(screen) && screen.find(wanted) != std::wstring::npos;
      if (!shown) FreeConsole();
    }
    if (!shown) Sleep(50);
  }
  if (!shown) {
    const char* why = !running()          ? "it ended without it"
                      : window == nullptr ? "its window was never shown"
                                          : "the text never came";
    return WriteResult(result, why, screen) ? 1 : 3;
  }
  if (!enter) return WriteResult(result, "shown", screen) ? 0 : 3;

  bool pressed = PressEnter();
  FreeConsole();
  if (!pressed) return WriteResult(result, "Enter could not be pressed", screen) ? 1 : 3;
  DWORD left = static_cast<DWORD>(TimeLeft(deadline) ? deadline - GetTickCount64() : 0);
  if (WaitForSingleObject(process, left) != WAIT_OBJECT_0) {
    return WriteResult(result, "it did not end after Enter", screen) ? 1 : 3;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return WriteResult(result, "ended, exit " + std::to_string(code), screen) ? 0 : 3;
}
