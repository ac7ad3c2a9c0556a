// The author's files on Windows, by its UTF-16 calls: GetLastError's numbers
// and the system's words for them.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include "author_files.h"
#include "author_files_platform.h"
#include "console.h"
#include "utf8.h"

const char kPathSeparator = '\\';

namespace {

// A handle of Windows' own, closed once, when its owner goes: one value for
// none (INVALID_HANDLE_VALUE, the -1 that FilePart and HeldFolder hold too),
// whatever a call gives for none.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle)
      : handle_(handle == nullptr ? INVALID_HANDLE_VALUE : handle) {}
  ~OwnedHandle() { Close(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.handle_) {
    other.handle_ = INVALID_HANDLE_VALUE;
  }
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    // Without this test, assigning a handle to itself would close it and leave none.
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = INVALID_HANDLE_VALUE;
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  /// The handle, for its new owner to close (as the intptr_t FilePart and
  /// HeldFolder hold).
  intptr_t Release() {
    // Once let go, the handle is no longer closed by the destructor. Whoever takes the number must
    // pass it to CloseHeld, as FilePart and HeldFolder do.
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return reinterpret_cast<intptr_t>(handle);
  }
  /// Closes it now; false, with GetLastError's number, where Windows could
  /// not (for a file written, the last of its bytes may be lost).
  bool Close() {
    // Closing none counts as success, so a second Close, or the destructor after an early Close,
    // does nothing.
    if (!Valid()) return true;
    bool closed = CloseHandle(handle_) != 0;
    // Cleared even where CloseHandle failed. Kept, the number would be closed again by the
    // destructor, when Windows may have given it to another handle.
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A handle FilePart or HeldFolder holds, closed: -1 is none.
void CloseHeld(intptr_t& held) {
  // The temporary takes the number over and closes it. -1 is INVALID_HANDLE_VALUE, so a part or
  // folder that holds nothing passes through unharmed, and setting `held` to -1 lets this be
  // called again.
  OwnedHandle(reinterpret_cast<HANDLE>(held)).Close();
  held = -1;
}

std::wstring PathOf(const std::string& path) { return Utf16OfUtf8<std::wstring>(path); }

// Windows has two numbers for a name in use: CreateFileW with CREATE_NEW gives ERROR_FILE_EXISTS,
// while CreateDirectoryW and MoveFileExW give ERROR_ALREADY_EXISTS. Both become kTaken, on which
// callers go on to another name.
bool IsTaken(DWORD number) { return number == ERROR_FILE_EXISTS || number == ERROR_ALREADY_EXISTS; }

FileError SystemError(DWORD number) {
  FileError error;
  error.kind = IsTaken(number) ? FileError::kTaken : FileError::kSystem;
  error.number = number;
  error.words = ErrorText(number);
  return error;
}

// To be called straight after the call that failed, since any Windows call between them may change
// the number.
FileError LastError() { return SystemError(GetLastError()); }

FileError ErrorOf(FileError::Kind kind, std::string words) {
  FileError error;
  error.kind = kind;
  error.words = std::move(words);
  return error;
}

FileState StateOf(const BY_HANDLE_FILE_INFORMATION& information) {
  FileState state;
  state.volume = information.dwVolumeSerialNumber;
  // The half is widened before the shift, as a 32-bit value cannot be shifted by 32. A high half
  // of 1 and a low half of 5 give 4294967301. The volume and this index together tell one file
  // from another, whatever its name.
  state.index = static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  state.size = static_cast<uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  // Kept in FILETIME's own unit, 100 nanoseconds, so that GiveTimeAndAttributes can split it again
  // with nothing rounded.
  state.written =
      static_cast<int64_t>(static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32 |
                           information.ftLastWriteTime.dwLowDateTime);
  // On Windows the mode is the attribute bits, which WriteNewFile, GiveTimeAndAttributes and
  // MayBeReplaced pick apart by the FILE_ATTRIBUTE_ names.
  state.mode = information.dwFileAttributes;
  state.links = information.nNumberOfLinks;
  // A link to a file has neither bit and so counts as regular here. Whoever must refuse links
  // tests the reparse point bit as well, as StateIn does.
  state.regular =
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  return state;
}

// Other programs may go on reading, writing, renaming and deleting a file while it is open with
// this.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileError LinkError() {
  return ErrorOf(FileError::kLink, "it is a symbolic link or a junction, and is left as it is");
}

// The regular file at `path`, opened to read, and what it is; none for
// anything else: a folder, a device (CON, a pipe), which is never read, and
// a link where `follow` is false.
OwnedHandle OpenRegular(const std::string& path, bool follow,
                        BY_HANDLE_FILE_INFORMATION& information, FileError& error) {
  std::wstring wide = PathOf(path);
  // Where links are not followed, the flag makes Windows open the link itself rather than its
  // target. Its attributes then show the reparse point bit, which is tested below.
  OwnedHandle file(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN |
                                   (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                               nullptr));
  if (!file.Valid()) {
    // Kept before GetFileAttributesW is asked, which would put its own number in its place.
    // CreateFileW refuses a folder here with no more than "access denied", so the attributes are
    // looked up to give the author a plainer reason.
    DWORD number = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      error = ErrorOf(FileError::kNotAFile, "it is a folder, not a file");
    } else {
      error = SystemError(number);
    }
    return OwnedHandle();
  }
  // Asked before anything is read: a read from a console or a pipe could wait without end.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    error = ErrorOf(FileError::kNotAFile, "it is no file but a device");
    return OwnedHandle();
  }
  if (!GetFileInformationByHandle(file.Get(), &information)) {
    error = LastError();
    return OwnedHandle();
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !follow) {
    error = LinkError();
    return OwnedHandle();
  }
  return file;
}

