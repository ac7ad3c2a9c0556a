// The author's files, as every tool and the kit's window reach them: one
// narrow seam to the disk, as ninja's disk interface is its build's. A file
// is read whole within a bound, or in parts; a folder is listed; and every
// write is made in a folder held open (HeldFolder), reached with no link on
// the way: a name is renamed, never over another; a new file is written
// beside the old; a file is replaced whole only while it is still the one
// that was read. author_files_host.cc and author_files_win32.cc; nothing
// else in the tools opens a file of the author's, and what only tries (a
// fix) writes nothing.
//
// Paths are UTF-8, with the platform's separator (kPathSeparator): on
// Windows the UTF-8 of its UTF-16 names, a surrogate on its own as WTF-8
// spells it, so that every name Windows gives comes through; on the host the
// bytes of its names as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows_calls.h"

class HeldFolder;

/// A name as Windows compares names: UTF-16.
using WideName = std::basic_string<WCHAR>;

/// What went wrong with a file, for the tool's edge to tell: the kind, the
/// platform's own number where it gave one (errno on the host, GetLastError's
/// on Windows), and the words for it.
struct FileError {
  enum Kind {
    kNone,
    kSystem,    // the platform refused: `number` says why
    kTaken,     // the name asked for is there already (a file, a folder, a link)
    kTooLarge,  // the file holds more than was asked for: `size` bytes; it is not read
    kNotAFile,  // a folder, a FIFO, a socket or a device, where a file was wanted
    kChanged,   // the file is no longer the one that was read: nothing was replaced
    kReadOnly,  // the file is marked read-only: it is not changed
    kOwner,     // the new file cannot be given the old one's owner: nothing was replaced
    kLink,      // a symbolic link or a junction, where a file or a folder was wanted: not followed
    kNotOwn,    // another user's, or others may write it: it is not trusted
  };
  Kind kind = kNone;
  unsigned long number = 0;
  uint64_t size = 0;
  std::string words;  // "Permission denied", "Access is denied (error 5)"

  explicit operator bool() const { return kind != kNone; }
};

/// What a path names, its links followed.
enum class PathKind { kNone, kFile, kFolder, kFifo, kSocket, kDevice };

/// Which file a path named when it was read, and in which state: enough to
/// tell, later, whether the file there is still that one, unchanged.
struct FileState {
  uint64_t volume = 0, index = 0;  // the file itself: its volume (device) and index (inode)
  uint64_t size = 0;
  int64_t written = 0;            // when it was last written, in the platform's own unit
  uint32_t mode = 0;              // the host: its mode bits; Windows: its attributes
  uint32_t owner = 0, group = 0;  // the host: whose it is
  uint32_t links = 1;             // how many names it has
  bool regular = true;            // a file, not a folder, a FIFO, a socket or a device
};

/// True when both states are of one file, of the same size and written at
/// the same time.
bool SameFileUnchanged(const FileState& a, const FileState& b);

/// A file read whole: its bytes and its state when they were read.
struct FileRead {
  std::string bytes;
  FileState state;
};

/// The separator of the platform's paths: '\\' on Windows, '/' on the host.
extern const char kPathSeparator;

/// `name` (a name, or a relative path with the platform's separator) under
/// `folder`.
std::string JoinPath(const std::string& folder, const std::string& name);

/// The last part of `path` (after its last separator), and all before it
/// (without that separator; empty when there is none).
std::string LastPartOf(const std::string& path);
std::string FolderPartOf(const std::string& path);

/// FOLDER (as given) made whole, as an author writes it: E:\, E:\Диск,
/// /media/disc.
std::string FolderMadeWhole(const std::string& folder);

/// A name as the seam spells it, in UTF-16 as Windows compares it, and back.
WideName WideOfName(const std::string& name);
std::string NameOfWide(const WideName& wide);

/// What `path` names, links followed: nothing (a link that leads nowhere
/// too), a file, a folder, a FIFO, a socket or a device.
PathKind KindOfPath(const std::string& path);

/// True when something has the name `path`, a link that leads nowhere too.
bool NameIsTaken(const std::string& path);

/// The state of what `path` names, links followed, without reading it.
bool StateOfPath(const std::string& path, FileState& state, FileError& error);

/// True when both paths name one file, however spelt.
bool SameFile(const std::string& a, const std::string& b);

/// Reads the regular file at `path` whole, when it holds no more than `most`
/// bytes: its size is asked first, and a larger file is not read (kTooLarge).
/// Never waits on a FIFO or a device (kNotAFile). A file that says it holds
/// nothing (as files of /proc do) reads as empty.
bool ReadWhole(const std::string& path, uint64_t most, FileRead& read, FileError& error);

/// A file open for reading parts of it, closed when it goes.
class FilePart {
 public:
  FilePart() = default;
  ~FilePart();
  FilePart(const FilePart&) = delete;
  FilePart& operator=(const FilePart&) = delete;

  /// Opens the regular file at `path`; false for anything else, or when it
  /// cannot be opened.
  bool Open(const std::string& path, FileError& error);
  /// Opens the regular file `name` in the folder `in`, a link there not
  /// followed (kLink).
  bool OpenIn(const HeldFolder& in, const std::string& name, FileError& error);
  /// Its size, once open, and its state.
  uint64_t Size() const { return state_.size; }
  const FileState& State() const { return state_; }
  /// `length` bytes from `at`; false when they are not all there.
  bool ReadAt(uint64_t at, size_t length, std::string& bytes, FileError& error);
  /// Up to `length` bytes from `at`, as many as there are.
  bool ReadUpTo(uint64_t at, size_t length, std::string& bytes, FileError& error);

 private:
  intptr_t handle_ = -1;
  FileState state_;
};

