#include "stamp_resources.h"

VersionBlock StampedVersion(VersionBlock version, const VersionChanges& changes) {
  for (const auto& [key, text] : changes.strings) SetVersionString(version, key, text);
  if (!changes.version_text.empty()) {
    SetFixedVersion(version, changes.numbers);
    SetVersionString(version, u"FileVersion", changes.version_text);
    SetVersionString(version, u"ProductVersion", changes.version_text);
  }
  return version;
}

std::vector<PeResource> StampedResources(const PeFile& pe, const PeResource& old_version,
                                         const std::string& version,
                                         const std::vector<IconImage>& icons) {
  std::vector<PeResource> wanted;
  for (const PeResource& resource : pe.resources) {
    bool icon = resource.type.text.empty() && (resource.type.number == kResourceIcon ||
                                               resource.type.number == kResourceGroupIcon);
    // The icons there are give way to the author's.
    if (!icons.empty() && icon) continue;
    wanted.push_back(resource);
    if (&resource == &old_version) wanted.back().bytes = version;
  }
  for (size_t i = 0; i < icons.size(); ++i) {
    wanted.push_back({{kResourceIcon, u""},
                      {static_cast<uint32_t>(i + 1), u""},
                      old_version.language,
                      icons[i].bytes});
  }
  if (!icons.empty()) {
    wanted.push_back(
        {{kResourceGroupIcon, u""}, {1, u""}, old_version.language, GroupIconResource(icons, 1)});
  }
  return wanted;
}
