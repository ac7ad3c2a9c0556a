#include "launcher_program.h"

#include "author_files.h"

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

// Every header a launcher has fits in these first bytes, and far more.
constexpr uint64_t kHeadRead = 64u << 10;

bool IsLauncherAt(const std::string& path) {
  FilePart file;
  FileError error;
  if (!file.Open(path, error) || file.Size() > kLargestLauncher) return false;
  uint64_t size = file.Size();
  std::string head, section_bytes, why;
  PeFile pe;
  if (!file.ReadAt(0, static_cast<size_t>(size < kHeadRead ? size : kHeadRead), head, error) ||
      !ReadPeLayout(head, size, pe, why) || !IsWindowsGuiProgram(pe, why)) {
    return false;
  }
  const PeSection* section = ResourceSectionOf(pe);
  VersionBlock version;
  return section != nullptr &&
         file.ReadAt(section->raw_offset, section->raw_size, section_bytes, error) &&
         ReadPeResourcesOfSection(pe, section_bytes, why) && IsLauncherProgram(pe, version, why);
}
