// The seam's rules that hold on every platform: paths taken apart, and a
// file replaced or put in place only while the file there is the one read.
#include "author_files.h"

#include "author_files_platform.h"

bool SameFileUnchanged(const FileState& a, const FileState& b) {
  return a.volume == b.volume && a.index == b.index && a.size == b.size && a.written == b.written;
}

bool SameFile(const std::string& a, const std::string& b) {
  FileState first, second;
  FileError error;
  return StateOfPath(a, first, error) && StateOfPath(b, second, error) &&
         first.volume == second.volume && first.index == second.index;
}

bool ReadWhole(const std::string& path, uint64_t most, FileRead& read, FileError& error) {
  FilePart file;
  if (!file.Open(path, error)) return false;
  read.state = file.State();
  if (read.state.size > most) {
    error.kind = FileError::kTooLarge;
    error.size = read.state.size;
    error.words = "it is " + std::to_string(read.state.size) + " bytes, more than the " +
                  std::to_string(most) + " read of such a file";
    return false;
  }
  return file.ReadUpTo(0, static_cast<size_t>(read.state.size), read.bytes, error);
}

bool FilePart::ReadAt(uint64_t at, size_t length, std::string& bytes, FileError& error) {
  if (!ReadUpTo(at, length, bytes, error)) return false;
  if (bytes.size() == length) return true;
  error.kind = FileError::kChanged;
  error.words = "it ends before the " + std::to_string(length) + " bytes at " + std::to_string(at);
  return false;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == kPathSeparator || folder.back() == '/') return folder + name;
  return folder + kPathSeparator + name;
}

