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

/// The texts the kit's own launcher carries, which are not the author's:
/// a stamp that gives names leaves none of them in the author's copy.
extern const char16_t kKitDescription[];  // FileDescription
extern const char16_t kKitCopyright[];    // LegalCopyright
extern const char16_t kKitProduct[];      // ProductName

/// What to change in the version information: strings (key and text), the
/// version, when `version_text` is not empty, as text and as `numbers`; the
/// product's version alone, likewise; OriginalFilename, when not empty; the
/// language, when not 0; when `names_given`, the kit's own texts that the
/// strings do not replace, emptied; and, when `version_emptied` without a
/// version, the version (0.0.0.0, and its texts empty).
struct VersionChanges {
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  std::u16string version_text;
  uint16_t numbers[4] = {0, 0, 0, 0};
  std::u16string product_version_text;
  bool product_numbers_given = false;  // the product's version is numbers too
  uint16_t product_numbers[4] = {0, 0, 0, 0};
  std::u16string original_filename;
  uint16_t language = 0;
  bool names_given = false;
  bool version_emptied = false;  // the version, texts and numbers, none (not the kit's)
};

/// `version` with the changes made; the keys of the kit's own texts it
/// emptied go into `emptied`, when given.
VersionBlock StampedVersion(VersionBlock version, const VersionChanges& changes,
                            std::vector<std::u16string>* emptied = nullptr);

/// Every resource of `pe` as it is, but for `old_version` (one of them),
/// whose bytes become `version` (written by SerializeVersionInfo), and, when
/// `icons` is not empty, the icons, which become `icons`: RT_ICON 1, 2, ...
/// and the RT_GROUP_ICON 1 that lists them, in the version information's
/// language. With a `language` (not 0), the version information and the
/// icons are of that language; the rest keep theirs.
std::vector<PeResource> StampedResources(const PeFile& pe, const PeResource& old_version,
                                         const std::string& version,
                                         const std::vector<IconImage>& icons,
                                         uint16_t language = 0);
