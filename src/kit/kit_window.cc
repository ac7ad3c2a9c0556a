#include "kit_window.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "check_platform.h"
#include "check_run.h"
#include "console.h"
#include "kit_platform.h"
#include "kit_resources.h"
#include "kit_words.h"
#include "launcher_program.h"
#include "stamp_dialog.h"
#include "utf8.h"

namespace {

// Every control the window lays out, in the order Tab reaches them.
struct KitWindow {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  std::string folder;  // as given or chosen; empty: none yet
  std::string launcher = "launch.exe";
  bool launcher_given = false;
  bool checked = false;
  FolderRun run;
  HFONT bold = nullptr, fixed = nullptr;
  UINT dpi = 96;
  bool inside_archive = false;
};

KitWindow* WindowOf(HWND window) {
  return reinterpret_cast<KitWindow*>(GetWindowLongPtrW(window, DWLP_USER));
}

// The width a button needs for its caption, at least `least` dialog units.
int ButtonWidth(HWND window, int id, int least) {
  RECT padding = Units(window, 0, 0, 16, 0);
  return std::max<int>(CaptionWidth(window, id) + padding.right,
                       Units(window, 0, 0, least, 0).right);
}

// Every control in its place for the window's size: the folder's row at the
// top, the verdict under it, the report filling the middle, the buttons at
// the bottom.
void Layout(KitWindow& kit) {
  HWND window = kit.window;
  RECT client;
  GetClientRect(window, &client);
  RECT margin = Units(window, 7, 7, 4, 14);  // margin, margin, gap, a row's height
  int gap = margin.right, row = margin.bottom;
  int width = client.right - 2 * margin.left;
  RECT label_size = Units(window, 0, 0, 0, 8);
  int browse = ButtonWidth(window, IDC_BROWSE, 50);
  int label = CaptionWidth(window, IDC_FOLDER_LABEL);
  int y = margin.top;
  Place(window, IDC_FOLDER_LABEL, margin.left, y + (row - label_size.bottom) / 2, label + 2,
        label_size.bottom);
  int folder_x = margin.left + label + gap;
  Place(window, IDC_FOLDER, folder_x, y, client.right - margin.left - browse - gap - folder_x, row);
  Place(window, IDC_BROWSE, client.right - margin.left - browse, y, browse, row);
  y += row + gap;
  // Two lines of the bold verdict.
  RECT verdict = Units(window, 0, 0, 0, 20);
  Place(window, IDC_VERDICT, margin.left, y, width, verdict.bottom);
  y += verdict.bottom + gap;
  int buttons_y = client.bottom - margin.top - row;
  Place(window, IDC_REPORT, margin.left, y, width, std::max<int>(row, buttons_y - gap - y));
  int x = margin.left;
  for (int id : {IDC_FIX, IDC_CHECK, IDC_STAMP}) {
    int button = ButtonWidth(window, id, 50);
    Place(window, id, x, buttons_y, button, row);
    x += button + gap;
  }
  int close = ButtonWidth(window, IDCANCEL, 50);
  Place(window, IDCANCEL, client.right - margin.left - close, buttons_y, close, row);
  InvalidateRect(window, nullptr, TRUE);
}

// The bold font of the verdict and the fixed one of the report, made anew
// for the window's font (which follows its DPI).
void MakeFonts(KitWindow& kit) {
  if (kit.bold != nullptr) DeleteObject(kit.bold);
  if (kit.fixed != nullptr) DeleteObject(kit.fixed);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(kit.window, WM_GETFONT, 0, 0)), sizeof font,
             &font);
  LOGFONTW bold = font;
  bold.lfWeight = FW_BOLD;
  kit.bold = CreateFontIndirectW(&bold);
  LOGFONTW fixed = font;
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  wcscpy(fixed.lfFaceName, L"Consolas");
  kit.fixed = CreateFontIndirectW(&fixed);
  SendDlgItemMessageW(kit.window, IDC_VERDICT, WM_SETFONT, reinterpret_cast<WPARAM>(kit.bold),
                      TRUE);
  SendDlgItemMessageW(kit.window, IDC_REPORT, WM_SETFONT, reinterpret_cast<WPARAM>(kit.fixed),
                      TRUE);
}

