#include "launch.h"

#include "folder.h"
#include "ini_file.h"
#include "runtime_error.h"
#include "windows_calls.h"

// Constant-initialised: nothing runs before entry to set it up.
Text AppFolder;

namespace {

// The buffer size that Windows paths traditionally fit in.
constexpr DWORD kModulePathBufferSize = 261;

}  // namespace

ShellLaunch ShellLaunchForCommand(const Text& app_folder, const Text& command) {
  ShellLaunch launch;
  Text file(command);
  size_t space = PositionOfByte(file, ' ');
  if (space != 0) {
    launch.parameters = BytesAfter(file, space);
    file.Truncate(space - 1);
  }
  if (!file.IsEmpty() && file.At(1) == '\\') file = BytesAfter(file, 1);
  launch.file = app_folder + file;
  launch.folder = app_folder;
  return launch;
}

void RunAutorunEntry() {
  Text settings_path = AppFolder + Text("autorun.inf");
  Text command = ReadIniValue(settings_path, Text("autorun"), Text("OPEN"), Text());
  if (command.IsEmpty()) return;
  ShellLaunch launch = ShellLaunchForCommand(AppFolder, command);
  // What the shell answers changes nothing: there is nobody to tell.
  ShellExecuteA(nullptr, nullptr, launch.file.Bytes(), launch.parameters.Bytes(),
                launch.folder.Bytes(), SW_SHOWNORMAL);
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
  AppFolder = FolderOfPath(ModuleFileName());
  if (!AppFolder.IsEmpty() && AppFolder.At(AppFolder.Length()) != '\\') {
    AppFolder.AppendByte('\\');
  }
  RunAutorunEntry();
  AppFolder.Clear();
  ExitProcess(0);
}
