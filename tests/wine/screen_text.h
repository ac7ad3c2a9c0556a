// What the test programs that look at the screen share: the text of the
// console they are attached to, and UTF-16 as the UTF-8 they write.
#pragma once

#include <windows.h>

#include <string>

// UTF-16 as UTF-8.
inline std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return "";
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// What the console attached to shows, row by row up to its cursor, each row
// without the spaces after its text; false when there is no console.
inline bool ReadScreenText(std::wstring& text) {
  text.clear();
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return false;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen, &info)) {
    CloseHandle(screen);
    return false;
  }
  std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen, row.data(), info.dwSize.X, COORD{0, y}, &got);
    std::wstring line = row.substr(0, got);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += line + L"\n";
  }
  CloseHandle(screen);
  return true;
}