// The buttons a folder's report allows, and Enter's default.
void EnableButtons(KitWindow& kit) {
  bool folder = !kit.folder.empty();
  EnableWindow(GetDlgItem(kit.window, IDC_FIX), folder && kit.checked && HasFixToWrite(kit.run));
  EnableWindow(GetDlgItem(kit.window, IDC_CHECK), folder);
  EnableWindow(GetDlgItem(kit.window, IDC_STAMP),
               folder && kit.checked && !kit.run.stopped.failed());
  SendMessageW(kit.window, DM_SETDEFID, folder ? IDC_CHECK : IDC_BROWSE, 0);
}

// What the window shows before a folder is chosen.
void ShowNoFolder(KitWindow& kit) {
  SetWindowTextW(kit.window, Utf16OfUtf8<std::wstring>(KitTitle("")).c_str());
  SetControlText(kit.window, IDC_FOLDER, "");
  if (kit.inside_archive) {
    SetControlText(kit.window, IDC_VERDICT,
                   "launch-kit runs from inside a zip file: extract the kit first.");
    SetControlText(kit.window, IDC_REPORT,
                   "Windows has taken launch-kit.exe alone out of the zip, into a folder for "
                   "temporary files, and the rest of the kit (launch.exe, the guide) is not "
                   "beside it.\r\n\r\nRight-click the zip file, choose Extract All..., and start "
                   "launch-kit.exe from the folder it makes.");
  } else {
    SetControlText(kit.window, IDC_VERDICT,
                   "Choose the disc's folder: click Browse..., or drop the folder onto this "
                   "window.");
    SetControlText(kit.window, IDC_REPORT,
                   "launch-kit tells what launch.exe will do in the folder that holds "
                   "autorun.inf (the root of a disc or a stick, or any folder), warns about "
                   "every trap, writes the fixes for you (Fix all), and makes the launcher with "
                   "your icon and names (Make the launcher...).");
  }
  EnableButtons(kit);
}

// Checks the folder (with `fix`, writes the fixes first) and shows what
// came of it, what `done` says first under `action`'s name.
void CheckNow(KitWindow& kit, bool fix, const std::string& action, std::vector<std::string> done) {
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::string whole = kit.folder;
  try {
    kit.run = RunOnFolder(kit.folder, kit.launcher, DefaultCodePage(), kit.launcher_given, fix);
    kit.checked = true;
    if (fix) {
      for (const std::string& line : FixesInWords(kit.run)) done.push_back(line);
    }
    whole = FolderMadeWhole(FolderAsMeant(kit.folder));
    SetControlText(kit.window, IDC_VERDICT, TopLine(kit.run));
    SetControlText(kit.window, IDC_REPORT, ShownText(whole, kit.run, action, done));
  } catch (const std::exception& failure) {
    kit.checked = false;
    SetControlText(kit.window, IDC_VERDICT, FailureInWords(failure));
    SetControlText(kit.window, IDC_REPORT, "");
  }
  SetWindowTextW(kit.window, Utf16OfUtf8<std::wstring>(KitTitle(whole)).c_str());
  SetControlText(kit.window, IDC_FOLDER, whole);
  EnableButtons(kit);
  SetCursor(old);
}

void ChooseAndCheck(KitWindow& kit, const std::string& folder) {
  if (folder.empty()) return;
  kit.folder = folder;
  kit.launcher = "launch.exe";
  kit.launcher_given = false;
  CheckNow(kit, false, "", {});
}

// A folder dropped onto the window: the first thing dropped, or the folder
// of a file dropped (autorun.inf, say).
void Dropped(KitWindow& kit, HDROP drop) {
  UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring path(length + 1, L'\0');
  DragQueryFileW(drop, 0, path.data(), length + 1);
  DragFinish(drop);
  path.resize(length);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    path = path.substr(0, path.find_last_of(L"\\/"));
    if (path.size() == 2 && path[1] == L':') path += L'\\';
  }
  ChooseAndCheck(kit, Utf8OfUtf16(path.c_str()));
}

// "Make the launcher...": the launcher the folder has, or the kit's own, stamped.
void MakeTheLauncher(KitWindow& kit) {
  StampRequest request;
  request.folder = FolderMadeWhole(FolderAsMeant(kit.folder));
  std::string separator = !request.folder.empty() && request.folder.back() == '\\' ? "" : "\\";
  request.current =
      kit.run.report.folder.launcher.empty() ? kit.launcher : kit.run.report.folder.launcher;
  std::string there = request.folder + separator + request.current;
  std::string own = KitFolder() + "\\launch.exe";
  if (IsLauncherAt(there)) {
    request.source = there;
  } else if (IsLauncherAt(own)) {
    request.source = own;
  } else {
    SetControlText(kit.window, IDC_VERDICT,
                   "The kit's launch.exe is not beside launch-kit.exe, and the folder has no "
                   "launcher: extract the whole kit, and start launch-kit.exe from it.");
    return;
  }
  StampOutcome outcome = RunStampDialog(kit.instance, kit.window, request);
  if (!outcome.written) return;
  kit.launcher = outcome.name;
  kit.launcher_given = true;
  CheckNow(kit, false, "Make the launcher", outcome.said);
}

