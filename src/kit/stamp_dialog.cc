#include "stamp_dialog.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "ascii.h"
#include "author_files.h"
#include "check_platform.h"
#include "console.h"
#include "folder_change.h"
#include "kit_platform.h"
#include "kit_resources.h"
#include "kit_words.h"
#include "launcher_program.h"
#include "stamp_resources.h"
#include "stamp_run.h"
#include "utf8.h"

namespace {

// The names the dialog sets, each by its field.
struct NameField {
  int id;
  const char16_t* key;
};
// Start and Write both walk this table, so a row added here is read and written alike. The version
// and the file name are handled apart, as they do not go into the stamped strings.
const NameField kNameFields[] = {{IDC_COMPANY, u"CompanyName"},
                                 {IDC_PRODUCT, u"ProductName"},
                                 {IDC_DESCRIPTION, u"FileDescription"},
                                 {IDC_COPYRIGHT, u"LegalCopyright"}};

struct StampDialog {
  const StampRequest* request = nullptr;
  StampOutcome outcome;
  LauncherCarries carries;
  std::vector<std::pair<int, std::string>> started;  // each field's text at the start
  std::vector<HICON> previews;                       // at each of kPreviewSizes
  HWND window = nullptr;
};

// What the launcher carries under `key`, as the field starts with it: the
// kit's own words start empty, since they are not the author's.
std::string CarriedText(const LauncherCarries& carries, const std::u16string& key) {
  for (const auto& [name, value] : carries.strings) {
    if (name != key) continue;
    if (value == kKitDescription || value == kKitCopyright || value == kKitProduct) return "";
    return Utf8OfUtf16(value);
  }
  return "";
}

// The launcher as the kit ships it, whose version is the kit's, not the
// author's: it still carries the kit's own description or product.
bool CarriesTheKitsVersion(const LauncherCarries& carries) {
  return std::any_of(carries.strings.begin(), carries.strings.end(), [](const auto& string) {
    return (string.first == u"FileDescription" && string.second == kKitDescription) ||
           (string.first == u"ProductName" && string.second == kKitProduct);
  });
}

std::string StartedText(const StampDialog& dialog, int id) {
  for (const auto& [field, text] : dialog.started) {
    if (field == id) return text;
  }
  return "";
}

// The sizes the preview shows, as Explorer shows icons: small, medium,
// large and extra large, at 100 %.
const int kPreviewSizes[] = {16, 32, 48, 256};

// Each preview size at the dialog's DPI, as Explorer scales its icons.
std::vector<int> PreviewSizes(HWND window) {
  std::vector<int> sizes;
  for (int size : kPreviewSizes) sizes.push_back(MulDiv(size, static_cast<int>(DpiOf(window)), 96));
  return sizes;
}

// The preview's width and height: the sizes side by side, a gap between.
SIZE PreviewArea(HWND window) {
  std::vector<int> sizes = PreviewSizes(window);
  int gap = Units(window, 0, 0, 4, 0).right;
  SIZE area{0, 0};
  for (int size : sizes) {
    area.cx += size + gap;
    area.cy = std::max<LONG>(area.cy, size);
  }
  return area;
}

void ShowPreview(StampDialog& dialog, std::vector<HICON> icons, const std::string& note) {
  for (HICON icon : dialog.previews) DestroyIcon(icon);
  dialog.previews = std::move(icons);
  InvalidateRect(GetDlgItem(dialog.window, IDC_ICON_PREVIEW), nullptr, TRUE);
  SetControlText(dialog.window, IDC_ICON_NOTE, note);
}

// The icon at each size, side by side, bottoms aligned, as Explorer draws it.
void DrawPreview(const StampDialog& dialog, const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  std::vector<int> sizes = PreviewSizes(dialog.window);
  int gap = Units(dialog.window, 0, 0, 4, 0).right;
  int x = item.rcItem.left, bottom = item.rcItem.bottom;
  for (size_t i = 0; i < sizes.size() && i < dialog.previews.size(); ++i) {
    DrawIconEx(item.hDC, x, bottom - sizes[i], dialog.previews[i], sizes[i], sizes[i], 0, nullptr,
               DI_NORMAL);
    x += sizes[i] + gap;
  }
}

// What the status says until something is refused, and again once the
// icon changes: what a refusal said is of the old one.
constexpr char kStatusAtStart[] =
    "It is written into the folder; only a launcher is ever replaced, kept for Undo, which takes "
    "it all back.";

// The preview of the icon named in its field, or of the launcher's own.
void UpdatePreview(StampDialog& dialog) {
  std::string path = ControlText(dialog.window, IDC_ICON_FILE);
  std::vector<int> sizes = PreviewSizes(dialog.window);
  if (path.empty()) {
    std::vector<HICON> own = IconsOfProgram(dialog.request->source, sizes);
    bool none = own.empty();
    ShowPreview(dialog, std::move(own),
                !none ? "The launcher's icon now. Choose your logo (a PNG, JPEG, BMP, GIF or "
                        "TIFF picture, or an .ico) to give it yours."
                      : "The launcher has no icon of its own: Windows shows its plain program "
                        "icon. Choose your logo (a picture, or an .ico).");
    return;
  }
  std::string problem;
  std::vector<HICON> icons = IconsOfFile(path, sizes, problem);
  bool none = icons.empty();
  ShowPreview(
      dialog, std::move(icons),
      !none ? "As Explorer shows it, at 16, 32, 48 and 256 pixels." : "This file " + problem + ".");
}

// Every control in its place, the labels as wide as the widest of them needs,
// and the dialog as tall as they make it.
void Layout(HWND window) {
  RECT units = Units(window, 7, 4, 14, 320);  // margin, gap, a row, the dialog's width
  int margin = units.left, gap = units.top, row = units.right, width = units.bottom;
  static const int kLabels[] = {IDC_ICON_LABEL,        IDC_COMPANY_LABEL,   IDC_PRODUCT_LABEL,
                                IDC_DESCRIPTION_LABEL, IDC_COPYRIGHT_LABEL, IDC_VERSION_LABEL,
                                IDC_NAME_LABEL};
  int label = 0;
  for (int id : kLabels) label = std::max(label, CaptionWidth(window, id));
  int padding = Units(window, 0, 0, 16, 0).right;
  int browse = std::max<int>(CaptionWidth(window, IDC_ICON_BROWSE) + padding,
                             Units(window, 0, 0, 50, 0).right);
  int field_x = margin + label + gap, right = width - margin;
  int text_height = Units(window, 0, 0, 0, 8).bottom, text_y = (row - text_height) / 2;
  int y = margin;
  Place(window, IDC_ICON_LABEL, margin, y + text_y, label, text_height);
  Place(window, IDC_ICON_FILE, field_x, y, right - browse - gap - field_x, row);
  Place(window, IDC_ICON_BROWSE, right - browse, y, browse, row);
  y += row + gap;
  SIZE area = PreviewArea(window);
  Place(window, IDC_ICON_NOTE, field_x, y, right - field_x, 3 * text_height);
  y += 3 * text_height + gap;
  Place(window, IDC_ICON_PREVIEW, field_x, y, std::min<int>(area.cx, right - field_x), area.cy);
  y += area.cy + gap;
  const struct {
    int label, field;
    bool half;
  } kRows[] = {
      {IDC_COMPANY_LABEL, IDC_COMPANY, false},         {IDC_PRODUCT_LABEL, IDC_PRODUCT, false},
      {IDC_DESCRIPTION_LABEL, IDC_DESCRIPTION, false}, {IDC_COPYRIGHT_LABEL, IDC_COPYRIGHT, false},
      {IDC_VERSION_LABEL, IDC_VERSION, true},          {IDC_NAME_LABEL, IDC_NAME, true}};
  for (const auto& each : kRows) {
    Place(window, each.label, margin, y + text_y, label, text_height);
    Place(window, each.field, field_x, y, each.half ? (right - field_x) / 2 : right - field_x, row);
    y += row + gap;
  }
  Place(window, IDC_STAMP_STATUS, margin, y, right - margin, 3 * text_height);
  y += 3 * text_height + gap;
  int cancel =
      std::max<int>(CaptionWidth(window, IDCANCEL) + padding, Units(window, 0, 0, 50, 0).right);
  int write = std::max<int>(CaptionWidth(window, IDOK) + padding, Units(window, 0, 0, 50, 0).right);
  Place(window, IDCANCEL, right - cancel, y, cancel, row);
  Place(window, IDOK, right - cancel - gap - write, y, write, row);
  RECT frame{0, 0, width, y + row + margin};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  // Centred on its owner, as it was.
  RECT now;
  GetWindowRect(window, &now);
  int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
  SetWindowPos(window, nullptr, now.left + (now.right - now.left - frame_width) / 2,
               now.top + (now.bottom - now.top - frame_height) / 2, frame_width, frame_height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Start(StampDialog& dialog) {
  HWND window = dialog.window;
  SetCaptions(window, IDD_STAMP);
  Layout(window);
  dialog.carries = WhatLauncherCarries(dialog.request->source);
  for (const NameField& field : kNameFields) {
    dialog.started.push_back({field.id, CarriedText(dialog.carries, field.key)});
  }
  // The kit's own version starts empty: left so, the launcher carries none.
  dialog.started.push_back({IDC_VERSION, CarriesTheKitsVersion(dialog.carries)
                                             ? std::string()
                                             : CarriedText(dialog.carries, u"FileVersion")});
  SendDlgItemMessageW(window, IDC_VERSION, EM_SETCUEBANNER, FALSE,
                      reinterpret_cast<LPARAM>(L"as 1.0.0.0"));
  dialog.started.push_back({IDC_NAME, dialog.request->current});
  for (const auto& [id, text] : dialog.started) SetControlText(window, id, text);
  SetWindowTextW(
      window,
      Utf16OfUtf8<std::wstring>("Make the launcher \u2014 " + dialog.request->folder).c_str());
  SetControlText(window, IDC_STAMP_STATUS, kStatusAtStart);
  UpdatePreview(dialog);
}

bool SameName(const std::string& a, const std::string& b) {
  std::wstring x = Utf16OfUtf8<std::wstring>(a), y = Utf16OfUtf8<std::wstring>(b);
  return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                              static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

// The launcher under its old name, `current`, once `name` is written: one
// launcher on a disc, if the author agrees, removed as a step of `change`.
// What came of it, in words.
std::string RemoveTheOldLauncher(HWND window, const std::string& folder, const std::string& name,
                                 const std::string& current, FolderChange& change) {
  std::wstring question =
      Utf16OfUtf8<std::wstring>(name + " is written. Remove the old " + current +
                                " from the folder? A disc should hold one launcher.");
  if (MessageBoxW(window, question.c_str(), L"Make the launcher",
                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES) {
    return "kept " + current + " beside it: keep one launcher";
  }
  FileRead old;
  FileError error;
  if (!ReadWhole(JoinPath(folder, current), kLargestLauncher, old, error) ||
      !change.Remove(current, old, error)) {
    return current + " could not be removed: " + error.words;
  }
  return "removed " + current;
}

// Writes the launcher as the fields say; false, with why in the dialog,
// when it cannot be written.
bool Write(StampDialog& dialog) {
  HWND window = dialog.window;
  auto refuse = [&](int field, const std::string& why) {
    SetControlText(window, IDC_STAMP_STATUS, why);
    if (field != 0) SetFocus(GetDlgItem(window, field));
    return false;
  };
  std::string name = ControlText(window, IDC_NAME);
  if (std::string problem = LauncherNameProblem(name); !problem.empty()) {
    return refuse(IDC_NAME, "The name: " + problem + ".");
  }
  std::string version = ControlText(window, IDC_VERSION);
  uint16_t numbers[4];
  bool version_changed = version != StartedText(dialog, IDC_VERSION);
  if (version_changed && !version.empty() && !ParseVersionNumbers(version, numbers)) {
    return refuse(IDC_VERSION,
                  "The version is one to four numbers of 0 to 65535 with dots between, as "
                  "1.0.0.0.");
  }
  StampOptions options;
  options.input = dialog.request->source;
  const std::string& folder = dialog.request->folder;
  options.output = folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + name;
  options.in_place =
      KindOfPath(options.output) == PathKind::kFile && SameFile(options.input, options.output);
  options.icon = ControlText(window, IDC_ICON_FILE);
  for (const NameField& field : kNameFields) {
    std::string text = ControlText(window, field.id);
    if (text != StartedText(dialog, field.id)) options.strings.push_back({field.key, text});
  }
  if (version_changed) options.version = version;
  options.version_emptied = version.empty() && CarriesTheKitsVersion(dialog.carries);
  // One change: the launcher written, and the old one removed if the author
  // agrees; Undo takes both back.
  FolderChange change(folder, "the launcher was made");
  StampDone done = StampLauncher(options, change);
  if (done.failure.failed()) return refuse(0, "Not written: " + done.failure.why + ".");
  dialog.outcome.written = true;
  dialog.outcome.name = name;
  dialog.outcome.said.push_back(done.said);
  for (const std::string& warning : done.warnings) dialog.outcome.said.push_back(warning);
  const std::string& current = dialog.request->current;
  if (!SameName(name, current) && IsLauncherAt(JoinPath(folder, current))) {
    dialog.outcome.said.push_back(RemoveTheOldLauncher(window, folder, name, current, change));
  }
  std::string no_undo = change.Commit();
  dialog.outcome.said.push_back(
      no_undo.empty() ? "Undo puts the launcher back as it was, while nothing in the folder changes"
                      : "this cannot be undone: " + no_undo);
  return true;
}

INT_PTR HandleStampMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* dialog = reinterpret_cast<StampDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      dialog = reinterpret_cast<StampDialog*>(lparam);
      SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
      dialog->window = window;
      Start(*dialog);
      return TRUE;
    case WM_COMMAND: {
      if (dialog == nullptr) return FALSE;
      int id = LOWORD(wparam);
      if (id == IDC_ICON_FILE && HIWORD(wparam) == EN_CHANGE) {
        SetControlText(window, IDC_STAMP_STATUS, kStatusAtStart);
        UpdatePreview(*dialog);
        return TRUE;
      }
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      if (id == IDC_ICON_BROWSE) {
        std::string chosen = ChooseIconFile(window, dialog->request->folder);
        if (!chosen.empty()) SetControlText(window, IDC_ICON_FILE, chosen);
        return TRUE;
      }
      if (id == IDOK) {
        if (Write(*dialog)) EndDialog(window, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(window, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM:
      if (dialog == nullptr || wparam != IDC_ICON_PREVIEW) return FALSE;
      DrawPreview(*dialog, *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DESTROY:
      if (dialog != nullptr) {
        for (HICON icon : dialog->previews) DestroyIcon(icon);
        dialog->previews.clear();
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK StampProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return HandleStampMessage(window, message, wparam, lparam);
}

}  // namespace

// The result of DialogBoxParamW is not needed: after a cancel, or when the dialog cannot be made,
// `written` is still false.
StampOutcome RunStampDialog(HINSTANCE instance, HWND owner, const StampRequest& request) {
  StampDialog dialog;
  dialog.request = &request;
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_STAMP), owner, StampProc,
                  reinterpret_cast<LPARAM>(&dialog));
  return dialog.outcome;
}
