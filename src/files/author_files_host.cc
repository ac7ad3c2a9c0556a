// The author's files on the host, by POSIX calls: errno's numbers and the C
// library's words for them.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "author_files.h"
#include "author_files_platform.h"
#include "host_code_pages.h"
#include "utf8.h"

// Carries out the seam on POSIX file descriptors. A file to read is opened once and its state
// taken from that open descriptor, so bytes and state belong to one file. The writes name a file
// relative to the descriptor a HeldFolder keeps, so the folder must be held before they are
// called. Refusals come back as a FileError whose kind steers the callers: kTaken makes the loops
// in author_files.cc try another name. GiveSecondName and Exchange answer kNotHere where the file
// system lacks the operation, and ReplaceWhole then falls back on RenameToNew.
const char kPathSeparator = '/';

namespace {

// Pass errno on before any other call can change it. EEXIST alone becomes kTaken, because
// WriteBeside and MoveAside go on to the next name for that kind and give up on the others.
FileError SystemError(int number) {
  FileError error;
  error.kind = number == EEXIST ? FileError::kTaken : FileError::kSystem;
  error.number = static_cast<unsigned long>(number);
  error.words = std::strerror(number);
  return error;
}

FileError ErrorOf(FileError::Kind kind, std::string words) {
  FileError error;
  error.kind = kind;
  error.words = std::move(words);
  return error;
}

FileState StateOf(const struct stat& info) {
  FileState state;
  state.volume = static_cast<uint64_t>(info.st_dev);
  state.index = static_cast<uint64_t>(info.st_ino);
  state.size = static_cast<uint64_t>(info.st_size);
  // Whole nanoseconds, so that two saves within one second still differ: 5 s and 7 ns become
  // 5000000007. GiveTimeAndAttributes divides the number apart again.
  state.written = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  // The file type bits stay in here, so whoever applies the mode to a file masks them off first.
  state.mode = static_cast<uint32_t>(info.st_mode);
  state.owner = static_cast<uint32_t>(info.st_uid);
  state.group = static_cast<uint32_t>(info.st_gid);
  state.links = static_cast<uint32_t>(info.st_nlink);
  return state;
}

// The regular file `name` in the folder `at` (AT_FDCWD: `name` is a path),
// opened to read, and what it is; -1 for anything else, and for a link
// where `follow` is false. Never waits: a FIFO without a writer, or a
// device, opens at once, and is refused.
int OpenRegular(int at, const std::string& name, bool follow, struct stat& info, FileError& error) {
  // O_NOCTTY keeps a terminal named by mistake from becoming this process's controlling one, and
  // O_CLOEXEC keeps the descriptor from programs started later.
  int fd = openat(at, name.c_str(),
                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // With O_NOFOLLOW, ELOOP means the name itself is a link. When links are followed it means a
    // chain of them that does not end, which stays a system error.
    error = !follow && errno == ELOOP
                ? ErrorOf(FileError::kLink, "it is a symbolic link: it is not followed")
                : SystemError(errno);
    return -1;
  }
  // Asked of the descriptor, not of the name: the name may pass to another file meanwhile, and the
  // state must be that of the file whose bytes are read.
  if (fstat(fd, &info) != 0) {
    error = SystemError(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = ErrorOf(FileError::kNotAFile, S_ISDIR(info.st_mode)
                                              ? "it is a folder, not a file"
                                              : "it is no file but a FIFO, a socket or a device");
    close(fd);
    return -1;
  }
  return fd;
}

int FolderOf(const HeldFolder& in) { return static_cast<int>(in.Handle()); }

// `length` bytes of `fd` from `at` into `out`; how many there were.
bool ReadFrom(int fd, uint64_t at, size_t length, char* out, size_t& got, FileError& error) {
  // Reaching the end early is no error: 8 bytes asked from 6 in a file of 10 give 4, then a read
  // of 0, and true with `got` 4. ReadAt is what turns such a shortage into kChanged.
  got = 0;
  while (got < length) {
    ssize_t part = pread(fd, out + got, length - got, static_cast<off_t>(at + got));
    if (part < 0) {
      if (errno == EINTR) continue;
      error = SystemError(errno);
      return false;
    }
    if (part == 0) break;
    got += static_cast<size_t>(part);
  }
  return true;
}

// One write may take only part of the bytes, so the rest is offered again from where it stopped.
// No bytes at all succeed without a call.
bool WriteAll(int fd, const std::string& bytes, FileError& error) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t written = write(fd, bytes.data() + at, bytes.size() - at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing sets no errno; it is told as a full disk, which also keeps the
      // loop from going round for ever.
      error = SystemError(written < 0 ? errno : ENOSPC);
      return false;
    }
    at += static_cast<size_t>(written);
  }
  return true;
}

