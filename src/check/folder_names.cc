/*
 * Answers what a path names in a folder, by a lookup in listings kept after first use, with
 * planned renames laid over them. NormalParts splits a path, FoldedName makes each part capital,
 * and Find walks the parts from the root with one Lookup each. Lookup asks renames_ before the
 * listing, so renames can be taken back without listing anything again. Only the names are kept:
 * what a name stands for is asked of the file system at each lookup. A folder that cannot be
 * listed looks empty, so a caller that gets kNone must ask Listed() to tell the two apart.
 */
#include "folder_names.h"

#include <algorithm>
#include <utility>

#include "ascii.h"
#include "check_strings.h"
#include "settings_file.h"
#include "shell_launch.h"
#include "utf8.h"

namespace {

// kDevice never comes from here: it is kept for DOS device names, which ShellFinds tells from the
// spelling alone.
NameKind KindOf(const std::string& path) {
  switch (KindOfPath(path)) {
    case PathKind::kNone:
      return NameKind::kNone;  // a link that leads nowhere, too
    case PathKind::kFolder:
      return NameKind::kFolder;
    case PathKind::kFile:
      return NameKind::kFile;
    default:
      return NameKind::kOther;
  }
}

bool IsBlankOrDot(WCHAR unit) { return unit == ' ' || unit == '.'; }

}  // namespace

WideName FoldedName(const WideName& name) {
  if (name.empty()) return name;
  WideName folded(name.size(), 0);
  int length = static_cast<int>(name.size());
  // A failed call gives the name back as it is, so it then matches only names that fold to that
  // same spelling.
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), length, folded.data(), length) !=
      length) {
    return name;
  }
  return folded;
}

bool NormalParts(const WideName& relative, std::vector<WideName>& parts, bool at_root) {
  parts.clear();
  WideName part;
  // One step past the end reads as a separator, so the last part is closed by the same code as the
  // others.
  for (size_t i = 0; i <= relative.size(); ++i) {
    WCHAR unit = i < relative.size() ? relative[i] : '\\';
    if (unit != '\\' && unit != '/') {
      part += unit;
      continue;
    }
    static const WideName kHere(1, '.'), kUp(2, '.');
    if (part == kUp) {
      // For "a\..\..\x" the first ".." takes "a" away and the second finds nothing left: false,
      // with `parts` of no use to the caller. At a drive's root the second is ignored, and "x" is
      // the one part.
      if (parts.empty() && !at_root) return false;
      if (!parts.empty()) parts.pop_back();
    } else if (part != kHere) {
      // Windows drops a part's trailing dots and spaces: "setup.exe." is
      // setup.exe, and a part of dots alone is none.
      while (!part.empty() && IsBlankOrDot(part.back())) part.pop_back();
      // A doubled or leading separator leaves an empty part, which is dropped here too.
      if (!part.empty()) parts.push_back(part);
    }
    part.clear();
  }
  return true;
}

bool IsDosDeviceName(const WideName& part, std::string& device) {
  // The name before its first dot, without the blanks that end it.
  std::string base;
  for (WCHAR unit : part) {
    if (unit == '.') break;
    // Only units before the first dot count. One beyond ASCII rules a device out, and must not
    // reach the cast below, which would cut it to another letter.
    if (unit > 0x7F) return false;
    base += static_cast<char>(unit);
  }
  while (!base.empty() && (base.back() == ' ' || base.back() == ':')) base.pop_back();
  base = AsciiStrToUpper(base);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* name : kDevices) {
    if (base == name) {
      device = base;
      return true;
    }
  }
  // Four characters exactly, the last from 1 to 9: COM1 passes, COM0 and COM10 do not.
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
      base[3] >= '1' && base[3] <= '9') {
    device = base;
    return true;
  }
  return false;
}

WideName WideOf(unsigned codepage, const std::string& bytes) {
  if (bytes.empty()) return WideName();
  int count = static_cast<int>(bytes.size());
  // The first call only measures. A length of zero gives an empty name, which NormalParts turns
  // into no parts at all.
  int length = MultiByteToWideChar(codepage, 0, bytes.data(), count, nullptr, 0);
  WideName wide(static_cast<size_t>(length > 0 ? length : 0), 0);
  if (length > 0) MultiByteToWideChar(codepage, 0, bytes.data(), count, wide.data(), length);
  return wide;
}

FolderNames::FolderNames(std::string root) : root_(std::move(root)) {}

const FolderNames::Listing& FolderNames::ListingOf(const std::string& folder) {
  auto known = listings_.find(folder);
  if (known != listings_.end()) return known->second;
  // The entry is made before the listing is tried, so a folder that fails stays known as empty and
  // is not tried again. References into the map stay valid as other folders are added.
  Listing& listing = listings_[folder];
  std::vector<ListedName> names;
  FileError error;
  bool listed = ListFolder(folder, names, error);
  for (const ListedName& name : names) {
    // Where two names differ only in case, emplace keeps the first one listed.
    listing.emplace(FoldedName(name.wide), JoinPath(folder, name.name));
  }
  if (!listed && failed_.empty()) {
    failed_ = folder;
    error_ = error;
  }
  return listing;
}