INT_PTR OnCommand(KitWindow& kit, int id) {
  switch (id) {
    case IDC_BROWSE:
      ChooseAndCheck(kit, ChooseFolder(kit.window, kit.folder));
      return TRUE;
    case IDC_FIX:
      CheckNow(kit, true, "Fix all", {});
      return TRUE;
    case IDC_CHECK:
      if (!kit.folder.empty()) CheckNow(kit, false, "", {});
      return TRUE;
    case IDC_STAMP:
      if (kit.checked) MakeTheLauncher(kit);
      return TRUE;
    case IDCANCEL:
      EndDialog(kit.window, 0);
      return TRUE;
  }
  return FALSE;
}

INT_PTR HandleKitMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KitWindow* kit = WindowOf(window);
  switch (message) {
    case WM_INITDIALOG: {
      kit = reinterpret_cast<KitWindow*>(lparam);
      SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(kit));
      kit->window = window;
      kit->dpi = DpiOf(window);
      SetCaptions(window, IDD_KIT);
      MakeFonts(*kit);
      DragAcceptFiles(window, TRUE);
      // Open to more than the template's size, for the report's sake, but
      // within the screen it opens on, and in its middle.
      RECT size = Units(window, 0, 0, 480, 320);
      AdjustWindowRectEx(&size, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
      MONITORINFO screen{sizeof screen, {}, {}, 0};
      GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &screen);
      const RECT& room = screen.rcWork;
      int width = std::min<int>(size.right - size.left, (room.right - room.left) * 9 / 10);
      int height = std::min<int>(size.bottom - size.top, (room.bottom - room.top) * 9 / 10);
      SetWindowPos(window, nullptr, room.left + (room.right - room.left - width) / 2,
                   room.top + (room.bottom - room.top - height) / 2, width, height, SWP_NOZORDER);
      Layout(*kit);
      if (kit->folder.empty()) {
        ShowNoFolder(*kit);
        SetFocus(GetDlgItem(window, IDC_BROWSE));
      } else {
        ChooseAndCheck(*kit, kit->folder);
        SetFocus(GetDlgItem(window, IDC_REPORT));
      }
      return FALSE;  // the focus is set
    }
    case WM_SIZE:
      if (kit != nullptr) Layout(*kit);
      return TRUE;
    case WM_GETMINMAXINFO: {
      if (kit == nullptr) return FALSE;
      RECT least = Units(window, 0, 0, 300, 180);
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {least.right, least.bottom};
      return TRUE;
    }
    case WM_DPICHANGED: {
      if (kit == nullptr) return FALSE;
      kit->dpi = HIWORD(wparam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      MakeFonts(*kit);
      Layout(*kit);
      return TRUE;
    }
    case WM_DROPFILES:
      if (kit != nullptr) Dropped(*kit, reinterpret_cast<HDROP>(wparam));
      return TRUE;
    case WM_COMMAND:
      if (kit != nullptr && HIWORD(wparam) == BN_CLICKED) return OnCommand(*kit, LOWORD(wparam));
      return FALSE;
    case WM_CLOSE:
      EndDialog(window, 0);
      return TRUE;
    case WM_DESTROY:
      if (kit != nullptr) {
        if (kit->bold != nullptr) DeleteObject(kit->bold);
        if (kit->fixed != nullptr) DeleteObject(kit->fixed);
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK KitProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return Guarded(window, IDC_VERDICT,
                 [&] { return HandleKitMessage(window, message, wparam, lparam); });
}

}  // namespace

int RunKitWindow(HINSTANCE instance, const std::string& folder) {
  KitWindow kit;
  kit.instance = instance;
  kit.folder = folder;
  kit.inside_archive = InsideAnArchive(KitFolder(), TemporaryFolder());
  INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_KIT), nullptr, KitProc,
                                   reinterpret_cast<LPARAM>(&kit));
  return result == -1 ? 1 : 0;
}
