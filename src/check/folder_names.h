// The names in the folder being checked, and in its folders, as Windows
// finds them: compared without regard to the case of any letter, as its file
// systems compare, each part of a path without its trailing dots and spaces,
// and the DOS device names (CON, NUL, COM1, ...) told as the devices they
// name. Each folder is listed at most once, into a map from the name with
// its letters made capital, so that looking up a name costs no listing.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "author_files.h"
#include "check_platform.h"

/// What a name stands for in its folder.
enum class NameKind {
  kNone,
  kFile,
  kFolder,
  kOther,   // a FIFO, a socket, a device of this machine's file system
  kDevice,  // a DOS device name, whatever the folder holds
};

/// What FolderNames finds for a path.
struct FoundName {
  NameKind kind = NameKind::kNone;
  std::string path;  // where it is, when it is there (author_files.h)
};

class FolderNames {
 public:
  explicit FolderNames(std::string root);

  /// What `parts` (folders first, relative to the root, as NormalParts gives
  /// them) name. kNone, too, when a folder on the way cannot be listed:
  /// Listed() tells.
  FoundName Find(const std::vector<WideName>& parts);

  /// The files and folders of the root whose names end with `ending` (ASCII,
  /// any letter case), in order of their names.
  std::vector<FoundName> EndingWith(const std::string& ending);

  /// What the UTF-8 `name` names in the root, asked of the name as it is
  /// spelt first: the root is listed only when that is not there.
  FoundName Named(const std::string& name);

  /// From now on, the names find `from` (as NormalParts gives it) under the
  /// name `to` (a name alone: the new last part of `from`), and not under its
  /// own: the folder as it would be were the file renamed, laid over the
  /// listing, which stays as it is. False when `from` is not there, or `to`
  /// is.
  bool TakeAsRenamed(const std::vector<WideName>& from, const WideName& to);

  /// From now on, the root holds `name` (a name alone), the file at `path`
  /// (which may stand outside the folder): the folder as it would be were
  /// that file copied in. False when the name is taken.
  bool TakeAsAdded(const WideName& name, const std::string& path);

  /// How many renames (and files added) are laid over the listing; and the folder as it was
  /// when there were `count`, the later ones taken back.
  size_t RenamesTaken() const { return renames_.size(); }
  void TakeBackRenames(size_t count) {
    renames_.resize(count < renames_.size() ? count : renames_.size());
  }

  /// False once a folder could not be listed (its permissions), with its
  /// path and why in `failed` and `error`.
  bool Listed() const { return failed_.empty(); }
  const std::string& FailedFolder() const { return failed_; }
  const FileError& FailedWith() const { return error_; }

 private:
  // The names there, by the name with its letters made capital, each with
  // its path. What each stands for is asked only of a name that is looked
  // for: a listing of a crowded folder costs no call a name.
  using Listing = std::unordered_map<WideName, std::string>;
  const Listing& ListingOf(const std::string& folder);
  // What the folder `folder` holds under `folded` (a name made capital),
  // the renames taken into account.
  FoundName Lookup(const std::string& folder, const WideName& folded);

  // A rename laid over the listing: in `folder`, the file at `path` is found
  // under `to`, and nothing under `from` (both made capital).
  struct Rename {
    std::string folder;
    WideName from, to;
    std::string path;
  };

  std::string root_;
  std::map<std::string, Listing> listings_;
  std::vector<Rename> renames_;
  std::string failed_;
  FileError error_;
};

/// `name` with every letter made capital, as Windows' file systems tell
/// names apart.
WideName FoldedName(const WideName& name);

/// The parts of a path relative to the folder (backslashes or slashes between
/// them), as Windows takes them: "." and ".." worked out, and trailing dots
/// and spaces dropped from each part; false when it climbs above the folder,
/// unless the folder is the root of a drive (`at_root`), where ".." stays.
bool NormalParts(const WideName& relative, std::vector<WideName>& parts, bool at_root = false);

/// True when `part`, the last of a path, names a DOS device: CON, PRN, AUX,
/// NUL, COM1 to COM9 or LPT1 to LPT9, in any letter case, with any extension
/// (and blanks before it). The device name it holds goes into `device`.
bool IsDosDeviceName(const WideName& part, std::string& device);

/// UTF-8 (or bytes of a code page) as a WideName, as Windows reads them.
WideName WideOf(unsigned codepage, const std::string& bytes);

/// The folder being checked (as given, UTF-8), and the code page its names
/// are read in.
struct CheckedFolder {
  std::string root;
  unsigned codepage;
  FolderNames names;
  bool at_root = false;  // the root of a drive, above which ".." climbs no further
};

/// The folder's autorun.inf, whatever the case of its letters.
std::string SettingsFileIn(CheckedFolder& folder);

/// What `relative` (UTF-8, as the folder spells its names) names in the
/// folder, a ".." above it as the launcher would take it there.
FoundName FindNamed(CheckedFolder& folder, const std::string& relative);

/// What the shell would find for `relative` (bytes, as the launcher passes
/// them): the first of the names it tries that exists there, the name read in
/// the folder's code page; kDevice for a DOS device name; kNone when none
/// does, or when it climbs above the folder.
FoundName ShellFinds(CheckedFolder& folder, const std::string& relative);
