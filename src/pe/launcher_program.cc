#include "launcher_program.h"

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