// The new file `fd` given the owner and the mode of `like`: the owner first,
// since a change of owner clears the set-user bits.
bool GiveOwnerAndMode(int fd, const FileState& like, FileError& error) {
  // Skipped when the file read has this process's own user and group, so the usual case needs no
  // right to change owners. A refusal is kOwner and stops the replacement, so the file never
  // passes silently to another owner.
  if ((like.owner != geteuid() || like.group != getegid()) &&
      fchown(fd, static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group)) != 0) {
    error = ErrorOf(FileError::kOwner,
                    "the new file cannot be given its owner (user " + std::to_string(like.owner) +
                        ", group " + std::to_string(like.group) + "): " + std::strerror(errno));
    error.number = static_cast<unsigned long>(errno);
    return false;
  }
  // 07777 keeps the permission, set-id and sticky bits and drops the type: 0100644 gives 0644.
  // Unlike the mode given to openat, this one is not cut by the umask.
  if (fchmod(fd, static_cast<mode_t>(like.mode & 07777)) != 0) {
    error = SystemError(errno);
    return false;
  }
  return true;
}

}  // namespace

WideName WideOfName(const std::string& name) { return HostWideOfBytes(CP_UTF8, name); }

std::string NameOfWide(const WideName& wide) { return Utf8OfUtf16(wide.data(), wide.size()); }

PathKind KindOfPath(const std::string& path) {
  struct stat info;
  // Any failure reads as kNone, a folder on the way that may not be searched as well as a missing
  // name.
  if (stat(path.c_str(), &info) != 0) return PathKind::kNone;
  if (S_ISDIR(info.st_mode)) return PathKind::kFolder;
  if (S_ISREG(info.st_mode)) return PathKind::kFile;
  if (S_ISFIFO(info.st_mode)) return PathKind::kFifo;
  if (S_ISSOCK(info.st_mode)) return PathKind::kSocket;
  return PathKind::kDevice;
}

bool NameIsTaken(const std::string& path) {
  struct stat info;
  // lstat looks at the link itself, so a link that leads nowhere counts as taken here though
  // KindOfPath calls it kNone.
  return lstat(path.c_str(), &info) == 0;
}

bool StateOfPath(const std::string& path, FileState& state, FileError& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    error = SystemError(errno);
    return false;
  }
  state = StateOf(info);
  return true;
}

FilePart::~FilePart() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

// The state is taken at opening and not refreshed: Size() stays what it was then, and
// ReadOpenWhole both checks its bound and reads by that size.
bool FilePart::Open(const std::string& path, FileError& error) {
  struct stat info;
  int fd = OpenRegular(AT_FDCWD, path, true, info, error);
  if (fd < 0) return false;
  handle_ = fd;
  state_ = StateOf(info);
  return true;
}

bool FilePart::OpenIn(const HeldFolder& in, const std::string& name, FileError& error) {
  struct stat info;
  int fd = OpenRegular(FolderOf(in), name, false, info, error);
  if (fd < 0) return false;
  handle_ = fd;
  state_ = StateOf(info);
  return true;
}

bool FilePart::ReadUpTo(uint64_t at, size_t length, std::string& bytes, FileError& error) {
  // The whole `length` is set aside before reading, so it costs memory even where the file is
  // shorter; the string is then cut to what came.
  bytes.assign(length, '\0');
  size_t got = 0;
  bool read = ReadFrom(static_cast<int>(handle_), at, length, bytes.data(), got, error);
  bytes.resize(got);
  return read;
}

