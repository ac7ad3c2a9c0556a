/*
 * Answers what a name stands for in a folder by Windows' rules, whatever letter case the disk
 * uses. A path is split into parts, and each part, folded to capitals, is looked up in its
 * folder's listing, which leads to the next folder. Listings are read on first need and kept as
 * long as the FolderNames object, so names added on disk later are not seen by Find. TakeAsRenamed
 * changes such a listing to try out a rename without touching the disk.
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

NameKind KindOf(const std::filesystem::path& path) {
  std::error_code error;
  // This follows links, so a link to a folder counts as a folder.
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return NameKind::kNone;  // a link that leads nowhere
  if (std::filesystem::is_directory(status)) return NameKind::kFolder;
  if (std::filesystem::is_regular_file(status)) return NameKind::kFile;
  return NameKind::kOther;
}

bool IsBlankOrDot(WCHAR unit) { return unit == ' ' || unit == '.'; }

}  // namespace

WideName FoldedName(const WideName& name) {
  // LCMapStringW fails on a length of zero, so an empty name is answered before it.
  if (name.empty()) return name;
  WideName folded(name.size(), 0);
  int length = static_cast<int>(name.size());
  // The mapping gives one unit for each unit, so the buffer is as long as the name. On any other
  // result the name is returned unfolded.
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), length, folded.data(), length) !=
      length) {
    return name;
  }
  return folded;
}

bool NormalParts(const WideName& relative, std::vector<WideName>& parts) {
  parts.clear();
  WideName part;
  for (size_t i = 0; i <= relative.size(); ++i) {
    // One step past the end counts as a separator, so the last part is closed like the others.
    WCHAR unit = i < relative.size() ? relative[i] : '\\';
    if (unit != '\\' && unit != '/') {
      part += unit;
      continue;
    }
    static const WideName kHere(1, '.'), kUp(2, '.');
    // This is tested before trailing dots are dropped, which would leave nothing of "..".
    if (part == kUp) {
      // For a\..\..\x the first ".." removes a and the second finds no part left, so the path
      // climbs out. What `parts` holds after false is not a result.
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (part != kHere) {
      // Windows drops a part's trailing dots and spaces: "setup.exe." is
      // setup.exe, and a part of dots alone is none.
      while (!part.empty() && IsBlankOrDot(part.back())) part.pop_back();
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
    // Without this the cast below would cut U+0143 to the letter C and could match a device. Units
    // after the first dot are not looked at.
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
  // The size keeps COM10 out, the digit range COM0.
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
  // The first call measures and the second fills. Bytes that cannot be converted give an empty
  // name, which has no parts and so is not found.
  int length = MultiByteToWideChar(codepage, 0, bytes.data(), count, nullptr, 0);
  WideName wide(static_cast<size_t>(length > 0 ? length : 0), 0);
  if (length > 0) MultiByteToWideChar(codepage, 0, bytes.data(), count, wide.data(), length);
  return wide;
}

std::string TextOfWide(const WideName& name) {
  // A pair of surrogates is one character; one alone is written as the
  // three bytes UTF-8 would give its number, which words show escaped.
  std::string text;
  for (size_t i = 0; i < name.size(); ++i) {
    char32_t code = static_cast<char16_t>(name[i]);
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < name.size() &&
        static_cast<char16_t>(name[i + 1]) >= 0xDC00 &&
        static_cast<char16_t>(name[i + 1]) <= 0xDFFF) {
      // D83D DCBF gives 0x10000 + (0x3D << 10) + 0xBF = 0x1F4BF. The ++i takes the second unit, so
      // it is not written again by itself.
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(name[++i]) - 0xDC00);
    }
    AppendUtf8(text, code);
  }
  return text;
}

FolderNames::FolderNames(std::filesystem::path root) : root_(std::move(root)) {}

const FolderNames::Listing& FolderNames::ListingOf(const std::filesystem::path& folder) {
  auto known = listings_.find(folder);
  if (known != listings_.end()) return known->second;
  // The entry is made before the folder is read, so one that cannot be listed is kept too and not
  // tried again. References into a std::map stay valid when other folders are added.
  Listing& listing = listings_[folder];
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error), end;
  for (; !error && entry != end; entry.increment(error)) {
    // Of two names that differ only in case, emplace keeps the one the iterator gives first.
    listing.emplace(FoldedName(WideNameOf(entry->path())), entry->path());
  }
  // Only the first failure is kept.
  if (error && failed_.empty()) {
    failed_ = folder;
    error_ = error;
  }
  return listing;
}

std::vector<FoundName> FolderNames::EndingWith(const std::string& ending) {
  WideName folded_ending = FoldedName(WideOf(CP_UTF8, ending));
  std::vector<std::filesystem::path> paths;
  for (const auto& [folded, path] : ListingOf(root_)) {
    if (folded.size() >= folded_ending.size() &&
        folded.compare(folded.size() - folded_ending.size(), folded_ending.size(), folded_ending) ==
            0) {
      paths.push_back(path);
    }
  }
  // The unordered map has no order of its own, so sorting is what makes the result the same each
  // time.
  std::sort(paths.begin(), paths.end());
  std::vector<FoundName> found;
  for (const std::filesystem::path& path : paths) found.push_back(FoundName{KindOf(path), path});
  return found;
}

FoundName FolderNames::Named(const std::string& name) {
  std::filesystem::path spelt = root_ / std::filesystem::u8path(name);
  NameKind kind = KindOf(spelt);
  if (kind != NameKind::kNone) return FoundName{kind, spelt};
  // The name goes in as a single part, so it can match only an entry of the root itself.
  return Find({WideOf(CP_UTF8, name)});
}

FoundName FolderNames::Find(const std::vector<WideName>& parts) {
  // With no parts the answer is the root, which is why FindNamed and ShellFinds turn an empty list
  // away first.
  FoundName found{NameKind::kFolder, root_};
  for (const WideName& part : parts) {
    // Parts are left, so what was found so far must be a folder: setup.exe\below is nothing.
    if (found.kind != NameKind::kFolder) return FoundName();
    const Listing& listing = ListingOf(found.path);
    auto entry = listing.find(FoldedName(part));
    if (entry == listing.end()) return FoundName();
    found = FoundName{KindOf(entry->second), entry->second};
  }
  return found;
}

bool FolderNames::TakeAsRenamed(const std::vector<WideName>& from, const WideName& to) {
  if (from.empty()) return false;
  FoundName folder{NameKind::kFolder, root_};
  if (from.size() > 1) {
    folder = Find(std::vector<WideName>(from.begin(), from.end() - 1));
    if (folder.kind != NameKind::kFolder) return false;
  }
  // This fills the listing if it is not there yet. Using listings_[...] alone would make an empty
  // one that passes for a folder already read.
  ListingOf(folder.path);
  Listing& listing = listings_[folder.path];
  auto was = listing.find(FoldedName(from.back()));
  // A new name that differs from the old only in case folds to the same key and is refused.
  if (was == listing.end() || listing.count(FoldedName(to)) != 0) return false;
  // The path stays the one on disk, so KindOf still finds the file under its new key.
  std::filesystem::path path = was->second;
  listing.erase(was);
  listing.emplace(FoldedName(to), std::move(path));
  return true;
}

std::filesystem::path SettingsFileIn(CheckedFolder& folder) {
  std::filesystem::path spelt = folder.root / kSettingsFileName;
  std::error_code error;
  // symlink_status does not follow links, so a link that leads nowhere still counts as the
  // settings file. When no spelling is found, the usual one is returned as the path.
  if (std::filesystem::exists(std::filesystem::symlink_status(spelt, error))) return spelt;
  FoundName found = folder.names.Find({WideOf(CP_UTF8, kSettingsFileName)});
  return found.kind == NameKind::kNone ? spelt : found.path;
}

FoundName FindNamed(CheckedFolder& folder, const std::string& relative) {
  std::vector<WideName> parts;
  if (!NormalParts(WideOf(CP_UTF8, relative), parts) || parts.empty()) return FoundName();
  return folder.names.Find(parts);
}

FoundName ShellFinds(CheckedFolder& folder, const std::string& relative) {
  Text file = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    std::vector<WideName> parts;
    if (!NormalParts(WideOf(folder.codepage, StringOf(ShellName(file, i))), parts) ||
        parts.empty()) {
      // One name that climbs out ends the whole search, and the remaining names are not tried.
      return FoundName();
    }
    std::string device;
    // This comes before the lookup, so a real file called nul.exe does not hide the device.
    if (IsDosDeviceName(parts.back(), device)) return FoundName{NameKind::kDevice, {}};
    FoundName found = folder.names.Find(parts);
    if (found.kind != NameKind::kNone) return found;
  }
  return FoundName();
}
