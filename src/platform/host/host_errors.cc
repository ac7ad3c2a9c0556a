#include "host_errors.h"

#include <errno.h>
#include <sys/stat.h>

namespace {

struct ErrnoMeaning {
  int error;
  DWORD number;
};

// As Wine gives them for the same condition, and Windows for its own.
constexpr ErrnoMeaning kMeanings[] = {
    {ENOTDIR, ERROR_PATH_NOT_FOUND},  // a file where a folder should be
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},  // a folder opened as a file
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EIO, ERROR_NOT_READY},  // a device that cannot be read
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {EAGAIN, ERROR_NO_DATA},  // nothing to read yet, and no waiting for it
    {EBUSY, ERROR_BUSY},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EBADF, ERROR_INVALID_HANDLE},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},  // links that lead round in a circle
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOSPC, ERROR_DISK_FULL},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
};

// True when the folder that would hold the last part of `path` is there.
bool FolderOfPathExists(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD WindowsErrorOf(int error, const std::string& path) {
  // A missing name: the file's, or a folder's on the way to it.
  if (error == ENOENT)
    return FolderOfPathExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  for (const ErrnoMeaning& meaning : kMeanings) {
    if (meaning.error == error) return meaning.number;
  }
  return ERROR_GEN_FAILURE;
}
