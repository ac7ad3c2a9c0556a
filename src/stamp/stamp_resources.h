// What a stamp writes: the resources of the launcher as they were, but for
// its version information, which takes the author's names and version, and
// its icons, which give way to the author's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "icon_file.h"
#include "pe_file.h"
#include "version_info.h"

/// What to change in the version information: strings (key and text), and
/// the version, when `version_text` is not empty, as text and as `numbers`.
struct VersionChanges {
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  std::u16string version_text;
  uint16_t numbers[4] = {0, 0, 0, 0};
};

/// `version` with the changes made.
VersionBlock StampedVersion(VersionBlock version, const VersionChanges& changes);

/// Every resource of `pe` as it is, but for `old_version` (one of them),
/// whose bytes become `version` (written by SerializeVersionInfo), and, when
/// `icons` is not empty, the icons, which become `icons`: RT_ICON 1, 2, ...
/// and the RT_GROUP_ICON 1 that lists them, in the version information's
/// language.
std::vector<PeResource> StampedResources(const PeFile& pe, const PeResource& old_version,
                                         const std::string& version,
                                         const std::vector<IconImage>& icons);
