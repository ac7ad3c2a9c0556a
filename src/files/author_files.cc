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

namespace {

// Reads the open `file` whole, when it holds no more than `most` bytes.
bool ReadOpenWhole(FilePart& file, uint64_t most, FileRead& read, FileError& error) {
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

}  // namespace

bool ReadWhole(const std::string& path, uint64_t most, FileRead& read, FileError& error) {
  FilePart file;
  return file.Open(path, error) && ReadOpenWhole(file, most, read, error);
}

bool ReadWholeIn(const HeldFolder& in, const std::string& name, uint64_t most, FileRead& read,
                 FileError& error) {
  FilePart file;
  return file.OpenIn(in, name, error) && ReadOpenWhole(file, most, read, error);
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

namespace {

// Where `path` divides into its folder and its last part: its last
// separator, or, on Windows, the colon of a drive without one (S:name.exe
// is name.exe in the current folder of S:); npos when it does not.
size_t CutOf(const std::string& path) {
  size_t cut = path.find_last_of(std::string(1, kPathSeparator) + "/");
  if (cut == std::string::npos && kPathSeparator == '\\' && path.size() > 2 && path[1] == ':') {
    return 1;
  }
  return cut;
}

}  // namespace

std::string LastPartOf(const std::string& path) {
  size_t cut = CutOf(path);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderPartOf(const std::string& path) {
  size_t cut = CutOf(path);
  if (cut == std::string::npos) return "";
  // The root keeps its separator: "/" and "E:\" are folders, "" and "E:" are not.
  bool root = cut == 0 || (cut == 2 && path[1] == ':');
  // A drive alone (S:name.exe) is the current folder of that drive.
  if (cut == 1 && path[1] == ':') return path.substr(0, 2);
  return path.substr(0, root ? cut + 1 : cut);
}

std::string TemporaryName(const std::string& stem, unsigned attempt) {
  return stem + "-" + std::to_string(ThisProcessNumber()) + "-" + std::to_string(attempt) + ".tmp";
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find(kPathSeparator) == std::string::npos && name.find('/') == std::string::npos;
}

namespace {

// The most names tried for a file of this program's own, or for a copy:
// more than any folder holds of them.
constexpr unsigned kMostNamesTried = 1000;

// True when the file `name` in `in` is the one `read` was read from, holding
// what was read.
bool StillAsRead(const HeldFolder& in, const std::string& name, const FileRead& read) {
  FileRead now;
  FileError error;
  return ReadWholeIn(in, name, read.bytes.size(), now, error) &&
         SameFileUnchanged(now.state, read.state) && now.bytes == read.bytes;
}

FileError Changed(std::string words) {
  FileError error;
  error.kind = FileError::kChanged;
  error.words = std::move(words);
  return error;
}

// Writes `bytes` into a new file of this program's own in `in`, named for
// `stem`: the first such name that is free.
bool WriteBeside(const HeldFolder& in, const std::string& stem, const std::string& bytes,
                 const FileState* like, std::string& made, FileError& error) {
  for (unsigned attempt = 0; attempt < kMostNamesTried; ++attempt) {
    made = TemporaryName(stem, attempt);
    if (WriteNewFile(in, made, bytes, like, error)) return true;
    if (error.kind != FileError::kTaken) return false;
  }
  return false;
}

// Renames `name` as `aside`, the first name that `name_of` gives for 1, 2,
// ... that nothing has.
template <typename NameOf>
bool MoveAside(const HeldFolder& in, const std::string& name, NameOf name_of, std::string& aside,
               FileError& error) {
  for (unsigned number = 1; number <= kMostNamesTried; ++number) {
    aside = name_of(number);
    if (RenameToNew(in, name, aside, error)) return true;
    if (error.kind != FileError::kTaken) return false;
  }
  return false;
}

// The name of the `number`th copy of `name` that may be kept: NAME.bak,
// NAME.bak2, ...
std::string CopyName(const std::string& name, unsigned number) {
  return name + (number == 1 ? ".bak" : ".bak" + std::to_string(number));
}

// True when the file `name` in `in` is the one `read` was read from,
// whatever it holds now.
bool SameFileAsRead(const HeldFolder& in, const std::string& name, const FileRead& read) {
  FileState state;
  FileError error;
  return StateIn(in, name, state, error) && state.volume == read.state.volume &&
         state.index == read.state.index;
}

// The replacement where the file system gives a file a second name and
// swaps two names at once: the file never ceases to be there. The file read
// gets the name of its copy too, and, checked to be as read, swaps places
// with `made`. kNotHere, with nothing done, where that cannot be.
PlatformStep ReplaceBySwap(const HeldFolder& in, const std::string& name, const FileRead& read,
                           const std::string& made, Replaced& done, FileError& error) {
  std::string kept;
  PlatformStep step = PlatformStep::kFailed;
  for (unsigned number = 1; number <= kMostNamesTried; ++number) {
    kept = CopyName(name, number);
    step = GiveSecondName(in, name, kept, error);
    if (step != PlatformStep::kFailed || error.kind != FileError::kTaken) break;
  }
  if (step != PlatformStep::kDone) return step;
  FileError ignored;
  if (!StillAsRead(in, kept, read)) {
    RemoveFile(in, kept, ignored);  // only the second name: the file stays in its place
    error = Changed("changed after it was read (saved by another program meanwhile?)");
    return PlatformStep::kFailed;
  }
  step = Exchange(in, made, name, error);
  if (step != PlatformStep::kDone) {
    RemoveFile(in, kept, ignored);
    return step;
  }
  // `made` names what was in the place: the file read, unless another was
  // saved there meanwhile, which goes back.
  if (!SameFileAsRead(in, made, read)) {
    Exchange(in, made, name, ignored);
    // The file read, kept under another name as well (by another run that
    // replaced it first), needs no second copy.
    FileState state;
    if (StateIn(in, kept, state, ignored) && state.links > 1) {
      RemoveFile(in, kept, ignored);
      error = Changed("was replaced by another program as it was being replaced: that one stands");
      return PlatformStep::kFailed;
    }
    done.kept_as = kept;
    error = Changed(
        "was saved again as it was being replaced: that one stands, and the one read "
        "is kept as " +
        kept);
    return PlatformStep::kFailed;
  }
  RemoveFile(in, made, ignored);  // the file read keeps the name of its copy
  done.kept_as = kept;
  return PlatformStep::kDone;
}

// The replacement where the file moves aside, to the name of its copy, and
// the new file takes its place.
bool ReplaceByMove(const HeldFolder& in, const std::string& name, const FileRead& read,
                   const std::string& made, Replaced& done, FileError& error) {
  std::string kept;
  auto copy_name = [&name](unsigned number) { return CopyName(name, number); };
  if (!MoveAside(in, name, copy_name, kept, error)) return false;
  FileError ignored;
  // What moved must be the file read, as it was read, or it goes back.
  if (!StillAsRead(in, kept, read)) {
    if (RenameToNew(in, kept, name, ignored)) {
      error = Changed("changed after it was read (saved by another program meanwhile?)");
    } else {
      done.kept_as = kept;
      error = Changed(
          "changed after it was read, and was saved again meanwhile: the one that "
          "changed first is kept as " +
          kept);
    }
    return false;
  }
  if (!RenameToNew(in, made, name, error)) {
    if (error.kind == FileError::kTaken) {
      done.kept_as = kept;
      error = Changed(
          "was saved again as it was being replaced: that one stands, and the one "
          "read is kept as " +
          kept);
    } else {
      RenameToNew(in, kept, name, ignored);
    }
    return false;
  }
  done.kept_as = kept;
  return true;
}

}  // namespace

bool ReplaceWhole(const HeldFolder& in, const std::string& name, const FileRead& read,
                  const std::string& bytes, Replaced& done, FileError& error) {
  done = Replaced();
  // A link is left as it is: nothing is written through it, nor over it.
  FileState there;
  if (!StateIn(in, name, there, error) || !MayBeReplaced(read.state, error)) return false;
  std::string made;
  if (!WriteBeside(in, name + ".launch", bytes, &read.state, made, error)) return false;
  PlatformStep swapped = ReplaceBySwap(in, name, read, made, done, error);
  bool replaced =
      swapped == PlatformStep::kDone ||
      (swapped == PlatformStep::kNotHere && ReplaceByMove(in, name, read, made, done, error));
  FileError ignored;
  if (!replaced) {
    RemoveFile(in, made, ignored);
    return false;
  }
  FlushFolder(in);
  // Written to after it was checked, by a program that had it open: what it
  // holds now is kept all the same.
  done.written_meanwhile = !StillAsRead(in, done.kept_as, read);
  return true;
}

bool PutInPlace(const HeldFolder& in, const std::string& made, const std::string& name,
                const FileRead* read, bool over_anything, FileError& error) {
  if (read == nullptr) {
    if (RenameToNew(in, made, name, error)) {
      FlushFolder(in);
      return true;
    }
    if (error.kind != FileError::kTaken || !over_anything) return false;
    if (!RenameOverAnything(in, made, name, error)) return false;
    FlushFolder(in);
    return true;
  }
  FileState there;
  if (!StateIn(in, name, there, error) && error.kind == FileError::kLink) return false;
  std::string aside;
  auto aside_name = [&name](unsigned number) { return TemporaryName(name + ".old", number); };
  if (!MoveAside(in, name, aside_name, aside, error)) {
    if (error.kind == FileError::kSystem && !NameIsTakenIn(in, name)) {
      error = Changed("is gone since it was read");
    }
    return false;
  }
  FileError ignored;
  if (!StillAsRead(in, aside, *read)) {
    RenameToNew(in, aside, name, ignored);
    error = Changed("changed after it was read");
    return false;
  }
  if (!RenameToNew(in, made, name, error)) {
    RenameToNew(in, aside, name, ignored);
    return false;
  }
  RemoveFile(in, aside, ignored);
  FlushFolder(in);
  return true;
}

bool HeldFolder::HoldUnder(const HeldFolder& root, const std::string& relative, FileError& error) {
  std::vector<std::string> names;
  for (size_t at = 0; at <= relative.size() && !relative.empty();) {
    size_t end = relative.find(kPathSeparator, at);
    if (end == std::string::npos) end = relative.size();
    names.push_back(relative.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& name : names) {
    if (IsPlainName(name)) continue;
    error = FileError();
    error.kind = FileError::kSystem;
    error.words = "\"" + relative + "\" is no path inside the folder";
    return false;
  }
  return HoldNames(root, names, error);
}
