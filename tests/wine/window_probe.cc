// Reads and works a window of this Wine session as a person at the screen
// would: what each control shows (its text, as WM_GETTEXT gives it, its
// place, whether it is enabled, which has the focus), buttons pressed, keys
// typed, text typed into a field, the window's picture. Each run does one
// thing and writes what it found to RESULT as one JSON object, in UTF-8:
//   window_probe RESULT wait TITLE SECONDS       the window, once it is shown
//   window_probe RESULT text TITLE ID WORDS SECONDS   ...once control ID shows WORDS
//   window_probe RESULT gone TITLE SECONDS       once no such window is shown
//   window_probe RESULT click TITLE ID           BM_CLICK on button ID
//   window_probe RESULT set TITLE ID TEXT        TEXT into control ID
//   window_probe RESULT keys TITLE KEY...        keys typed: tab, shift+tab, enter,
//                                                esc, alt+LETTER
//   window_probe RESULT size TITLE WIDTH HEIGHT  the window made that size
//   window_probe RESULT picture TITLE FILE.bmp   what the screen shows of it
// TITLE is a part of the window's title, or, after "=", all of it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "screen_text.h"

namespace {

std::string Json(const std::wstring& wide) {
  std::string text = Utf8(wide), quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

// A window's text, asked of its own thread (WM_GETTEXT), never waiting long.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
    return L"";
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(got);
  return text;
}

struct Search {
  std::wstring title;
  bool exact;
  HWND found;
};

BOOL CALLBACK EachWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t title[1024] = L"";
  GetWindowTextW(window, title, 1024);
  bool matches =
      search->exact ? search->title == title : wcsstr(title, search->title.c_str()) != nullptr;
  if (matches) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindShown(const std::wstring& title) {
  Search search{title[0] == L'=' ? title.substr(1) : title, title[0] == L'=', nullptr};
  EnumWindows(EachWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits up to `seconds` for `ready`, asking again every 50 ms.
template <typename Ready>
bool WaitFor(double seconds, Ready ready) {
  ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  while (!ready()) {
    if (GetTickCount64() > end) return false;
    Sleep(50);
  }
  return true;
}

struct Children {
  HWND top;
  HWND focus;
  std::string json;
};

BOOL CALLBACK EachChild(HWND child, LPARAM data) {
  auto* children = reinterpret_cast<Children*>(data);
  if (GetParent(child) != children->top) return TRUE;
  wchar_t kind[64] = L"";
  GetClassNameW(child, kind, 64);
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, children->top, reinterpret_cast<POINT*>(&rect), 2);
  LONG style = GetWindowLongW(child, GWL_STYLE);
  // What the caption needs, in the control's own font.
  std::wstring text = TextOf(child);
  std::wstring plain;
  for (wchar_t c : text) {
    if (c != L'&') plain += c;
  }
  // A font is its process's own: the dialogs' font is made here as theirs
  // is, Segoe UI of 9 points at the screen's DPI.
  HDC dc = GetDC(child);
  HFONT font = CreateFontW(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0,
                           0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, plain.c_str(), static_cast<int>(plain.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(child, dc);
  // An edit control's lines as it shows them, wrapped or not.
  DWORD_PTR shown_lines = 0;
  if (_wcsicmp(kind, L"Edit") == 0) {
    SendMessageTimeoutW(child, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &shown_lines);
  }
  long lines = static_cast<long>(shown_lines);
  char head[512];
  std::snprintf(
      head, sizeof head,
      "{\"id\": %d, \"class\": %s, \"rect\": [%ld, %ld, %ld, %ld], \"visible\": %s, "
      "\"enabled\": %s, \"tabstop\": %s, \"default\": %s, \"focused\": %s, "
      "\"hscroll\": %s, \"lines\": %ld, \"text_width\": %ld, \"font_height\": %ld, "
      "\"text\": ",
      GetDlgCtrlID(child), Json(kind).c_str(), rect.left, rect.top, rect.right, rect.bottom,
      IsWindowVisible(child) ? "true" : "false", IsWindowEnabled(child) ? "true" : "false",
      (style & WS_TABSTOP) != 0 ? "true" : "false",
      _wcsicmp(kind, L"Button") == 0 && (style & 0x0F) == BS_DEFPUSHBUTTON ? "true" : "false",
      child == children->focus ? "true" : "false", (style & WS_HSCROLL) != 0 ? "true" : "false",
      lines, extent.cx, metrics.tmHeight);
  if (children->json.size() > 1) children->json += ", ";
  children->json += head + Json(text) + "}";
  return TRUE;
}

// The window, and every control of it, as JSON.
std::string Described(HWND window) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
  Children children{window, thread.hwndFocus, "["};
  EnumChildWindows(window, EachChild, reinterpret_cast<LPARAM>(&children));
  children.json += "]";
  RECT client;
  GetClientRect(window, &client);
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  char head[256];
  std::snprintf(head, sizeof head,
                "\"found\": true, \"client\": [%ld, %ld], \"dpi\": %d, \"foreground\": %s, ",
                client.right, client.bottom, dpi,
                GetForegroundWindow() == window ? "true" : "false");
  return head + std::string("\"title\": ") + Json(TextOf(window)) +
         ", \"controls\": " + children.json;
}

void Press(std::vector<INPUT>& inputs, WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  inputs.push_back(input);
}

// A key as a person types it: "tab", "shift+tab", "enter", "esc", "alt+a".
bool Type(const std::wstring& key) {
  std::vector<INPUT> inputs;
  std::wstring name = key;
  WORD modifier = 0;
  if (name.rfind(L"shift+", 0) == 0) {
    modifier = VK_SHIFT;
    name = name.substr(6);
  } else if (name.rfind(L"alt+", 0) == 0) {
    modifier = VK_MENU;
    name = name.substr(4);
  }
  WORD code = name == L"tab"     ? VK_TAB
              : name == L"enter" ? VK_RETURN
              : name == L"esc"   ? VK_ESCAPE
              : name.size() == 1 ? static_cast<WORD>(towupper(name[0]))
                                 : 0;
  if (code == 0) return false;
  if (modifier != 0) Press(inputs, modifier, false);
  Press(inputs, code, false);
  Press(inputs, code, true);
  if (modifier != 0) Press(inputs, modifier, true);
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// What the screen shows of `window`, as a 24-bit BMP file.
bool Picture(HWND window, const std::wstring& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  DWORD row = static_cast<DWORD>((width * 3 + 3) & ~3);
  BITMAPFILEHEADER file{
      0x4D42,
      static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + row * height), 0, 0,
      sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  FILE* out = _wfopen(path.c_str(), L"wb");
  bool written = out != nullptr && fwrite(&file, sizeof file, 1, out) == 1 &&
                 fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                 fwrite(bits, row * height, 1, out) == 1;
  if (out != nullptr) fclose(out);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 64;
  std::wstring result = argv[1], command = argv[2], title = argv[3];
  std::string json;
  HWND window = nullptr;
  auto shown = [&] { return (window = FindShown(title)) != nullptr; };
  if (command == L"wait" && argc == 5) {
    json = WaitFor(_wtof(argv[4]), shown) ? Described(window) : "\"found\": false";
  } else if (command == L"text" && argc == 7) {
    int id = _wtoi(argv[4]);
    std::wstring words = argv[5];
    bool seen = WaitFor(_wtof(argv[6]), [&] {
      return shown() && TextOf(GetDlgItem(window, id)).find(words) != std::wstring::npos;
    });
    json = window != nullptr ? Described(window) + ", \"seen\": " + (seen ? "true" : "false")
                             : "\"found\": false";
  } else if (command == L"gone" && argc == 5) {
    json = WaitFor(_wtof(argv[4]), [&] { return !shown(); }) ? "\"gone\": true" : "\"gone\": false";
  } else if (!shown()) {
    json = "\"found\": false";
  } else if (command == L"click" && argc == 5) {
    HWND button = GetDlgItem(window, _wtoi(argv[4]));
    // Posted: a button that opens a dialog does not return until it closes.
    // A greyed button is not pressed, as a person cannot press it.
    bool posted =
        button != nullptr && IsWindowEnabled(button) && PostMessageW(button, BM_CLICK, 0, 0);
    json = std::string("\"found\": true, \"clicked\": ") + (posted ? "true" : "false");
  } else if (command == L"set" && argc == 6) {
    DWORD_PTR done = 0;
    bool set =
        SendMessageTimeoutW(GetDlgItem(window, _wtoi(argv[4])), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(argv[5]), SMTO_ABORTIFHUNG, 5000, &done) != 0;
    json = std::string("\"found\": true, \"set\": ") + (set ? "true" : "false");
  } else if (command == L"keys" && argc >= 5) {
    SetForegroundWindow(window);
    bool typed = true;
    for (int i = 4; i < argc && typed; ++i) {
      typed = Type(argv[i]);
      Sleep(100);  // each key taken before the next, as a person's
    }
    json = std::string("\"found\": true, \"typed\": ") + (typed ? "true" : "false");
  } else if (command == L"size" && argc == 6) {
    bool sized = SetWindowPos(window, nullptr, 0, 0, _wtoi(argv[4]), _wtoi(argv[5]),
                              SWP_NOZORDER | SWP_NOMOVE) != 0;
    json = std::string("\"found\": true, \"sized\": ") + (sized ? "true" : "false");
  } else if (command == L"picture" && argc == 5) {
    SetForegroundWindow(window);
    Sleep(300);  // the window repainted in front
    json = std::string("\"found\": true, \"pictured\": ") +
           (Picture(window, argv[4]) ? "true" : "false");
  } else {
    return 64;
  }
  FILE* out = _wfopen(result.c_str(), L"wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "{%s}\n", json.c_str());
  fclose(out);
  return 0;
}
