// launch-kit.exe: the disc author's kit in one window. Given a folder (one
// dropped onto it in Explorer, or on its command line), it checks it at once;
// given none, it asks for one.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "console.h"
#include "kit_platform.h"
#include "kit_window.h"
#include "memory.h"
#include "utf8.h"

// Memory ran out, in the shared code or the window's own: said, and the end.
void MemoryRanOut() {
  MessageBoxW(nullptr, L"launch-kit: memory ran out.", L"launch-kit", MB_OK | MB_ICONERROR);
  ExitProcess(71);
}

// A failure nothing foresaw, in the C++ library: said in a box, then the end.
void ShowUnforeseen(const char* words) {
  MessageBoxA(nullptr, words, "launch-kit", MB_OK | MB_ICONERROR);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  SetUnforeseenEnd(ShowUnforeseen);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's dialogs want a single-threaded apartment.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring given = arguments != nullptr && count > 1 ? arguments[1] : L"";
  if (arguments != nullptr) LocalFree(arguments);
  // A file dropped onto the icon (autorun.inf, say): its folder is checked,
  // as one dropped onto the window is.
  DWORD attributes = given.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(given.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    given = given.substr(0, given.find_last_of(L"\\/"));
    if (given.size() == 2 && given[1] == L':') given += L'\\';
  }
  std::string folder = Utf8OfUtf16(given.c_str());
  int code = RunKitWindow(instance, folder);
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