FoundName FolderNames::Lookup(const std::string& folder, const WideName& folded) {
  // The latest rename that gave the name, or took it away, says.
  for (auto rename = renames_.rbegin(); rename != renames_.rend(); ++rename) {
    // The paths can be compared as spelt: both come from root_ or from what earlier lookups gave.
    if (rename->folder != folder) continue;
    // After a.exe to b.exe and then b.exe to c.exe, c.exe gives the path of the file still called
    // a.exe on the disc. b.exe gives nothing, since the newer rename is met first.
    if (rename->to == folded) return FoundName{KindOf(rename->path), rename->path};
    if (rename->from == folded) return FoundName();
  }
  const Listing& listing = ListingOf(folder);
  auto entry = listing.find(folded);
  if (entry == listing.end()) return FoundName();
  return FoundName{KindOf(entry->second), entry->second};
}

std::vector<FoundName> FolderNames::EndingWith(const std::string& ending) {
  WideName folded_ending = FoldedName(WideOf(CP_UTF8, ending));
  auto ends = [&folded_ending](const WideName& folded) {
    return folded.size() >= folded_ending.size() &&
           folded.compare(folded.size() - folded_ending.size(), folded_ending.size(),
                          folded_ending) == 0;
  };
  std::vector<std::pair<WideName, std::string>> named;
  for (const auto& [folded, path] : ListingOf(root_)) {
    if (ends(folded)) named.push_back({folded, path});
  }
  // The renames in the root, in the order they were taken.
  for (const Rename& rename : renames_) {
    if (rename.folder != root_) continue;
    // An added file has an empty `from`, which matches no listed name, so nothing is taken out for
    // it.
    named.erase(std::remove_if(named.begin(), named.end(),
                               [&rename](const auto& each) { return each.first == rename.from; }),
                named.end());
    if (ends(rename.to)) named.push_back({rename.to, rename.path});
  }
  std::vector<std::string> paths;
  for (const auto& each : named) paths.push_back(each.second);
  // The listing's map has no order of its own, so the paths are sorted, byte by byte: capitals
  // come before small letters.
  std::sort(paths.begin(), paths.end());
  std::vector<FoundName> found;
  for (const std::string& path : paths) found.push_back(FoundName{KindOf(path), path});
  return found;
}

FoundName FolderNames::Named(const std::string& name) {
  // Asked of the name as it is spelt first, unless a rename may have changed
  // what it names.
  if (renames_.empty()) {
    std::string spelt = JoinPath(root_, name);
    NameKind kind = KindOf(spelt);
    // This path keeps the caller's spelling, while one from Find has the listing's.
    if (kind != NameKind::kNone) return FoundName{kind, spelt};
  }
  return Find({WideOf(CP_UTF8, name)});
}

FoundName FolderNames::Find(const std::vector<WideName>& parts) {
  // No parts at all name the root itself, taken as a folder without asking.
  FoundName found{NameKind::kFolder, root_};
  for (const WideName& part : parts) {
    if (found.kind != NameKind::kFolder) return FoundName();
    // The path found is the real one, so the files below a renamed folder are still reached.
    found = Lookup(found.path, FoldedName(part));
    if (found.kind == NameKind::kNone) return FoundName();
  }
  return found;
}

bool FolderNames::TakeAsRenamed(const std::vector<WideName>& from, const WideName& to) {
  if (from.empty() || to.empty()) return false;
  FoundName folder{NameKind::kFolder, root_};
  if (from.size() > 1) {
    folder = Find(std::vector<WideName>(from.begin(), from.end() - 1));
    if (folder.kind != NameKind::kFolder) return false;
  }
  WideName folded_from = FoldedName(from.back()), folded_to = FoldedName(to);
  FoundName was = Lookup(folder.path, folded_from);
  // A change of letter case alone is refused as well: Setup.exe and SETUP.EXE fold to one name,
  // which is already there.
  if (was.kind == NameKind::kNone || Lookup(folder.path, folded_to).kind != NameKind::kNone) {
    return false;
  }
  renames_.push_back({folder.path, folded_from, folded_to, was.path});
  return true;
}

bool FolderNames::TakeAsAdded(const WideName& name, const std::string& path) {
  if (name.empty()) return false;
  WideName folded = FoldedName(name);
  if (Lookup(root_, folded).kind != NameKind::kNone) return false;
  renames_.push_back({root_, WideName(), folded, path});  // from no name at all
  return true;
}

std::string SettingsFileIn(CheckedFolder& folder) {
  std::string spelt = JoinPath(folder.root, kSettingsFileName);
  // When neither lookup finds the file, the plain spelling is returned, so a path from here is no
  // proof that the file exists.
  if (NameIsTaken(spelt)) return spelt;
  FoundName found = folder.names.Find({WideOf(CP_UTF8, kSettingsFileName)});
  return found.kind == NameKind::kNone ? spelt : found.path;
}

FoundName FindNamed(CheckedFolder& folder, const std::string& relative) {
  std::vector<WideName> parts;
  // A path that comes to the folder itself, such as "." or "a\..", counts as naming nothing.
  if (!NormalParts(WideOf(CP_UTF8, relative), parts, folder.at_root) || parts.empty()) {
    return FoundName();
  }
  return folder.names.Find(parts);
}

FoundName ShellFinds(CheckedFolder& folder, const std::string& relative) {
  Text file = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    std::vector<WideName> parts;
    // A name that climbs out ends the search at once: the names after it are not tried.
    if (!NormalParts(WideOf(folder.codepage, StringOf(ShellName(file, i))), parts,
                     folder.at_root) ||
        parts.empty()) {
      return FoundName();
    }
    std::string device;
    // Asked before the folder is searched, so a file there called CON.exe does not hide the
    // device.
    if (IsDosDeviceName(parts.back(), device)) return FoundName{NameKind::kDevice, {}};
    FoundName found = folder.names.Find(parts);
    if (found.kind != NameKind::kNone) return found;
  }
  return FoundName();
}
