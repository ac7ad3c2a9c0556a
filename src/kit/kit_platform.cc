/*
 * Wraps the Windows calls behind the kit's dialogs, so that callers pass and get UTF-8 while the
 * wide strings stay in here. Text is turned to UTF-16 on the way in and back on the way out. A
 * dialog that is cancelled gives an empty string or false, not an error. The icon loaders give one
 * icon for each size asked or none at all, and the icons they return are the caller's to destroy.
 * The folder dialogs need COM started on the calling thread, as wWinMain does.
 */
#include "kit_platform.h"

#include "utf8.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "author_files.h"
#include "console.h"
#include "icon_file.h"
#include "icon_pictures_win32.h"
#include "kit_resources.h"
#include "stamp_run.h"

// The buffer has one place more than the text, for the null GetWindowTextW writes at its end, and
// is then cut back. An empty control has length 0 and gives an empty string.
std::string ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return Utf8OfUtf16(text.c_str());
}

void SetControlText(HWND dialog, int id, const std::string& utf8) {
  SetDlgItemTextW(dialog, id, Utf16OfUtf8<std::wstring>(utf8).c_str());
}

// Captions are looked up by dialog as well as by id, because IDCANCEL is in both: "Close" in the
// main window, "Cancel" in the other. Within one dialog each letter after "&" is used once, and a
// new caption has to keep to that, or Alt with the letter no longer presses one control alone.
void SetCaptions(HWND window, int dialog) {
  static const struct {
    int dialog, id;
    const wchar_t* caption;
  } kCaptions[] = {{IDD_KIT, IDC_FOLDER_LABEL, L"&Folder:"},
                   {IDD_KIT, IDC_BROWSE, L"&Browse\u2026"},
                   {IDD_KIT, IDC_FIX, L"Fix &all"},
                   {IDD_KIT, IDC_UNDO, L"&Undo"},
                   {IDD_KIT, IDC_CHECK, L"&Check again"},
                   {IDD_KIT, IDC_STAMP, L"&Make the launcher\u2026"},
                   {IDD_KIT, IDC_GUIDE, L"&Help"},
                   {IDD_KIT, IDCANCEL, L"C&lose"},
                   {IDD_STAMP, IDC_ICON_LABEL, L"&Icon:"},
                   {IDD_STAMP, IDC_ICON_BROWSE, L"B&rowse\u2026"},
                   {IDD_STAMP, IDC_COMPANY_LABEL, L"C&ompany:"},
                   {IDD_STAMP, IDC_PRODUCT_LABEL, L"&Product:"},
                   {IDD_STAMP, IDC_DESCRIPTION_LABEL, L"&Description:"},
                   {IDD_STAMP, IDC_COPYRIGHT_LABEL, L"Cop&yright:"},
                   {IDD_STAMP, IDC_VERSION_LABEL, L"&Version:"},
                   {IDD_STAMP, IDC_NAME_LABEL, L"&Name on the disc:"},
                   {IDD_STAMP, IDOK, L"&Write the launcher"},
                   {IDD_STAMP, IDCANCEL, L"Cancel"}};
  for (const auto& each : kCaptions) {
    if (each.dialog == dialog) SetDlgItemTextW(window, each.id, each.caption);
  }
}

UINT DpiOf(HWND window) {
  // Windows 10 tells a window's own; before it, the screen's is every window's.
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  // Looked up while running, and once, because user32.dll has this function only from Windows 10
  // on; linked in the usual way, it would keep the program from starting on anything older.
  static const auto get_dpi = reinterpret_cast<GetDpiForWindowCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi != nullptr) {
    if (UINT dpi = get_dpi(window); dpi != 0) return dpi;
  }
  HDC screen = GetDC(nullptr);
  UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  return dpi != 0 ? dpi : 96;
}