// The file or folder `path` opened for `access`, a link there not followed;
// what it is in `information`.
OwnedHandle OpenItself(const std::string& path, DWORD access, DWORD share,
                       BY_HANDLE_FILE_INFORMATION& information, FileError& error) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. A link is opened too, not
  // refused: callers look for the reparse point bit in `information` and decide.
  OwnedHandle file(CreateFileW(PathOf(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid()) {
    error = LastError();
    return OwnedHandle();
  }
  if (!GetFileInformationByHandle(file.Get(), &information)) {
    error = LastError();
    return OwnedHandle();
  }
  return file;
}

std::string PathIn(const HeldFolder& in, const std::string& name) {
  return JoinPath(in.Path(), name);
}

// The user a file should belong to, to be this user's own: the user itself,
// or the owner its new files get (the Administrators, run as one).
bool IsThisUser(PSID owner) {
  HANDLE opened = nullptr;
  // Where the token cannot be opened, the answer is no: a file is taken for this user's own on
  // proof alone.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  OwnedHandle token(opened);
  bool own = false;
  for (TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
    DWORD size = 0;
    // This first call is meant to fail: with no buffer it just tells the size needed, and the
    // second call fills a buffer of that size. A size of 0 means that even this failed, and the
    // kind is passed over.
    GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || !GetTokenInformation(token.Get(), kind, buffer.data(), size, &size)) continue;
    PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    // One match of the two is enough. `sid` points into `buffer`, so it has to be compared before
    // this round ends.
    own = own || EqualSid(sid, owner);
  }
  return own;
}

// `length` bytes of `file` from `at` into `out`; how many there were.
bool ReadFrom(HANDLE file, uint64_t at, size_t length, char* out, size_t& got, FileError& error) {
  got = 0;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(at);
  if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
    error = LastError();
    return false;
  }
  while (got < length) {
    // ReadFile counts in 32 bits, so the length is cut into pieces of at most 1 MiB. A length of
    // 2621440 bytes is asked for as 1048576, 1048576 and 524288.
    DWORD chunk = length - got > (1u << 20) ? (1u << 20) : static_cast<DWORD>(length - got);
    DWORD part = 0;
    if (!ReadFile(file, out + got, chunk, &part, nullptr)) {
      error = LastError();
      return false;
    }
    // No bytes and no error mean the end of the file. That is a success, with `got` less than
    // `length`.
    if (part == 0) break;
    got += part;
  }
  return true;
}

}  // namespace

WideName WideOfName(const std::string& name) { return Utf16OfUtf8<WideName>(name); }

std::string NameOfWide(const WideName& wide) { return Utf8OfUtf16(wide.data(), wide.size()); }

PathKind KindOfPath(const std::string& path) {
  std::wstring wide = PathOf(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  // Any failure ends here, so a path that may not be looked at counts as none, just like one that
  // does not exist.
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A link: what it leads to, or nothing.
    OwnedHandle file(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // GetFileAttributesW told of the link itself. The open above follows it, having no
    // FILE_FLAG_OPEN_REPARSE_POINT, so these are the attributes of what it leads to; a link that
    // leads nowhere fails to open and is none.
    BY_HANDLE_FILE_INFORMATION information;
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information)) {
      return PathKind::kNone;
    }
    attributes = information.dwFileAttributes;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kFolder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::kDevice;
  return PathKind::kFile;
}

