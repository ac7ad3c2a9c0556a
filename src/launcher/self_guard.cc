#include "self_guard.h"

#include "shell_launch.h"
#include "windows_calls.h"

namespace {

// Which file a path names: its volume and its index there.
struct FileIdentity {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;
};

bool IdentityOfFile(const Text& path, FileIdentity& identity) {
  HANDLE file = CreateFileA(path.Bytes(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (known) {
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                information.nFileIndexLow};
  }
  return known;
}

}  // namespace

bool OpensProgram(const Text& file, const Text& program) {
  FileIdentity own;
  if (!IdentityOfFile(program, own)) return false;
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    FileIdentity found;
    if (IdentityOfFile(ShellName(file, i), found)) {
      return found.volume == own.volume && found.index_high == own.index_high &&
             found.index_low == own.index_low;
    }
  }
  return false;
}
