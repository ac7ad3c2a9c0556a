#include "folder_names.h"

#include <algorithm>
#include <utility>

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "shell_launch.h"

namespace {

NameKind KindOf(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return NameKind::kNone;  // a link that leads nowhere
  if (std::filesystem::is_directory(status)) return NameKind::kFolder;
  if (std::filesystem::is_regular_file(status)) return NameKind::kFile;
  return NameKind::kOther;
}

}  // namespace

std::string FoldedName(const std::string& name) { return AsciiStrToUpper(name); }

FolderNames::FolderNames(std::filesystem::path root) : root_(std::move(root)) {}

const FolderNames::Listing& FolderNames::ListingOf(const std::filesystem::path& folder) {
  auto known = listings_.find(folder);
  if (known != listings_.end()) return known->second;
  Listing& listing = listings_[folder];
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error), end;
  for (; !error && entry != end; entry.increment(error)) {
    std::string name = entry->path().filename().u8string();
    listing.emplace(FoldedName(name), std::move(name));
  }
  if (error && failed_.empty()) {
    failed_ = folder;
    error_ = error;
  }
  return listing;
}

std::vector<FoundName> FolderNames::EndingWith(const std::string& ending, size_t most) {
  std::vector<std::string> names;
  for (const auto& [folded, name] : ListingOf(root_)) {
    if (folded.size() >= ending.size() &&
        folded.compare(folded.size() - ending.size(), ending.size(), ending) == 0) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  if (names.size() > most) names.resize(most);
  std::vector<FoundName> found;
  for (const std::string& name : names) {
    std::filesystem::path path = root_ / std::filesystem::u8path(name);
    found.push_back(FoundName{KindOf(path), path});
  }
  return found;
}

FoundName FolderNames::Named(const std::string& name) {
  std::filesystem::path spelt = root_ / std::filesystem::u8path(name);
  NameKind kind = KindOf(spelt);
  if (kind != NameKind::kNone) return FoundName{kind, spelt};
  return Find({name});
}

FoundName FolderNames::Find(const std::vector<std::string>& parts) {
  FoundName found{NameKind::kFolder, root_};
  for (const std::string& part : parts) {
    if (found.kind != NameKind::kFolder) return FoundName();
    const Listing& listing = ListingOf(found.path);
    auto entry = listing.find(FoldedName(part));
    if (entry == listing.end()) return FoundName();
    std::filesystem::path path = found.path / std::filesystem::u8path(entry->second);
    found = FoundName{KindOf(path), path};
  }
  return found;
}

bool NormalParts(const std::string& relative, std::vector<std::string>& parts) {
  parts.clear();
  std::string part;
  for (char c : relative + "\\") {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  return true;
}

FoundName ShellFinds(CheckedFolder& folder, const std::string& relative) {
  Text file = TextOf(relative);
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    std::vector<std::string> parts;
    std::string name = Utf8FromCodePage(folder.codepage, StringOf(ShellName(file, i)));
    if (!NormalParts(name, parts) || parts.empty()) return FoundName();
    FoundName found = folder.names.Find(parts);
    if (found.kind != NameKind::kNone) return found;
  }
  return FoundName();
}
