#include "launch.h"

#include "folder.h"
#include "ini_file.h"
#include "runtime_error.h"
#include "self_guard.h"
#include "shell_launch.h"
#include "windows_calls.h"

// Constant-initialised: nothing runs before entry to set it up.
Text AppFolder;

namespace {

// The buffer size that Windows paths traditionally fit in.
constexpr DWORD kModulePathBufferSize = 261;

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

void RunAutorunEntry() {
  Text settings_path = AppFolder + Text("autorun.inf");
  Text command = ReadIniValue(settings_path, Text("autorun"), Text("OPEN"), Text());
  if (command.IsEmpty()) return;
  ShellLaunch launch = ShellLaunchForCommand(AppFolder, command);
  // Starting itself, the launcher would start itself again, without end.
  if (OpensProgram(launch.file, ModuleFileName())) return;
  // The handler of a document may be a COM extension of the shell. Without
  // COM it may still work, so a failure here stops nothing.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // What the shell answers changes nothing: there is nobody to tell.
  ShellExecuteA(nullptr, nullptr, launch.file.Bytes(), launch.parameters.Bytes(),
                launch.folder.Bytes(), SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
}

Text ModuleFileName() {
  // A path that fills the buffer may have been cut short: never work from
  // one, try again with room to spare.
  for (DWORD size = kModulePathBufferSize;; size *= 2) {
    MemoryBlock buffer(size);
    DWORD length = GetModuleFileNameA(nullptr, buffer.bytes, size);
    if (length < size) return Text(buffer.bytes, length);
    if (size > 0x7FFFFFFF / 2) RuntimeErrorExit(kOutOfMemoryError, kLocationMemory);
  }
}

void RunLauncher() {
  RestrictDllSearchToSystem32();
  AppFolder = FolderOfPath(ModuleFileName());
  EndWithBackslash(AppFolder);
  RunAutorunEntry();
  AppFolder.Clear();
  ExitProcess(0);
}
