#include "kit_window.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "check_platform.h"
#include "check_progress.h"
#include "check_run.h"
#include "console.h"
#include "folder_change.h"
#include "kit_job.h"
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
  bool undoable = false;  // the folder's last change can be undone
  // The check, the fixes or the undo running on a thread of their own, with
  // how far they are.
  HANDLE worker = nullptr;
  Job* job = nullptr;
  CheckProgress progress;
};

constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressEvery = 200;  // ms

KitWindow* WindowOf(HWND window) {
  // Null until WM_INITDIALOG stores the pointer. Windows sends some messages before that,
  // WM_GETMINMAXINFO among them, hence the null tests in KitProc.
  return reinterpret_cast<KitWindow*>(GetWindowLongPtrW(window, DWLP_USER));
}

// The width a button needs for its caption, at least `least` dialog units.
int ButtonWidth(HWND window, int id, int least) {
  // Sixteen units in all for the space around the caption, so a longer caption or larger font
  // widens the button instead of being cut off.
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
  for (int id : {IDC_FIX, IDC_UNDO, IDC_CHECK, IDC_STAMP}) {
    int button = ButtonWidth(window, id, 50);
    Place(window, id, x, buttons_y, button, row);
    x += button + gap;
  }
  int close = ButtonWidth(window, IDCANCEL, 50);
  Place(window, IDCANCEL, client.right - margin.left - close, buttons_y, close, row);
  int guide = ButtonWidth(window, IDC_GUIDE, 50);
  Place(window, IDC_GUIDE, client.right - margin.left - close - gap - guide, buttons_y, guide, row);
  InvalidateRect(window, nullptr, TRUE);
}

// The bold font of the verdict and the fixed one of the report, made anew
// for the window's font (which follows its DPI).
void MakeFonts(KitWindow& kit) {
  if (kit.bold != nullptr) DeleteObject(kit.bold);
  if (kit.fixed != nullptr) DeleteObject(kit.fixed);
  // Both fonts start from the dialog's own, so they inherit its height and change only weight or
  // face.
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(kit.window, WM_GETFONT, 0, 0)), sizeof font,
             &font);
  LOGFONTW bold = font;
  bold.lfWeight = FW_BOLD;
  kit.bold = CreateFontIndirectW(&bold);
  LOGFONTW fixed = font;
  // The pitch and family guide Windows to another fixed-width font where Consolas is not
  // installed.
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  wcscpy(fixed.lfFaceName, L"Consolas");
  kit.fixed = CreateFontIndirectW(&fixed);
  SendDlgItemMessageW(kit.window, IDC_VERDICT, WM_SETFONT, reinterpret_cast<WPARAM>(kit.bold),
                      TRUE);
  SendDlgItemMessageW(kit.window, IDC_REPORT, WM_SETFONT, reinterpret_cast<WPARAM>(kit.fixed),
                      TRUE);
}

// The buttons a folder's report allows, and Enter's default; while a job
// runs, only Check again, as Cancel for a check. The focus stays on a
// control that takes it.
void EnableButtons(KitWindow& kit) {
  bool folder = !kit.folder.empty();
  bool idle = kit.job == nullptr;
  bool cancellable = !idle && kit.job->kind == Job::kCheck;
  EnableWindow(GetDlgItem(kit.window, IDC_BROWSE), idle);
  EnableWindow(GetDlgItem(kit.window, IDC_FOLDER), idle);
  EnableWindow(GetDlgItem(kit.window, IDC_FIX),
               idle && folder && kit.checked && HasFixToWrite(kit.run));
  EnableWindow(GetDlgItem(kit.window, IDC_UNDO), idle && folder && kit.undoable);
  EnableWindow(GetDlgItem(kit.window, IDC_CHECK), folder && (idle || cancellable));
  SetDlgItemTextW(kit.window, IDC_CHECK, idle ? L"&Check again" : L"&Cancel");
  EnableWindow(GetDlgItem(kit.window, IDC_STAMP),
               idle && folder && kit.checked && !kit.run.stopped.failed());
  SendMessageW(kit.window, DM_SETDEFID, folder ? IDC_CHECK : IDC_BROWSE, 0);
  HWND focus = GetFocus();
  if (focus == nullptr || !IsWindowEnabled(focus) || !IsChild(kit.window, focus)) {
    SendMessageW(kit.window, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(kit.window, IDC_REPORT)), TRUE);
  }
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

// Starts `job` on a thread of its own: the window stays, shows how far it
// is, and, for a check, lets it be cancelled.
void StartJob(KitWindow& kit, Job* job) {
  job->window = kit.window;
  job->folder = kit.folder;
  if (job->launcher.empty()) {
    job->launcher = kit.launcher;
    job->launcher_given = kit.launcher_given;
  }
  SetWindowTextW(kit.window, Utf16OfUtf8<std::wstring>(KitTitle(kit.folder)).c_str());
  SetControlText(kit.window, IDC_FOLDER, FolderShown(kit.folder));
  kit.progress.read = 0;
  kit.progress.total = 0;
  kit.progress.cancelled = false;
  job->progress = &kit.progress;
  kit.job = job;
  SetControlText(kit.window, IDC_VERDICT, ProgressInWords(0, 0, job->kind == Job::kCheck));
  EnableButtons(kit);
  SetTimer(kit.window, kProgressTimer, kProgressEvery, nullptr);
  kit.worker = CreateThread(nullptr, 0, RunJob, job, 0, nullptr);
  if (kit.worker == nullptr) RunJob(job);  // on this thread, then: it posts all the same
}

