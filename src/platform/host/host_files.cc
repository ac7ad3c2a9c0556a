// Files and folders, by POSIX calls, with Windows' error numbers.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host_code_pages.h"
#include "host_errors.h"
#include "host_paths.h"
#include "windows_calls.h"

namespace {

// Handles are file descriptors moved up by one, so that no valid handle is null.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1); }
int FdOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }

// A name in the ANSI code page, as UTF-8.
std::string Utf8OfAnsiName(const char* name) {
  return HostNameOf(HostWideOfBytes(CP_ACP, name == nullptr ? std::string() : std::string(name)));
}

HANDLE OpenHostFile(const std::string& windows_name, DWORD access) {
  std::string path;
  if (!HostPathOf(windows_name, path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Opened to read, or, with no access asked, only to tell which file it is.
  // Never waits: a FIFO without a writer, or a device, opens at once.
  int flags = (access == 0 ? O_PATH : O_RDONLY | O_NONBLOCK | O_NOCTTY) | O_CLOEXEC;
  int fd = open(path.c_str(), flags);
  if (fd < 0) {
    SetLastError(WindowsErrorOf(errno, path));
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // Windows refuses to open a folder as a file.
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return HandleOf(fd);
}

DWORD HostAttributes(const std::string& windows_name) {
  std::string path;
  if (!HostPathOf(windows_name, path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    SetLastError(WindowsErrorOf(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISREG(info.st_mode)) return FILE_ATTRIBUTE_NORMAL;
  // A FIFO, a socket or a device has no attributes that Windows would tell,
  // and Wine answers so.
  SetLastError(ERROR_INVALID_PARAMETER);
  return INVALID_FILE_ATTRIBUTES;
}

}  // namespace

extern "C" {

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return OpenHostFile(Utf8OfAnsiName(name), access);
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return OpenHostFile(HostNameOf(name), access);
}

DWORD GetFileAttributesA(LPCSTR name) { return HostAttributes(Utf8OfAnsiName(name)); }

DWORD GetFileAttributesW(LPCWSTR name) { return HostAttributes(HostNameOf(name)); }

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  *information = BY_HANDLE_FILE_INFORMATION{};
  struct stat info;
  if (fstat(FdOf(file), &info) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  information->dwFileAttributes =
      S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  information->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
  information->nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(info.st_size) >> 32);
  information->nFileSizeLow = static_cast<DWORD>(info.st_size);
  information->nFileIndexHigh = static_cast<DWORD>(static_cast<std::uint64_t>(info.st_ino) >> 32);
  information->nFileIndexLow = static_cast<DWORD>(info.st_ino);
  information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  return 1;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED) {
  *read = 0;
  // A file holds what its size says, as on Windows: a file of /proc, which
  // says 0 and gives bytes without end, has none.
  struct stat info;
  if (fstat(FdOf(file), &info) == 0 && S_ISREG(info.st_mode)) {
    off_t at = lseek(FdOf(file), 0, SEEK_CUR);
    off_t left = at < 0 || at >= info.st_size ? 0 : info.st_size - at;
    if (static_cast<std::uint64_t>(left) < to_read) to_read = static_cast<DWORD>(left);
    if (to_read == 0) return 1;
  }
  ssize_t got = ::read(FdOf(file), buffer, to_read);
  if (got < 0) {
    SetLastError(WindowsErrorOf(errno, std::string()));
    return 0;
  }
  *read = static_cast<DWORD>(got);
  return 1;
}

BOOL CloseHandle(HANDLE handle) {
  if (close(FdOf(handle)) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;
}

}  // extern "C"