// MapDialogRect rewrites the rectangle in place, scaling across by a quarter of the font's average
// character width and down by an eighth of its height. With characters 8 by 16 pixels, a right of
// 4 becomes 8 and a bottom of 8 becomes 16.
RECT Units(HWND window, int left, int top, int right, int bottom) {
  RECT rect{left, top, right, bottom};
  MapDialogRect(window, &rect);
  return rect;
}

int CaptionWidth(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  std::wstring caption = Utf16OfUtf8<std::wstring>(ControlText(window, id));
  caption.erase(std::remove(caption.begin(), caption.end(), L'&'), caption.end());
  HDC dc = GetDC(control);
  // A fresh device context holds the system's font, so the control's own is selected before
  // measuring, and the old one is put back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

// SWP_NOZORDER makes Windows ignore the null before the position. Without it the control would
// move to the top of the order, which is also the order Tab goes through.
void Place(HWND window, int id, int x, int y, int width, int height) {
  SetWindowPos(GetDlgItem(window, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The shell's folder dialog of Windows Vista and later.
bool ChooseWithItemDialog(HWND owner, const std::string& start, std::string& chosen) {
  IFileOpenDialog* dialog = nullptr;
  // This is the one case that returns false, and it sends ChooseFolder to the older dialog.
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog)))) {
    return false;
  }
  DWORD options = 0;
  dialog->GetOptions(&options);
  // Added to the options the dialog already has. FOS_FORCEFILESYSTEM keeps the choice to items
  // with a path on disk, which SIGDN_FILESYSPATH asks for below.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(L"Choose the disc's folder");
  if (!start.empty()) {
    IShellItem* folder = nullptr;
    // A start folder that is gone or cannot be parsed is passed over, and the dialog opens where
    // it would by itself.
    if (SUCCEEDED(SHCreateItemFromParsingName(Utf16OfUtf8<std::wstring>(start).c_str(), nullptr,
                                              IID_PPV_ARGS(&folder)))) {
      dialog->SetFolder(folder);
      folder->Release();
    }
  }
  if (SUCCEEDED(dialog->Show(owner))) {
    IShellItem* result = nullptr;
    if (SUCCEEDED(dialog->GetResult(&result))) {
      PWSTR path = nullptr;
      if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = Utf8OfUtf16(path);
        CoTaskMemFree(path);
      }
      result->Release();
    }
  }
  dialog->Release();
  // True after Cancel too, with `chosen` left empty; false would open the older dialog on top of
  // the author's refusal.
  return true;
}

}  // namespace

std::string ChooseFolder(HWND owner, const std::string& start) {
  std::string chosen;
  if (ChooseWithItemDialog(owner, start, chosen)) return chosen;
  // Where that dialog is missing, the older one.
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = L"Choose the disc's folder";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&browse);
  if (list == nullptr) return "";
  wchar_t path[MAX_PATH] = L"";
  if (SHGetPathFromIDListW(list, path)) chosen = Utf8OfUtf16(path);
  CoTaskMemFree(list);
  return chosen;
}

std::string ChooseIconFile(HWND owner, const std::string& start) {
  // The zeros matter: the dialog reads this buffer first, as the file name to show, and an empty
  // one shows none.
  std::vector<wchar_t> path(32768, L'\0');
  std::wstring folder = Utf16OfUtf8<std::wstring>(start);
  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = owner;
  // Pairs of a caption and its patterns, each ended by a null. The literal's own final null makes
  // the second one that ends the list.
  open.lpstrFilter = L"Icons (*.ico, *.png)\0*.ico;*.png\0All files\0*.*\0";
  open.lpstrFile = path.data();
  open.nMaxFile = static_cast<DWORD>(path.size());
  open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  open.lpstrTitle = L"Choose the launcher's icon";
  open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  return GetOpenFileNameW(&open) ? Utf8OfUtf16(path.data()) : "";
}