// The job posted back: what it did, then the report, shown.
void JobDone(KitWindow& kit, Job* job) {
  if (kit.worker != nullptr) {
    WaitForSingleObject(kit.worker, INFINITE);
    CloseHandle(kit.worker);
    kit.worker = nullptr;
  }
  KillTimer(kit.window, kProgressTimer);
  kit.job = nullptr;
  std::string whole = job->whole.empty() ? kit.folder : job->whole;
  if (job->cancelled) {
    kit.checked = false;
    SetControlText(kit.window, IDC_VERDICT, "The check is cancelled: nothing is written.");
    SetControlText(kit.window, IDC_REPORT, "");
  } else {
    kit.run = std::move(job->run);
    kit.checked = true;
    kit.undoable = job->undo.possible;
    // Undo after a Make the launcher puts the folder's own launcher back.
    if (job->kind == Job::kUndo) {
      kit.launcher = job->launcher;
      kit.launcher_given = job->launcher_given;
    }
    if (job->kind == Job::kFix && !job->remove.empty()) kit.launcher_given = true;
    if (job->kind == Job::kFix && !job->remove.empty()) kit.launcher = job->launcher;
    SetControlText(kit.window, IDC_VERDICT, TopLine(kit.run));
    std::string shown = ShownText(whole, kit.run, job->action, job->done);
    // Undo greyed, and why, where there is a change it cannot take back.
    if (!job->undo.why_not.empty()) {
      shown += "\r\nUndo is not possible: " + job->undo.why_not + ".\r\n";
    }
    SetControlText(kit.window, IDC_REPORT, shown);
  }
  SetWindowTextW(kit.window, Utf16OfUtf8<std::wstring>(KitTitle(whole)).c_str());
  SetControlText(kit.window, IDC_FOLDER, FolderShown(whole));
  delete job;
  EnableButtons(kit);
}

// How far the job is, shown at the top.
void ShowProgress(KitWindow& kit) {
  if (kit.job == nullptr) return;
  SetControlText(
      kit.window, IDC_VERDICT,
      ProgressInWords(kit.progress.read, kit.progress.total, kit.job->kind == Job::kCheck));
}

// Waits for the job that runs, a check cancelled first: a write of the
// fixes or of an undo is never cut short.
void FinishJob(KitWindow& kit) {
  if (kit.worker == nullptr) return;
  if (kit.job->kind == Job::kCheck) kit.progress.cancelled = true;
  WaitForSingleObject(kit.worker, INFINITE);
  MSG posted;
  if (PeekMessageW(&posted, kit.window, kJobDone, kJobDone, PM_REMOVE)) {
    JobDone(kit, reinterpret_cast<Job*>(posted.lParam));
  }
}

// Checks the folder and shows what came of it, with what `done` says first
// under `action`'s name.
void CheckNow(KitWindow& kit, const std::string& action, std::vector<std::string> done) {
  Job* job = new Job;
  job->kind = Job::kCheck;
  job->action = action;
  job->done = std::move(done);
  StartJob(kit, job);
}

// Fix all: where the folder holds several launchers, the author chooses the
// one that stays first; where OPEN lines compete, the one to open.
void FixAll(KitWindow& kit) {
  Job* job = new Job;
  job->kind = Job::kFix;
  job->action = "Fix all";
  const CheckReport& report = kit.run.report;
  const std::vector<std::string>& launchers = report.folder.launchers;
  size_t chosen = 0;
  if (launchers.size() > 1) {
    if (!ChooseOne(kit.window, "Which launcher stays on the disc?", SeveralLaunchersInWords(report),
                   KeepChoices(report), chosen)) {
      delete job;
      return;
    }
    for (size_t i = 0; i < launchers.size() && i < report.folder.launcher_states.size(); ++i) {
      if (i != chosen) job->remove.push_back({launchers[i], report.folder.launcher_states[i]});
    }
    job->launcher = launchers[chosen];
    job->launcher_given = true;
  }
  if (!report.competing_opens.empty()) {
    if (!ChooseOne(kit.window, "Which should the launcher open?", CompetingOpensInWords(report),
                   OpenChoices(report), chosen)) {
      delete job;
      return;
    }
    job->chosen.open = report.competing_opens[chosen].line;
  }
  if (!report.start_candidates.empty()) {
    if (!ChooseOne(kit.window, "Which should the disc start?", StartCandidatesInWords(report),
                   StartChoices(report), chosen)) {
      delete job;
      return;
    }
    job->chosen.start = report.start_candidates[chosen];
  }
  StartJob(kit, job);
}

