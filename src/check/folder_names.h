// The names in the folder being checked, and in its folders, as the shell
// finds them: compared without regard to the case of a to z, as Windows
// compares. Each folder is listed at most once, into a map from the name
// with its letters folded, so that looking up a name costs no listing.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

/// What a name stands for in its folder.
enum class NameKind { kNone, kFile, kFolder, kOther };  // kOther: a FIFO, a socket, a device

/// What FolderNames finds for a path.
struct FoundName {
  NameKind kind = NameKind::kNone;
  std::filesystem::path path;  // where it is, when it is there
};

class FolderNames {
 public:
  explicit FolderNames(std::filesystem::path root);

  /// What `parts` (UTF-8 names, folders first, relative to the root) name.
  /// kNone, too, when a folder on the way cannot be listed: Listed() tells.
  FoundName Find(const std::vector<std::string>& parts);

  /// The files and folders of the root whose names, a to z folded, end with
  /// `ending` (a to z capital), in order of their names: at most `most`.
  std::vector<FoundName> EndingWith(const std::string& ending, size_t most);

  /// What `name` names in the root, asked of the name as it is spelt first:
  /// the root is listed only when that is not there.
  FoundName Named(const std::string& name);

  /// False once a folder could not be listed (its permissions), with its
  /// path and why in `failed` and `error`.
  bool Listed() const { return failed_.empty(); }
  const std::filesystem::path& FailedFolder() const { return failed_; }
  const std::error_code& FailedWith() const { return error_; }

 private:
  // The names there, by the name with a to z folded. What each stands for is
  // asked only of a name that is looked for: a listing of a crowded folder
  // costs no call a name.
  using Listing = std::unordered_map<std::string, std::string>;
  const Listing& ListingOf(const std::filesystem::path& folder);

  std::filesystem::path root_;
  std::map<std::filesystem::path, Listing> listings_;
  std::filesystem::path failed_;
  std::error_code error_;
};

/// `name` with a to z made capital: how the shell tells names apart here.
std::string FoldedName(const std::string& name);

/// The parts of a path relative to the folder (backslashes or slashes between
/// them), with "." and ".." worked out; false when it climbs above the folder.
bool NormalParts(const std::string& relative, std::vector<std::string>& parts);

/// The folder being checked, and the code page its names are read in.
struct CheckedFolder {
  std::filesystem::path root;
  unsigned codepage;
  FolderNames names;
};

/// What the shell would find for `relative` (bytes, as the launcher passes
/// them): the first of the names it tries that exists there, the name read in
/// the folder's code page; kNone when none does, or when it climbs above the
/// folder.
FoundName ShellFinds(CheckedFolder& folder, const std::string& relative);
