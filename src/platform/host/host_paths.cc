#include "host_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <map>

#include "host_code_pages.h"
#include "host_letter_case.h"
#include "utf8.h"

namespace {

std::map<char, std::string>& Drives() {
  static std::map<char, std::string> drives;
  return drives;
}

// True when two names are one to Windows' file systems: the same once every
// letter is made capital.
bool SameName(const char* a, const std::string& b) {
  std::u16string x = HostWideOfBytes(CP_UTF8, a), y = HostWideOfBytes(CP_UTF8, b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (HostCapitalOf(x[i]) != HostCapitalOf(y[i])) return false;
  }
  return true;
}

// A Windows path's parts as Windows takes them, each without its trailing
// dots and spaces ("setup.exe." is setup.exe), slashes between them.
std::string WithoutTrailingDots(const std::string& path) {
  std::string out, part;
  for (size_t i = 0; i <= path.size(); ++i) {
    char c = i < path.size() ? path[i] : '\\';
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (part != "." && part != "..") {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
    }
    out += part;
    if (i < path.size()) out += '/';
    part.clear();
  }
  return out;
}

// `path` with each name that is not there as it stands replaced by the first
// one in its folder that differs only in letter case. A name not there at all
// stays as it is, and so does the rest after it.
std::string WithNamesAsTheyStand(const std::string& path) {
  std::string found;
  size_t at = 0;
  if (!path.empty() && path[0] == '/') {
    found = "/";
    at = 1;
  }
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(at, end - at);
    std::string candidate = found + name;
    struct stat info;
    if (!name.empty() && lstat(candidate.c_str(), &info) != 0) {
      DIR* folder = opendir(found.empty() ? "." : found.c_str());
      bool matched = false;
      while (folder != nullptr && !matched) {
        dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        if (SameName(entry->d_name, name)) {
          candidate = found + entry->d_name;
          matched = true;
        }
      }
      if (folder != nullptr) closedir(folder);
      if (!matched) return candidate + path.substr(end);
    }
    if (end == path.size()) return candidate;
    found = candidate + "/";
    at = end + 1;
  }
  return found;
}

}  // namespace

DWORD GiveModulePath(const std::u16string& path, WCHAR* buffer, DWORD size) {
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(path.size());
}

void MapHostDrive(char letter, const std::string& folder) {
  Drives()[static_cast<char>(letter | 0x20)] = folder;
}

void ForgetHostDrives() { Drives().clear(); }

bool HostPathOf(const std::string& windows, std::string& path) {
  if (windows.size() >= 2 && windows[1] == ':') {
    auto drive = Drives().find(static_cast<char>(windows[0] | 0x20));
    if (drive == Drives().end()) return false;
    path = drive->second + "/" + WithoutTrailingDots(windows.substr(2));
  } else {
    path = windows;
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  path = WithNamesAsTheyStand(path);
  return true;
}