/// A name in a folder, as the folder spells it, and in UTF-16.
struct ListedName {
  std::string name;
  WideName wide;
};

/// The names in `folder`, without "." and "..", in the order the folder
/// gives them.
bool ListFolder(const std::string& folder, std::vector<ListedName>& names, FileError& error);

/// Makes the folder `path`, whose own folder is there, for this user alone
/// (the host: mode 0700); true too when a folder is there already.
bool MakeFolder(const std::string& path, FileError& error);

/// A folder the tools write in, held open while they do. Every write below
/// names a file in it by its name alone and reaches it through the folder
/// held, so that nothing is written through a link. The folder given by its
/// path is taken as it stands (a link on that path is the way its owner
/// chose to it); a folder under one is reached one folder at a time, none of
/// them a link or a junction (kLink), and stays the one reached while it is
/// held.
class HeldFolder {
 public:
  HeldFolder() = default;
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  /// Holds the folder at `path`.
  bool Hold(const std::string& path, FileError& error);
  /// Holds the folder `relative` under `root`: names with the platform's
  /// separator between them, none empty, "." or ".."; "" is `root` itself.
  bool HoldUnder(const HeldFolder& root, const std::string& relative, FileError& error);
  bool IsHeld() const { return handle_ != -1; }
  /// Its path, as it was reached: for words, and for reading in it.
  const std::string& Path() const { return path_; }
  /// The platform's own handle of it.
  intptr_t Handle() const { return handle_; }

 private:
  // Holds the folder reached from `root` through `names`, each a plain name.
  bool HoldNames(const HeldFolder& root, const std::vector<std::string>& names, FileError& error);
  void Release();

  intptr_t handle_ = -1;
  std::vector<intptr_t> on_the_way_;  // Windows: the folders under the root, kept from moving
  std::string path_;
};

/// True when `name` is a name alone, as the writes below take it: not
/// empty, ".", "..", nor with a separator (either slash on Windows).
bool IsPlainName(const std::string& name);

/// Reads the file `name` in `in` whole, as ReadWhole does; a link there is
/// not followed (kLink).
bool ReadWholeIn(const HeldFolder& in, const std::string& name, uint64_t most, FileRead& read,
                 FileError& error);

/// The state of what has the name `name` in `in`, a link not followed
/// (kLink); `regular` tells a file from anything else.
bool StateIn(const HeldFolder& in, const std::string& name, FileState& state, FileError& error);

/// True when something has the name `name` in `in`, a link too.
bool NameIsTakenIn(const HeldFolder& in, const std::string& name);

/// True when only this user may write the folder `in` (`name` empty) or
/// the file `name` in it, a link not followed: it is this user's, and no one
/// else may write it (the host: owned by this user, not writable by its
/// group or others; Windows: owned by this user). kNotOwn, with why, else.
bool OnlyThisUserWrites(const HeldFolder& in, const std::string& name, FileError& error);

/// Renames `from` as `to` in `in`, never over anything that has the name
/// `to` (kTaken), folder or file.
bool RenameToNew(const HeldFolder& in, const std::string& from, const std::string& to,
                 FileError& error);

/// Writes `bytes` as a new file `name` in `in`, made exclusively (nothing
/// that has the name is opened, a link neither: kTaken) and flushed to the
/// disk; with the mode and owner (the host) or the hidden and system
/// attributes (Windows) of the file `like`, when given, and else as the
/// user's defaults (the host: its umask) make it. A file that could not be
/// made whole is removed.
bool WriteNewFile(const HeldFolder& in, const std::string& name, const std::string& bytes,
                  const FileState* like, FileError& error);

/// Gives the file `name` in `in` the time it was last written and the
/// attributes (Windows: read-only, hidden, system, archive) of `like`, as a
/// file put back is given them.
bool GiveTimeAndAttributes(const HeldFolder& in, const std::string& name, const FileState& like,
                           FileError& error);

/// Removes the file `name` in `in` (a link there: the link).
bool RemoveFile(const HeldFolder& in, const std::string& name, FileError& error);

/// What ReplaceWhole did with the file it replaced.
struct Replaced {
  /// The name under which the file replaced is kept, beside it: NAME.bak,
  /// or the first of NAME.bak2, NAME.bak3, ... that was free.
  std::string kept_as;
  /// It was written to once more, as it was being replaced: what it holds
  /// now is not what was read, and stays there under `kept_as`.
  bool written_meanwhile = false;
};

/// Replaces the file `name` in `in`, as it was read (`read`), with `bytes`:
/// a new file made exclusively beside it, written and flushed, given the old
/// one's owner and mode (the host) or its hidden and system attributes
/// (Windows; a file marked read-only is refused, kReadOnly), takes its place
/// only if the file there is still the one read, its bytes as read (else
/// kChanged, and nothing is replaced). The old file itself is kept beside it
/// (`done.kept_as`), with its bytes, owner and mode: nothing is removed.
bool ReplaceWhole(const HeldFolder& in, const std::string& name, const FileRead& read,
                  const std::string& bytes, Replaced& done, FileError& error);

/// Puts the finished file `made` (in `in`, made by this program) in the
/// place of `name`: where a file is that is still the one read (`read`,
/// when given; else kChanged, and `made` is left as it is), which then goes;
/// with no `read`, where nothing is (else kTaken), or, `over_anything`, over
/// whatever is there.
bool PutInPlace(const HeldFolder& in, const std::string& made, const std::string& name,
                const FileRead* read, bool over_anything, FileError& error);

/// The name of a file of this program's own, for its `attempt` (0, 1, ...)
/// at one that nothing has: STEM-PID-ATTEMPT.tmp.
std::string TemporaryName(const std::string& stem, unsigned attempt);
