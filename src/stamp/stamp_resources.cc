#include "stamp_resources.h"

#include <algorithm>

// StampedVersion compares these texts whole, so they must match the launcher's own to the letter,
// or they stay in the author's copy.
const char16_t kKitDescription[] = u"Windowless launcher for autorun.inf";
const char16_t kKitCopyright[] = u"Copyright (C) 2026 the launch authors";
const char16_t kKitProduct[] = u"launch";

VersionBlock StampedVersion(VersionBlock version, const VersionChanges& changes,
                            std::vector<std::u16string>* emptied) {
  for (const auto& [key, text] : changes.strings) SetVersionString(version, key, text);
  if (!changes.version_text.empty()) {
    SetFixedVersion(version, changes.numbers);
    SetVersionString(version, u"FileVersion", changes.version_text);
    SetVersionString(version, u"ProductVersion", changes.version_text);
  }
  if (!changes.product_version_text.empty()) {
    if (changes.product_numbers_given) SetFixedProductVersion(version, changes.product_numbers);
    SetVersionString(version, u"ProductVersion", changes.product_version_text);
  }
  if (!changes.original_filename.empty()) {
    SetVersionString(version, u"OriginalFilename", changes.original_filename);
  }
  if (changes.names_given) {
    // The kit's own words are not the author's: where the author gave none
    // in their place, none.
    const std::pair<const char16_t*, const char16_t*> kKitTexts[] = {
        {u"FileDescription", kKitDescription},
        {u"LegalCopyright", kKitCopyright},
        {u"ProductName", kKitProduct}};
    for (const auto& [key, kit_text] : kKitTexts) {
      bool given = std::any_of(changes.strings.begin(), changes.strings.end(),
                               [key = key](const auto& string) { return string.first == key; });
      std::u16string text;
      if (given || !VersionString(version, key, text) || text != kit_text) continue;
      SetVersionString(version, key, u"");
      if (emptied != nullptr) emptied->push_back(key);
    }
  }
  if (changes.version_emptied && changes.version_text.empty()) {
    const uint16_t none[4] = {0, 0, 0, 0};
    SetFixedVersion(version, none);
    SetVersionString(version, u"FileVersion", u"");
    // A product's version given stays; its numbers, when it has none, go too.
    if (!changes.product_numbers_given) SetFixedProductVersion(version, none);
    if (changes.product_version_text.empty()) SetVersionString(version, u"ProductVersion", u"");
    if (emptied != nullptr) emptied->push_back(u"FileVersion");
  }
  if (changes.language != 0) SetVersionLanguage(version, changes.language);
  return version;
}

std::vector<PeResource> StampedResources(const PeFile& pe, const PeResource& old_version,
                                         const std::string& version,
                                         const std::vector<IconImage>& icons, uint16_t language) {
  std::vector<PeResource> wanted;
  uint16_t stamped_language = language != 0 ? language : old_version.language;
  for (const PeResource& resource : pe.resources) {
    bool icon = resource.type.text.empty() && (resource.type.number == kResourceIcon ||
                                               resource.type.number == kResourceGroupIcon);
    // The icons there are give way to the author's.
    if (!icons.empty() && icon) continue;
    wanted.push_back(resource);
    // Matched by address, not content: `old_version` must be an element of `pe.resources`, as a
    // copy of it would match nothing and the new bytes would be lost.
    if (&resource == &old_version) wanted.back().bytes = version;
    // `icon` can be true here only when no new icons came, so a language alone relabels the icons
    // that are kept.
    if (language != 0 && (icon || &resource == &old_version)) wanted.back().language = language;
  }
  for (size_t i = 0; i < icons.size(); ++i) {
    // The ids run from 1, to match the first id given to GroupIconResource below.
    wanted.push_back({{kResourceIcon, u""},
                      {static_cast<uint32_t>(i + 1), u""},
                      stamped_language,
                      icons[i].bytes});
  }
  if (!icons.empty()) {
    wanted.push_back(
        {{kResourceGroupIcon, u""}, {1, u""}, stamped_language, GroupIconResource(icons, 1)});
  }
  return wanted;
}