bool NameIsTaken(const std::string& path) {
  // A link counts by its own attributes, so one that leads nowhere still takes the name, though
  // KindOfPath calls it none.
  return GetFileAttributesW(PathOf(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool StateOfPath(const std::string& path, FileState& state, FileError& error) {
  // Opened for no access at all: a folder too, and never a wait.
  OwnedHandle file(CreateFileW(PathOf(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information)) {
    error = LastError();
    return false;
  }
  // A link was followed on the way here, so this is the state of its target; StateIn refuses a
  // link instead.
  state = StateOf(information);
  return true;
}

FilePart::~FilePart() { CloseHeld(handle_); }

bool FilePart::OpenIn(const HeldFolder& in, const std::string& name, FileError& error) {
  BY_HANDLE_FILE_INFORMATION information;
  OwnedHandle file = OpenRegular(PathIn(in, name), false, information, error);
  if (!file.Valid()) return false;
  // The old handle goes only once the new file is open. After a failed open the part still holds
  // its former file, with the state that belongs to it.
  CloseHeld(handle_);
  handle_ = file.Release();
  state_ = StateOf(information);
  return true;
}

bool FilePart::Open(const std::string& path, FileError& error) {
  BY_HANDLE_FILE_INFORMATION information;
  // The path itself may be a link here and is followed, where OpenIn refuses one.
  OwnedHandle file = OpenRegular(path, true, information, error);
  if (!file.Valid()) return false;
  CloseHeld(handle_);
  handle_ = file.Release();
  state_ = StateOf(information);
  return true;
}

bool FilePart::ReadUpTo(uint64_t at, size_t length, std::string& bytes, FileError& error) {
  // Room for the full length first, then cut to what was there. From a file of 10 bytes, 4 asked
  // for at 8 give 2 bytes and true. After a failure `bytes` holds what was read before it.
  bytes.assign(length, '\0');
  size_t got = 0;
  bool read = ReadFrom(reinterpret_cast<HANDLE>(handle_), at, length, bytes.data(), got, error);
  bytes.resize(got);
  return read;
}

bool ListFolder(const std::string& folder, std::vector<ListedName>& names, FileError& error) {
  names.clear();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(PathOf(JoinPath(folder, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // The root of an empty drive lists nothing, not even "." and "..".
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    error = LastError();
    return false;
  }
  do {
    WideName wide(found.cFileName);
    // In a do loop, `continue` goes to the condition, so FindNextFileW still moves on to the next
    // entry.
    if (wide == L"." || wide == L"..") continue;
    names.push_back({NameOfWide(wide), wide});
  } while (FindNextFileW(search, &found));
  // Taken before FindClose, which may change it. The loop ends both at the last name and at an
  // error, and this number alone tells them apart; after an error `names` keeps what was listed so
  // far.
  DWORD number = GetLastError();
  FindClose(search);
  if (number != ERROR_NO_MORE_FILES) {
    error = SystemError(number);
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& path, FileError& error) {
  if (CreateDirectoryW(PathOf(path).c_str(), nullptr)) return true;
  DWORD number = GetLastError();
  // A folder already there is as good as one made. KindOfPath follows links, so a link to a folder
  // passes too, while a file of that name is an error of kind kTaken. CreateDirectoryW makes the
  // last part alone: the folder above must exist.
  if (number == ERROR_ALREADY_EXISTS && KindOfPath(path) == PathKind::kFolder) return true;
  error = SystemError(number);
  return false;
}

// A folder is held open without the right to delete it shared: while it is
// held, no one renames it, or puts a link in its place.
constexpr DWORD kShareHeld = FILE_SHARE_READ | FILE_SHARE_WRITE;

HeldFolder::~HeldFolder() { Release(); }

void HeldFolder::Release() {
  CloseHeld(handle_);
  for (intptr_t& folder : on_the_way_) CloseHeld(folder);
  on_the_way_.clear();
  path_.clear();
}

bool HeldFolder::Hold(const std::string& path, FileError& error) {
  // Lets go of the former folder first, so after a failure this holds nothing, not what it held
  // before.
  Release();
  // With no FILE_FLAG_OPEN_REPARSE_POINT, `path` may itself be a link to a folder, and the handle
  // is that of its target. HoldNames lets the root through this way and refuses links below it.
  OwnedHandle folder(CreateFileW(PathOf(path).c_str(), FILE_READ_ATTRIBUTES, kShareHeld, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.Valid()) {
    error = LastError();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(folder.Get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = ErrorOf(FileError::kNotAFile, "it is a file, not a folder");
    return false;
  }
  handle_ = folder.Release();
  path_ = path;
  return true;
}

bool HeldFolder::HoldNames(const HeldFolder& root, const std::vector<std::string>& names,
                           FileError& error) {
  // The root is opened again, with a handle of this object's own, so this does not depend on how
  // long `root` lives. With no names, the root itself is what is held.
  if (!Hold(root.Path(), error)) return false;
  std::string path = root.Path();
  for (const std::string& name : names) {
    path = JoinPath(path, name);
    BY_HANDLE_FILE_INFORMATION information;
    // Goes down one name at a time, because a single open of the whole path would follow a link in
    // its middle unseen. For the names "a" and "b" it opens the root, then "a" in it, then "b" in
    // that, and path_ ends as the last.
    OwnedHandle folder = OpenItself(path, FILE_READ_ATTRIBUTES, kShareHeld, information, error);
    if (!folder.Valid()) {
      Release();
      return false;
    }
    // Handed to the list before it is looked at, so that Release below closes it with the others.
    on_the_way_.push_back(folder.Release());
    DWORD attributes = information.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      error = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                  ? ErrorOf(FileError::kLink, "\"" + name +
                                                  "\" on the way is a symbolic link or a "
                                                  "junction: nothing is written through it")
                  : ErrorOf(FileError::kNotAFile, "\"" + name + "\" on the way is no folder");
      Release();
      return false;
    }
  }
  path_ = path;
  return true;
}

bool StateIn(const HeldFolder& in, const std::string& name, FileState& state, FileError& error) {
  BY_HANDLE_FILE_INFORMATION information;
  // The handle is a temporary and is closed by the end of this statement; `information` is all
  // that is needed of it.
  if (!OpenItself(PathIn(in, name), 0, kShareAll, information, error).Valid()) return false;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = LinkError();
    return false;
  }
  state = StateOf(information);
  return true;
}

bool NameIsTakenIn(const HeldFolder& in, const std::string& name) {
  return GetFileAttributesW(PathOf(PathIn(in, name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OnlyThisUserWrites(const HeldFolder& in, const std::string& name, FileError& error) {
  BY_HANDLE_FILE_INFORMATION information;
  // An empty name asks about the held folder itself. READ_CONTROL is the right needed to read an
  // owner, and a link is opened as itself.
  OwnedHandle file = OpenItself(name.empty() ? in.Path() : PathIn(in, name), READ_CONTROL,
                                kShareAll, information, error);
  if (!file.Valid()) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // GetSecurityInfo returns its error number instead of leaving it to GetLastError, so the handle
  // can be closed before the number is looked at.
  DWORD result = GetSecurityInfo(file.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                 nullptr, nullptr, nullptr, &descriptor);
  file.Close();
  if (result != ERROR_SUCCESS) {
    error = SystemError(result);
    return false;
  }
  // `owner` points into the descriptor, so it has to be compared before LocalFree. A file with no
  // owner is not this user's.
  bool own = owner != nullptr && IsThisUser(owner);
  LocalFree(descriptor);
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = LinkError();
    return false;
  }
  if (!own) {
    error = ErrorOf(FileError::kNotOwn, "it is another user's, not yours");
    return false;
  }
  return true;
}

bool RenameToNew(const HeldFolder& in, const std::string& from, const std::string& to,
                 FileError& error) {
  // Without MOVEFILE_REPLACE_EXISTING, a name already in use makes this fail with kTaken and
  // leaves both files as they were. Windows makes the test and the rename one step, which a look
  // at the name beforehand could not do.
  if (MoveFileExW(PathOf(PathIn(in, from)).c_str(), PathOf(PathIn(in, to)).c_str(),
                  MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = LastError();
  return false;
}

bool RenameOverAnything(const HeldFolder& in, const std::string& from, const std::string& to,
                        FileError& error) {
  // What has the name `to` now is not looked at here, and its content is lost. A caller who cares
  // must have checked it or kept it before.
  if (MoveFileExW(PathOf(PathIn(in, from)).c_str(), PathOf(PathIn(in, to)).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = LastError();
  return false;
}

bool WriteNewFile(const HeldFolder& in, const std::string& name, const std::string& bytes,
                  const FileState* like, FileError& error) {
  std::wstring wide = PathOf(PathIn(in, name));
  // CREATE_NEW fails where the name exists, even as a link. The return below then deletes nothing,
  // as the file of that name is not one made here.
  OwnedHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    error = LastError();
    return false;
  }
  bool written = true;
  for (size_t at = 0; written && at < bytes.size();) {
    // WriteFile counts in 32 bits, hence pieces of at most 1 MiB. It may also write less than
    // asked, so `at` moves on by what was done. Empty `bytes` skip the loop and leave an empty
    // file.
    DWORD chunk =
        bytes.size() - at > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size() - at);
    DWORD done = 0;
    if (!WriteFile(file.Get(), bytes.data() + at, chunk, &done, nullptr)) {
      error = LastError();
      written = false;
    } else if (done == 0) {
      // Some say nothing of a disk that has filled up: they write nothing.
      error = SystemError(ERROR_DISK_FULL);
      written = false;
    }
    at += done;
  }
  // Sends the bytes to the disk before the caller gives the file its final name. Otherwise a power
  // cut could leave that name on a file whose bytes were never stored.
  if (written && !FlushFileBuffers(file.Get())) {
    error = LastError();
    written = false;
  }
  // Close stands first in the test so that it runs after a failed write too. The file was opened
  // with nothing shared, so the handle must be gone before DeleteFileW can remove it. The first
  // error is kept, not one from closing.
  if (!file.Close() && written) {
    error = LastError();
    written = false;
  }
  // Hidden and system, as the file it stands for had them.
  DWORD kept = like == nullptr ? 0 : like->mode & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  if (written && kept != 0 && !SetFileAttributesW(wide.c_str(), kept)) {
    error = LastError();
    written = false;
  }
  // The caller gets the whole file or none under this name.
  if (!written) DeleteFileW(wide.c_str());
  return written;
}

bool GiveTimeAndAttributes(const HeldFolder& in, const std::string& name, const FileState& like,
                           FileError& error) {
  std::wstring wide = PathOf(PathIn(in, name));
  OwnedHandle file(CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid()) {
    error = LastError();
    return false;
  }
  FILETIME written;
  // The two halves that StateOf joined: 4294967301 gives a low half of 5 and a high half of 1.
  written.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(like.written));
  written.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(like.written) >> 32);
  // The two nulls leave the times of creation and last access as they are.
  bool timed = SetFileTime(file.Get(), nullptr, nullptr, &written) != 0;
  if (!timed) error = LastError();
  file.Close();
  if (!timed) return false;
  // Just these four may be copied from the old file; other bits, such as those for a folder or a
  // link, are not for SetFileAttributesW to set. With none of the four, FILE_ATTRIBUTE_NORMAL says
  // so, a value that Windows takes alone.
  DWORD attributes = like.mode & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  if (SetFileAttributesW(wide.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL)) {
    return true;
  }
  error = LastError();
  return false;
}

bool RemoveFile(const HeldFolder& in, const std::string& name, FileError& error) {
  // DeleteFileW refuses a file marked read-only. Of a link, it removes the link and not its
  // target.
  if (DeleteFileW(PathOf(PathIn(in, name)).c_str())) return true;
  error = LastError();
  return false;
}

// Windows' editors hold a file open while they save it, which keeps it from
// being renamed meanwhile: the file moves aside and back as it is replaced.
PlatformStep GiveSecondName(const HeldFolder&, const std::string&, const std::string&, FileError&) {
  return PlatformStep::kNotHere;
}

PlatformStep Exchange(const HeldFolder&, const std::string&, const std::string&, FileError&) {
  return PlatformStep::kNotHere;
}

std::string FolderMadeWhole(const std::string& folder) {
  std::wstring given = PathOf(folder);
  // Asked with no room, it gives the size needed with the closing zero. The second call gives the
  // length without it, so a good `length` is less than `size`. Anything else, such as a current
  // folder that changed between the calls, returns the path as it was given.
  DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  std::wstring full(size + 1, L'\0');
  DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return folder;
  // A folder below a drive's root without its last backslash, as authors write it.
  if (length > 3 && full[length - 1] == L'\\') --length;
  return Utf8OfUtf16(WideName(full.data(), length));
}

unsigned long ThisProcessNumber() { return GetCurrentProcessId(); }

bool MayBeReplaced(const FileState& state, FileError& error) {
  if ((state.mode & FILE_ATTRIBUTE_READONLY) == 0) return true;
  error = ErrorOf(FileError::kReadOnly,
                  "it is marked read-only, so it is left as it is (to let it be changed, clear "
                  "Read-only in its Properties)");
  return false;
}

void FlushFolder(const HeldFolder&) {
  // Each rename is written through (MOVEFILE_WRITE_THROUGH).
}