void UndoLastChange(KitWindow& kit) {
  Job* job = new Job;
  job->kind = Job::kUndo;
  job->action = "Undo";
  // The launcher judged anew: the one made may be the one undone.
  job->launcher = "launch.exe";
  job->launcher_given = false;
  StartJob(kit, job);
}

// The guide, GUIDE.txt beside the kit, opened as Windows opens a text.
void OpenTheGuide(KitWindow& kit) {
  std::wstring guide = Utf16OfUtf8<std::wstring>(KitFolder() + "\\GUIDE.txt");
  if (GetFileAttributesW(guide.c_str()) == INVALID_FILE_ATTRIBUTES ||
      reinterpret_cast<INT_PTR>(ShellExecuteW(kit.window, nullptr, guide.c_str(), nullptr, nullptr,
                                              SW_SHOWNORMAL)) <= 32) {
    SetControlText(kit.window, IDC_VERDICT,
                   "The guide, GUIDE.txt, is not beside launch-kit.exe: extract the whole kit, "
                   "and start launch-kit.exe from it.");
  }
}

void ChooseAndCheck(KitWindow& kit, const std::string& folder) {
  if (folder.empty()) return;
  kit.folder = folder;
  kit.launcher = "launch.exe";
  kit.launcher_given = false;
  CheckNow(kit, "", {});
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
  CheckNow(kit, "Make the launcher", outcome.said);
}

INT_PTR OnCommand(KitWindow& kit, int id) {
  switch (id) {
    case IDC_BROWSE:
      ChooseAndCheck(kit, ChooseFolder(kit.window, kit.folder));
      return TRUE;
    case IDC_FIX:
      if (kit.job == nullptr) FixAll(kit);
      return TRUE;
    case IDC_UNDO:
      if (kit.job == nullptr && kit.undoable) UndoLastChange(kit);
      return TRUE;
    case IDC_CHECK: {
      if (kit.job != nullptr) {
        if (kit.job->kind == Job::kCheck) kit.progress.cancelled = true;
        return TRUE;
      }
      // A folder typed or pasted into the field is the one checked.
      std::string typed = ControlText(kit.window, IDC_FOLDER);
      if (!typed.empty() && typed != FolderShown(FolderMadeWhole(FolderAsMeant(kit.folder)))) {
        ChooseAndCheck(kit, typed);
      } else if (!kit.folder.empty()) {
        CheckNow(kit, "", {});
      }
      return TRUE;
    }
    case IDC_GUIDE:
      OpenTheGuide(kit);
      return TRUE;
    case IDC_STAMP:
      if (kit.job == nullptr && kit.checked) MakeTheLauncher(kit);
      return TRUE;
    case IDCANCEL:
      FinishJob(kit);
      EndDialog(kit.window, 0);
      return TRUE;
  }
  return FALSE;
}

// The window opened for `kit`: its fonts at its screen's scale, to more than
// the template's size (for the report's sake) but within the screen it opens
// on, and in its middle; the folder given checked, or the words for none.
void OpenKitWindow(HWND window, KitWindow& kit) {
  kit.window = window;
  kit.dpi = DpiOf(window);
  SetCaptions(window, IDD_KIT);
  MakeFonts(kit);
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
  Layout(kit);
  if (kit.folder.empty()) {
    ShowNoFolder(kit);
    SetFocus(GetDlgItem(window, IDC_BROWSE));
  } else {
    ChooseAndCheck(kit, kit.folder);
    SetFocus(GetDlgItem(window, IDC_REPORT));
  }
}

INT_PTR HandleKitMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KitWindow* kit = WindowOf(window);
  switch (message) {
    case WM_INITDIALOG:
      kit = reinterpret_cast<KitWindow*>(lparam);
      SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(kit));
      OpenKitWindow(window, *kit);
      return FALSE;  // the focus is set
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
    case WM_HELP:  // F1
      if (kit != nullptr) OpenTheGuide(*kit);
      return TRUE;
    case WM_DROPFILES:
      if (kit != nullptr && kit->job == nullptr) {
        Dropped(*kit, reinterpret_cast<HDROP>(wparam));
      } else {
        DragFinish(reinterpret_cast<HDROP>(wparam));
      }
      return TRUE;
    case kJobDone:
      if (kit != nullptr) JobDone(*kit, reinterpret_cast<Job*>(lparam));
      return TRUE;
    case WM_TIMER:
      if (kit != nullptr && wparam == kProgressTimer) ShowProgress(*kit);
      return TRUE;
    case WM_COMMAND:
      if (kit != nullptr && HIWORD(wparam) == BN_CLICKED) return OnCommand(*kit, LOWORD(wparam));
      return FALSE;
    case WM_CLOSE:
      if (kit != nullptr) FinishJob(*kit);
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
  return HandleKitMessage(window, message, wparam, lparam);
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