std::vector<HICON> IconsOfFile(const std::string& path, const std::vector<int>& sizes,
                               std::string& problem) {
  std::vector<HICON> icons;
  std::vector<IconImage> images;
  if (Failure failure = IconOfFile(path, images); failure.failed()) {
    problem = failure.why;
    return icons;
  }
  // The image for each size as Windows picks it from the icon's directory.
  std::string directory = GroupIconResource(images, 1);
  for (int size : sizes) {
    int id = LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(directory.data()), TRUE, size,
                                         size, LR_DEFAULTCOLOR);
    // Ids count from 1 in the order of `images`, so id 3 is images[2]; 0 means that no image was
    // found for this size.
    if (id < 1 || static_cast<size_t>(id) > images.size()) continue;
    std::string& bytes = images[static_cast<size_t>(id - 1)].bytes;
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, size,
                                          size, LR_DEFAULTCOLOR);
    if (icon != nullptr) icons.push_back(icon);
  }
  // One size missed spoils the lot, since the icons carry no mark of their size and a caller could
  // not tell which one is absent.
  if (icons.size() != sizes.size()) {
    for (HICON icon : icons) DestroyIcon(icon);
    icons.clear();
    problem = "makes no icon Windows shows here: " + LastErrorText();
  }
  return icons;
}

std::vector<HICON> IconsOfProgram(const std::string& path, const std::vector<int>& sizes) {
  std::vector<HICON> icons;
  // Mapped as data, so none of the program's code runs and one built for another processor can be
  // read as well.
  HMODULE program = LoadLibraryExW(Utf16OfUtf8<std::wstring>(path).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (program == nullptr) return icons;
  for (int size : sizes) {
    HICON icon = static_cast<HICON>(
        LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon != nullptr) icons.push_back(icon);
  }
  // The icons stay valid after this: without LR_SHARED, LoadImageW makes them separately from the
  // module.
  FreeLibrary(program);
  if (icons.size() != sizes.size()) {
    for (HICON icon : icons) DestroyIcon(icon);
    icons.clear();
  }
  return icons;
}

bool ChooseOne(HWND owner, const std::string& instruction, const std::string& content,
               const std::vector<std::string>& choices, size_t& chosen) {
  // Button ids start well above those of the common buttons, such as IDCANCEL, which is 2. The
  // third choice has id 102, and 102 - 100 gives its index, 2.
  constexpr int kFirst = 100;
  std::vector<std::wstring> captions;
  for (const std::string& choice : choices) {
    // A name's "&" is itself, not the mark of a button's key.
    std::wstring caption;
    for (wchar_t c : Utf16OfUtf8<std::wstring>(choice))
      caption += c == L'&' ? L"&&" : std::wstring(1, c);
    captions.push_back(caption);
  }
  // Built only once `captions` is complete. The buttons point into its strings, and a vector that
  // grows may move them and leave the pointers dangling.
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (size_t i = 0; i < captions.size(); ++i) {
    buttons.push_back({kFirst + static_cast<int>(i), captions[i].c_str()});
  }
  std::wstring main = Utf16OfUtf8<std::wstring>(instruction);
  std::wstring words = Utf16OfUtf8<std::wstring>(content);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  config.pszWindowTitle = L"Fix all";
  config.pszMainInstruction = main.c_str();
  config.pszContent = words.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = kFirst;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return false;
  // Cancel, Esc and the closed dialog come back as IDCANCEL, below kFirst, and leave `chosen`
  // untouched.
  if (pressed < kFirst || pressed >= kFirst + static_cast<int>(choices.size())) return false;
  chosen = static_cast<size_t>(pressed - kFirst);
  return true;
}

std::string KitFolder() {
  std::vector<wchar_t> path(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring own(path.data(), length);
  // Cuts at the last separator: C:\Kit\launch-kit.exe gives C:\Kit, and D:\launch-kit.exe gives D:
  // alone.
  return Utf8OfUtf16(own.substr(0, own.find_last_of(L"\\/")).c_str());
}

std::string TemporaryFolder() {
  wchar_t path[MAX_PATH + 2] = L"";
  DWORD length = GetTempPathW(MAX_PATH + 1, path);
  std::wstring folder(path, length);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return Utf8OfUtf16(folder.c_str());
}
