/*
 * Decides whether a program is a launcher, from a parsed PeFile, from a file's bytes or from a
 * path. All three end in IsLauncherProgram, which searches the resources already read into the
 * PeFile, so these must be loaded first.
 */
#include "launcher_program.h"

#include <fstream>

// `version` counts only when the result is true: a failed match may already have filled it.
bool IsLauncherProgram(const PeFile& pe, VersionBlock& version, std::string& why) {
  if (!IsWindowsGuiProgram(pe, why)) return false;
  const PeResource* resource = FindPeResource(pe, kResourceVersion, 1);
  std::u16string internal_name;
  if (resource == nullptr || !ParseVersionInfo(resource->bytes, version) ||
      !VersionString(version, u"InternalName", internal_name) ||
      internal_name != kLauncherInternalName) {
    why = "it has no version information that names it launch";
    return false;
  }
  return true;
}

bool IsLauncherFile(const std::string& bytes) {
  PeFile pe;
  VersionBlock version;
  std::string why;
  return ReadPeFile(bytes, pe, why) && IsLauncherProgram(pe, version, why);
}

namespace {

// `length` bytes of `file` from `at`; false when they are not all there.
bool ReadAt(std::ifstream& file, uint64_t at, size_t length, std::string& bytes) {
  bytes.assign(length, '\0');
  file.seekg(static_cast<std::streamoff>(at));
  return static_cast<bool>(file.read(bytes.data(), static_cast<std::streamsize>(length)));
}

// Every header a launcher has fits in these first bytes, and far more.
constexpr uint64_t kHeadRead = 64u << 10;

}  // namespace

// Each step guards the next: the size limit bounds what is read, and ReadPeLayout checks the
// section against the file's full size before that section is loaded. A file of 300 KiB gives a
// head of 64 KiB, one of 10 KiB is read whole.
bool IsLauncherAt(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  uint64_t size = std::filesystem::file_size(path, error);
  if (error || size > kLargestLauncher) return false;
  std::ifstream file(path, std::ios::binary);
  std::string head, section_bytes, why;
  PeFile pe;
  if (!file || !ReadAt(file, 0, static_cast<size_t>(size < kHeadRead ? size : kHeadRead), head) ||
      !ReadPeLayout(head, size, pe, why) || !IsWindowsGuiProgram(pe, why)) {
    return false;
  }
  const PeSection* section = ResourceSectionOf(pe);
  VersionBlock version;
  return section != nullptr &&
         ReadAt(file, section->raw_offset, section->raw_size, section_bytes) &&
         ReadPeResourcesOfSection(pe, section_bytes, why) && IsLauncherProgram(pe, version, why);
}
