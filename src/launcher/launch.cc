#include "launch.h"

#include "own_folder.h"
#include "plan.h"
#include "runtime_error.h"
#include "self_guard.h"
#include "windows_calls.h"

// Constant-initialised: nothing runs before entry to set it up.
FolderName AppFolder;

namespace {

// Has DLLs loaded from System32 only. The shell loads many while it launches,
// and one planted next to the launcher on a stick or in a download folder
// would otherwise be among them. Looked up rather than imported: Windows
// before 8 has the call only with an update, and the launcher must start
// without it all the same.
void RestrictDllSearchToSystem32() {
  typedef BOOL(WINAPI * SetDefaultDllDirectoriesCall)(DWORD);
  FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories");
  if (found == nullptr) return;
  reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void*>(found))(
      LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

void RunAutorunEntry(const WCHAR* own_program) {
  LaunchPlan plan = PlanLaunch(AppFolder, own_program);
  if (plan.action == LaunchPlan::kReport) RuntimeErrorExit(plan.failure);
  if (plan.action != LaunchPlan::kLaunch) return;
  const ShellLaunch& launch = plan.launch;
  // The handler of a document may be a COM extension of the shell. Without
  // COM it may still work, so a failure here stops nothing.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // What the shell answers changes nothing: there is nobody to tell.
  if (AppFolder.IsWide()) {
    // The file under the folder and the parameters, read in the code page as
    // ShellExecuteA reads them; the folder as the working folder.
    WidePath file = WideJoin(AppFolder.wide, launch.file.Bytes(), AppFolder.code_page);
    WidePath parameters = WideJoin(WidePath(), launch.parameters.Bytes(), AppFolder.code_page);
    ShellExecuteW(nullptr, nullptr, file.units, parameters.units, AppFolder.wide.units,
                  SW_SHOWNORMAL);
  } else {
    ShellExecuteA(nullptr, nullptr, launch.file.Bytes(), launch.parameters.Bytes(),
                  launch.folder.Bytes(), SW_SHOWNORMAL);
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

void RunLauncher() {
  RestrictDllSearchToSystem32();
  // A launcher that a chain of launchers has started, one that may have no
  // end, does nothing; the others count themselves for what they start.
  unsigned before = LaunchersBefore();
  if (before >= kChainLimit) ExitProcess(0);
  CountThisLauncher(before);
  WidePath program = ModulePath();
  OwnFolder own = FindOwnFolder(program);
  if (own.failure.Failed()) RuntimeErrorExit(own.failure);
  AppFolder = static_cast<FolderName&&>(own.folder);
  RunAutorunEntry(program.units);
  AppFolder.Clear();
  ExitProcess(0);
}
