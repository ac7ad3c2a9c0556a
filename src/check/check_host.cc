// On the host, the folder becomes drive E: of the Windows paths, and the
// launcher sits at E:\, a name every code page spells. The code pages are
// the host's (host_code_pages.h).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "check_platform.h"
#include "host_code_pages.h"
#include "host_paths.h"

CheckedFolderName FolderForCheck(const std::string& folder, unsigned codepage) {
  MapHostDrive('E', folder);
  CheckedFolderName checked;
  checked.name.wide = WideJoin(WidePath(), "E:\\", CP_UTF8);
  checked.name.code_page = codepage;
  return checked;
}

std::basic_string<WCHAR> LauncherPathForCheck(const FolderName& folder,
                                              const std::string& launcher_name) {
  return std::u16string(folder.wide.units, folder.wide.length) + HostWide(launcher_name);
}

WideName WideNameOf(const std::filesystem::path& path) {
  return HostWideOfBytes(CP_UTF8, path.filename().native());
}

// The host's names are bytes, as they stand: UTF-8 where they are, and shown
// escaped where they are not.
std::string PathText(const std::filesystem::path& path) { return path.native(); }

WideName WidePathOf(const std::filesystem::path& path) {
  return HostWideOfBytes(CP_UTF8, path.native());
}

// Works on the text of the path and resolves no symbolic links: from /srv, "discs/../kit/" becomes
// /srv/kit/ and then /srv/kit. The size test keeps the root "/" from becoming empty.
std::string FolderMadeWhole(const std::string& folder) {
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(std::filesystem::u8path(folder), error);
  if (error) return folder;
  std::string text = whole.lexically_normal().native();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }

// CP_ACP stands for whatever code page a system currently uses, not for a certain one, so it is
// refused before the host is asked.
bool KnowsCodePage(unsigned codepage) { return codepage != CP_ACP && HostKnowsCodePage(codepage); }

unsigned DefaultCodePage() { return 1252; }

std::vector<std::string> WithPlatformHabits(std::vector<std::string> arguments) {
  return arguments;
}

std::string FolderAsMeant(std::string folder) { return folder; }

const char kPlatformUsage[] =
    "The code page is 1252 (Western) unless --codepage says; on Windows,\n"
    "launch-check.exe reads in the machine's own.\n"
    "\n";

namespace {

// write may take fewer bytes than it is given, so each turn goes on from `at`. A return of 0
// counts as failure, or the loop could run forever.
bool WriteAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t written = write(fd, bytes.data() + at, bytes.size() - at);
    if (written <= 0) return false;
    at += static_cast<size_t>(written);
  }
  return true;
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

// The source is read whole into memory before the target is created, so a failed read leaves
// nothing behind.
bool CopyToNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& there,
               std::string& why) {
  there = false;
  std::string bytes;
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    why = Reason();
    return false;
  }
  char buffer[65536];
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  // Kept because close may overwrite errno before Reason reads it.
  int read_error = errno;
  close(in);
  if (got < 0) {
    errno = read_error;
    why = Reason();
    return false;
  }
  // O_EXCL makes the test for an existing name and the creation one step, so a file already there
  // is never opened or cut short.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    there = errno == EEXIST;
    why = Reason();
    return false;
  }
  bool written = WriteAll(out, bytes) && fsync(out) == 0;
  int error = errno;
  if (close(out) != 0 || !written) {
    errno = error;
    why = Reason();
    // Reached only when the open above created the file, so this removes our own partial copy. It
    // comes after Reason, since unlink may change errno.
    unlink(to.c_str());
    return false;
  }
  return true;
}

bool RenameToNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& there,
                 std::string& why) {
  there = false;
  // The kernel refuses an existing target in the same step as the rename; a plain rename would
  // replace it silently.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  there = errno == EEXIST;
  why = Reason();
  return false;
}

void RenameBack(const std::filesystem::path& to, const std::filesystem::path& from) {
  rename(to.c_str(), from.c_str());
}

bool ReplaceWhole(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
  // Lies in the same folder because rename cannot cross file systems. For process 4711,
  // autorun.inf gets autorun.inf.launch-check-4711.tmp.
  std::filesystem::path temporary = file;
  temporary += ".launch-check-" + std::to_string(ProcessNumber()) + ".tmp";
  struct stat info;
  // The mask drops the file type bits: 0100640 gives 0640.
  mode_t mode = stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
  int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    why = Reason();
    return false;
  }
  bool written = WriteAll(out, bytes) && fsync(out) == 0;
  int error = errno;
  bool closed = close(out) == 0;
  // The rename runs only once the bytes are written, synced and closed; until then the old file
  // stands untouched.
  if (!written || !closed || rename(temporary.c_str(), file.c_str()) != 0) {
    if (written && closed) error = errno;
    unlink(temporary.c_str());
    errno = error;
    why = Reason();
    return false;
  }
  return true;
}