bool ListFolder(const std::string& folder, std::vector<ListedName>& names, FileError& error) {
  names.clear();
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) {
    error = SystemError(errno);
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back({name, WideOfName(name)});
  }
  // Kept before closedir, which may set errno itself. On failure the names gathered so far stay in
  // `names`.
  int failed = errno;
  closedir(listing);
  if (failed != 0) {
    error = SystemError(failed);
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& path, FileError& error) {
  // The mode holds only for a folder made here; one that is there already, or is reached through a
  // link, is accepted with the mode it has.
  if (mkdirat(AT_FDCWD, path.c_str(), 0700) == 0 ||
      (errno == EEXIST && KindOfPath(path) == PathKind::kFolder)) {
    return true;
  }
  error = SystemError(errno);
  return false;
}

HeldFolder::~HeldFolder() { Release(); }

// May be called again at no cost, since the handle goes back to -1: Hold and HoldNames begin with
// it, and the destructor ends with it.
void HeldFolder::Release() {
  if (handle_ != -1) close(static_cast<int>(handle_));
  handle_ = -1;
  path_.clear();
}

bool HeldFolder::Hold(const std::string& path, FileError& error) {
  Release();
  // An empty path is the current folder, as FolderPartOf gives "" for a bare name. `path_` stays
  // empty then, so JoinPath gives the bare name back.
  int fd = openat(AT_FDCWD, path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOTDIR ? ErrorOf(FileError::kNotAFile, "it is a file, not a folder")
                             : SystemError(errno);
    return false;
  }
  handle_ = fd;
  path_ = path;
  return true;
}