std::string LastPartOf(const std::string& path) {
  size_t cut = path.find_last_of(std::string(1, kPathSeparator) + "/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderPartOf(const std::string& path) {
  size_t cut = path.find_last_of(std::string(1, kPathSeparator) + "/");
  if (cut == std::string::npos) return "";
  // The root keeps its separator: "/" and "E:\" are folders, "" and "E:" are not.
  bool root = cut == 0 || (cut == 2 && path[1] == ':');
  return path.substr(0, root ? cut + 1 : cut);
}

std::string TemporaryNameBeside(const std::string& path, const std::string& stem,
                                unsigned attempt) {
  return JoinPath(FolderPartOf(path), stem + "-" + std::to_string(ThisProcessNumber()) + "-" +
                                          std::to_string(attempt) + ".tmp");
}

namespace {

// The most names tried for a file of this program's own, or for a copy:
// more than any folder holds of them.
constexpr unsigned kMostNamesTried = 1000;

// True when the file at `path` is the one `read` was read from, holding what
// was read.
bool StillAsRead(const std::string& path, const FileRead& read) {
  FileRead now;
  FileError error;
  return ReadWhole(path, read.bytes.size(), now, error) &&
         SameFileUnchanged(now.state, read.state) && now.bytes == read.bytes;
}

FileError Changed(std::string words) {
  FileError error;
  error.kind = FileError::kChanged;
  error.words = std::move(words);
  return error;
}

// Writes `bytes` into a new file of this program's own beside `path`, named
// for `stem`: the first such name that is free.
bool WriteBeside(const std::string& path, const std::string& stem, const std::string& bytes,
                 const FileState* like, std::string& made, FileError& error) {
  for (unsigned attempt = 0; attempt < kMostNamesTried; ++attempt) {
    made = TemporaryNameBeside(path, stem, attempt);
    if (WriteNewFile(made, bytes, like, error)) return true;
    if (error.kind != FileError::kTaken) return false;
  }
  return false;
}

// Renames `path` as `aside`, the first name that `name_of` gives for 1, 2,
// ... that nothing has.
template <typename NameOf>
bool MoveAside(const std::string& path, NameOf name_of, std::string& aside, FileError& error) {
  for (unsigned number = 1; number <= kMostNamesTried; ++number) {
    aside = name_of(number);
    if (RenameToNew(path, aside, error)) return true;
    if (error.kind != FileError::kTaken) return false;
  }
  return false;
}

}  // namespace

namespace {

// The name of the `number`th copy of `path` that may be kept: NAME.bak,
// NAME.bak2, ...
std::string CopyName(const std::string& path, unsigned number) {
  return path + (number == 1 ? ".bak" : ".bak" + std::to_string(number));
}

// True when the file at `path` is the one `read` was read from, whatever it
// holds now.
bool SameFileAsRead(const std::string& path, const FileRead& read) {
  FileState state;
  FileError error;
  return StateOfPath(path, state, error) && state.volume == read.state.volume &&
         state.index == read.state.index;
}

// The replacement where the file system gives a file a second name and
// swaps two names at once: autorun.inf never ceases to be there. The file
// read gets the name of its copy too, and, checked to be as read, swaps
// places with `made`. kNotHere, with nothing done, where that cannot be.
PlatformStep ReplaceBySwap(const std::string& path, const FileRead& read, const std::string& made,
                           Replaced& done, FileError& error) {
  std::string kept;
  PlatformStep step = PlatformStep::kFailed;
  for (unsigned number = 1; number <= kMostNamesTried; ++number) {
    kept = CopyName(path, number);
    step = GiveSecondName(path, kept, error);
    if (step != PlatformStep::kFailed || error.kind != FileError::kTaken) break;
  }
  if (step != PlatformStep::kDone) return step;
  FileError ignored;
  if (!StillAsRead(kept, read)) {
    RemoveFile(kept, ignored);  // only the second name: the file stays in its place
    error = Changed("changed after it was read (saved by another program meanwhile?)");
    return PlatformStep::kFailed;
  }
  step = Exchange(made, path, error);
  if (step != PlatformStep::kDone) {
    RemoveFile(kept, ignored);
    return step;
  }
  // `made` names what was in the place: the file read, unless another was
  // saved there meanwhile, which goes back.
  if (!SameFileAsRead(made, read)) {
    Exchange(made, path, ignored);
    // The file read, kept under another name as well (by another run that
    // replaced it first), needs no second copy.
    FileState state;
    if (StateOfPath(kept, state, ignored) && state.links > 1) {
      RemoveFile(kept, ignored);
      error = Changed(
          "was replaced by another program as it was being replaced: that one "
          "stands");
      return PlatformStep::kFailed;
    }
    done.kept_as = LastPartOf(kept);
    error = Changed(
        "was saved again as it was being replaced: that one stands, and the one read "
        "is kept as " +
        done.kept_as);
    return PlatformStep::kFailed;
  }
  RemoveFile(made, ignored);  // the file read keeps the name of its copy
  done.kept_as = LastPartOf(kept);
  return PlatformStep::kDone;
}

// The replacement where the file moves aside, to the name of its copy, and
// the new file takes its place.
bool ReplaceByMove(const std::string& path, const FileRead& read, const std::string& made,
                   Replaced& done, FileError& error) {
  std::string kept;
  auto copy_name = [&path](unsigned number) { return CopyName(path, number); };
  if (!MoveAside(path, copy_name, kept, error)) return false;
  FileError ignored;
  // What moved must be the file read, as it was read, or it goes back.
  if (!StillAsRead(kept, read)) {
    if (RenameToNew(kept, path, ignored)) {
      error = Changed("changed after it was read (saved by another program meanwhile?)");
    } else {
      done.kept_as = LastPartOf(kept);
      error = Changed(
          "changed after it was read, and was saved again meanwhile: the one that changed first "
          "is kept as " +
          done.kept_as);
    }
    return false;
  }
  if (!RenameToNew(made, path, error)) {
    if (error.kind == FileError::kTaken) {
      done.kept_as = LastPartOf(kept);
      error = Changed(
          "was saved again as it was being replaced: that one stands, and the one "
          "read is kept as " +
          done.kept_as);
    } else {
      RenameToNew(kept, path, ignored);
    }
    return false;
  }
  done.kept_as = LastPartOf(kept);
  return true;
}

}  // namespace

bool ReplaceWhole(const std::string& path, const FileRead& read, const std::string& bytes,
                  Replaced& done, FileError& error) {
  done = Replaced();
  if (!MayBeReplaced(read.state, error)) return false;
  std::string made;
  if (!WriteBeside(path, LastPartOf(path) + ".launch", bytes, &read.state, made, error)) {
    return false;
  }
  PlatformStep swapped = ReplaceBySwap(path, read, made, done, error);
  bool replaced = swapped == PlatformStep::kDone || (swapped == PlatformStep::kNotHere &&
                                                     ReplaceByMove(path, read, made, done, error));
  FileError ignored;
  if (!replaced) {
    RemoveFile(made, ignored);
    return false;
  }
  FlushFolderOf(path);
  // Written to after it was checked, by a program that had it open: what it
  // holds now is kept all the same.
  done.written_meanwhile = !StillAsRead(JoinPath(FolderPartOf(path), done.kept_as), read);
  return true;
}

bool PutInPlace(const std::string& made, const std::string& path, const FileRead* read,
                bool over_anything, FileError& error) {
  if (read == nullptr) {
    if (RenameToNew(made, path, error)) {
      FlushFolderOf(path);
      return true;
    }
    if (error.kind != FileError::kTaken || !over_anything) return false;
    return RenameOverAnything(made, path, error);
  }
  std::string aside;
  auto aside_name = [&path](unsigned number) {
    return TemporaryNameBeside(path, LastPartOf(path) + ".old", number);
  };
  if (!MoveAside(path, aside_name, aside, error)) {
    if (error.kind == FileError::kSystem && !NameIsTaken(path)) {
      error = Changed("is gone since it was read");
    }
    return false;
  }
  FileError ignored;
  if (!StillAsRead(aside, *read)) {
    RenameToNew(aside, path, ignored);
    error = Changed("changed after it was read");
    return false;
  }
  if (!RenameToNew(made, path, error)) {
    RenameToNew(aside, path, ignored);
    return false;
  }
  RemoveFile(aside, ignored);
  FlushFolderOf(path);
  return true;
}
