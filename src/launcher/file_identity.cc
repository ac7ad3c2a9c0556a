/*
 * Opens a path just far enough to ask Windows for the file's volume and index, for ANSI and UTF-16
 * names alike.
 */
#include "file_identity.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Takes over `file` and closes it; `identity` is left alone on failure.
bool IdentityOfOpenFile(HANDLE file, FileIdentity& identity) {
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

bool IdentityOfFile(const Text& path, FileIdentity& identity) {
  // Access 0 asks for attributes only, so a file that others hold open can usually still be
  // identified.
  return IdentityOfOpenFile(CreateFileA(path.Bytes(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr),
                            identity);
}

bool IdentityOfFile(const WCHAR* path, FileIdentity& identity) {
  return IdentityOfOpenFile(
      CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
      identity);
}