bool HeldFolder::HoldNames(const HeldFolder& root, const std::vector<std::string>& names,
                           FileError& error) {
  // `root` must be another object than this one, whose handle is given up here before the root's
  // is used.
  Release();
  // A descriptor of its own, so this folder and the root are closed independently. With no names,
  // this is already the folder to hold.
  int fd = openat(FolderOf(root), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  std::string path = root.Path();
  for (const std::string& name : names) {
    // Each name is looked up in the folder just reached, never by a whole path, so a folder
    // renamed on the way cannot lead elsewhere. The names must be plain, as HoldUnder checks: ".."
    // would climb out of the root.
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int failed = errno;
    struct stat info;
    // A link opened with both O_DIRECTORY and O_NOFOLLOW may fail with either number, so the name
    // is looked at once more to tell a link from a file. If that look fails too, the first errno
    // is told.
    if (next < 0 && (failed == ELOOP || failed == ENOTDIR) &&
        fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      error = S_ISLNK(info.st_mode)
                  ? ErrorOf(FileError::kLink, "\"" + name +
                                                  "\" on the way is a symbolic link: nothing is "
                                                  "written through it")
                  : ErrorOf(FileError::kNotAFile, "\"" + name + "\" on the way is no folder");
    } else if (next < 0) {
      error = SystemError(failed);
    }
    // The parent is closed whether or not the next folder opened; an open folder does not need its
    // parent's descriptor.
    close(fd);
    if (next < 0) return false;
    fd = next;
    path = JoinPath(path, name);
  }
  handle_ = fd;
  path_ = path;
  return true;
}

bool StateIn(const HeldFolder& in, const std::string& name, FileState& state, FileError& error) {
  struct stat info;
  // A link is refused with kLink before `state` is touched. ReplaceWhole asks this first, so it
  // stops at a link before it has written anything.
  if (fstatat(FolderOf(in), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    error = SystemError(errno);
    return false;
  }
  if (S_ISLNK(info.st_mode)) {
    error = ErrorOf(FileError::kLink, "it is a symbolic link, and is left as it is");
    return false;
  }
  state = StateOf(info);
  return true;
}

bool NameIsTakenIn(const HeldFolder& in, const std::string& name) {
  struct stat info;
  return fstatat(FolderOf(in), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OnlyThisUserWrites(const HeldFolder& in, const std::string& name, FileError& error) {
  struct stat info;
  // An empty name asks about the folder through its own descriptor, so the answer is about the
  // folder held, whatever its path names now.
  bool known = name.empty() ? fstat(FolderOf(in), &info) == 0
                            : fstatat(FolderOf(in), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!known) {
    error = SystemError(errno);
    return false;
  }
  if (S_ISLNK(info.st_mode)) {
    error = ErrorOf(FileError::kLink, "it is a symbolic link");
    return false;
  }
  if (info.st_uid != geteuid()) {
    error = ErrorOf(FileError::kNotOwn,
                    "it is another user's (user " + std::to_string(info.st_uid) + "), not yours");
    return false;
  }
  // 022 is the write bit of the group and of others: 0644 passes, while 0664 leaves 020 and is
  // refused, its three digits shifted out as "664".
  if ((info.st_mode & 022) != 0) {
    error = ErrorOf(FileError::kNotOwn, "others may write it (its mode is " +
                                            std::to_string((info.st_mode >> 6) & 7) +
                                            std::to_string((info.st_mode >> 3) & 7) +
                                            std::to_string(info.st_mode & 7) + ")");
    return false;
  }
  return true;
}

bool RenameToNew(const HeldFolder& in, const std::string& from, const std::string& to,
                 FileError& error) {
  // Three ways are tried, from the strongest down: a rename that itself refuses to replace, a
  // second name followed by removing the first, and a plain rename after a look.
  int fd = FolderOf(in);
#ifdef RENAME_NOREPLACE
  if (renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without the
  // call; both go on to the next way. Any other number is the answer, EEXIST as kTaken among them.
  if (errno != EINVAL && errno != ENOSYS) {
    error = SystemError(errno);
    return false;
  }
#endif
  // Where the file system cannot be asked not to replace: a second name,
  // which never replaces, then the first one goes. A folder takes no second
  // name: it moves only while nothing has the new one.
  if (linkat(fd, from.c_str(), fd, to.c_str(), 0) == 0) {
    if (unlinkat(fd, from.c_str(), 0) == 0) return true;
    // The first name could not be removed, so the second is taken back and the file has one name
    // again. The error is made before that call can change errno.
    error = SystemError(errno);
    unlinkat(fd, to.c_str(), 0);
    return false;
  }
  // No second name here (FAT, or a file system in memory, that says it has
  // too many): the move, once nothing has the new name.
  if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) {
    error = SystemError(errno);
    return false;
  }
  // renameat replaces a file without asking, so the name is looked up first.
  if (NameIsTakenIn(in, to)) {
    error = SystemError(EEXIST);
    return false;
  }
  if (renameat(fd, from.c_str(), fd, to.c_str()) == 0) return true;
  error = SystemError(errno);
  return false;
}

bool RenameOverAnything(const HeldFolder& in, const std::string& from, const std::string& to,
                        FileError& error) {
  // Replaces an existing file in one step, so `to` names either the old file or the new one.
  // PutInPlace comes here only after RenameToNew found the name taken and its caller allowed it.
  if (renameat(FolderOf(in), from.c_str(), FolderOf(in), to.c_str()) == 0) return true;
  error = SystemError(errno);
  return false;
}

bool WriteNewFile(const HeldFolder& in, const std::string& name, const std::string& bytes,
                  const FileState* like, FileError& error) {
  // The umask still cuts this mode, so until GiveOwnerAndMode runs the file is no more open than
  // `like`. The set-id bits wait until the owner is right. Without `like`, 0666 under a umask of
  // 022 gives 0644.
  mode_t mode = like != nullptr ? static_cast<mode_t>(like->mode & 0777) : 0666;
  int fd = openat(FolderOf(in), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode);
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  bool written =
      WriteAll(fd, bytes, error) && (like == nullptr || GiveOwnerAndMode(fd, *like, error));
  // The bytes must be on the disk before a caller renames this file into place, or a crash could
  // leave the name on a file without its contents.
  if (written && fsync(fd) != 0) {
    error = SystemError(errno);
    written = false;
  }
  // close can still report a write that failed late, on a network file system for one. It is
  // always called, but an earlier error is the one kept.
  if (close(fd) != 0 && written) {
    error = SystemError(errno);
    written = false;
  }
  // O_EXCL proved the name was free, so what is removed is the unfinished file made here.
  if (!written) unlinkat(FolderOf(in), name.c_str(), 0);
  return written;
}

bool GiveTimeAndAttributes(const HeldFolder& in, const std::string& name, const FileState& like,
                           FileError& error) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  // The access time is left alone; only the time of writing is put back.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(like.written / 1000000000);
  times[1].tv_nsec = static_cast<long>(like.written % 1000000000);
  // Division rounds towards zero, so a time before 1970 leaves a negative remainder, which the
  // call does not take: -1500000000 gives -1 s and -500000000 ns, turned into -2 s and 500000000
  // ns.
  if (times[1].tv_nsec < 0) {
    times[1].tv_sec -= 1;
    times[1].tv_nsec += 1000000000;
  }
  if (utimensat(FolderOf(in), name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) return true;
  error = SystemError(errno);
  return false;
}

bool RemoveFile(const HeldFolder& in, const std::string& name, FileError& error) {
  // Without AT_REMOVEDIR a folder is refused, so this cannot take away an empty one.
  if (unlinkat(FolderOf(in), name.c_str(), 0) == 0) return true;
  error = SystemError(errno);
  return false;
}

PlatformStep GiveSecondName(const HeldFolder& in, const std::string& name,
                            const std::string& second, FileError& error) {
  // Both names are then one file with one inode, so its link count rises; ReplaceBySwap reads that
  // count to see whether yet another name keeps the file. A taken name is kFailed with kTaken, on
  // which it tries the next copy name.
  if (linkat(FolderOf(in), name.c_str(), FolderOf(in), second.c_str(), 0) == 0) {
    return PlatformStep::kDone;
  }
  if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EXDEV || errno == EMLINK) {
    return PlatformStep::kNotHere;  // a file system without hard links (FAT), say
  }
  error = SystemError(errno);
  return PlatformStep::kFailed;
}

PlatformStep Exchange(const HeldFolder& in, const std::string& a, const std::string& b,
                      FileError& error) {
#ifdef RENAME_EXCHANGE
  // Both names must exist, and neither is missing at any moment. The same call made again undoes
  // the swap, which is how ReplaceBySwap gives back a file saved there meanwhile.
  if (renameat2(FolderOf(in), a.c_str(), FolderOf(in), b.c_str(), RENAME_EXCHANGE) == 0) {
    return PlatformStep::kDone;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = SystemError(errno);
    return PlatformStep::kFailed;
  }
#else
  (void)in, (void)a, (void)b, (void)error;
#endif
  // `error` is not set for this answer: the caller is to take another way, not to report a
  // failure.
  return PlatformStep::kNotHere;
}

std::string FolderMadeWhole(const std::string& folder) {
  std::string whole = folder;
  if (whole.empty() || whole[0] != '/') {
    char here[4096];
    // If the current folder has no path that fits, the folder is given back as it came, still
    // relative.
    if (getcwd(here, sizeof here) == nullptr) return folder;
    whole = std::string(here) + "/" + whole;
  }
  // "." and ".." worked out, and no slash twice or at the end, as the path
  // reads to a person.
  std::vector<std::string> parts;
  // Worked out on the text alone, without asking the disk, so links are not resolved: "../b/./c/"
  // in /home/a becomes /home/b/c. A ".." at the root stays at the root.
  for (size_t at = 0; at <= whole.size();) {
    size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string made;
  for (const std::string& part : parts) made += "/" + part;
  return made.empty() ? "/" : made;
}

unsigned long ThisProcessNumber() { return static_cast<unsigned long>(getpid()); }

// The host refuses nothing here: a rename needs the right to write the folder, not the file, and
// the mode is carried over by WriteNewFile.
bool MayBeReplaced(const FileState&, FileError&) { return true; }

// Flushing the folder makes the renames themselves last through a crash, so it comes after them.
// Its result is dropped, since the replacement is already done.
void FlushFolder(const HeldFolder& in) { fsync(FolderOf(in)); }
