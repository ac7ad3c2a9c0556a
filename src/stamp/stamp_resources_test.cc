// What a stamp writes, from a real launcher's resources.
#include "stamp_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "launcher_program.h"
#include "source_paths.h"

namespace {

PeFile Launcher() {
  std::ifstream in(InSource("tests/data/launch.exe"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PeFile pe;
  std::string why;
  EXPECT_TRUE(ReadPeFile(bytes, pe, why)) << why;
  return pe;
}

// Two strings of one repeated letter, 12 and 40 bytes long: no real picture, but enough here, as
// StampedResources copies an icon's bytes without decoding them.
IconImage Image(char colour) { return IconImage{std::string(12, colour), std::string(40, colour)}; }

// The resources as a program's, to look them up.
PeFile Holding(std::vector<PeResource> resources) {
  PeFile pe;
  pe.resources = std::move(resources);
  return pe;
}

// Each comparison adds 1 or 0. Only the type's number is compared, not its text.
size_t CountOf(const std::vector<PeResource>& resources, uint32_t type) {
  size_t count = 0;
  for (const PeResource& resource : resources) count += resource.type.number == type;
  return count;
}

TEST(StampedResourcesTest, KeepsEverythingButTheVersionWithoutAnIcon) {
  PeFile pe = Launcher();
  // The launcher as built may carry an icon; give it one to keep.
  pe.resources.push_back({{kResourceIcon, u""}, {7, u""}, 0x409, "old icon"});
  // Looked up only after the push_back above: growing the vector may move its elements, and
  // StampedResources knows the version by its address.
  const PeResource& version = *FindPeResource(pe, kResourceVersion, 1);
  VersionBlock block;
  ASSERT_TRUE(ParseVersionInfo(version.bytes, block));
  VersionChanges changes;
  changes.strings.push_back({u"CompanyName", u"Example"});
  std::string written;
  ASSERT_TRUE(SerializeVersionInfo(StampedVersion(block, changes), written));
  std::vector<PeResource> stamped = StampedResources(pe, version, written, {});
  // With no icons given nothing is dropped or added, so both lists have the same length and order,
  // which the loop needs to compare them by one index.
  ASSERT_EQ(stamped.size(), pe.resources.size());
  for (size_t i = 0; i < stamped.size(); ++i) {
    bool is_version = &pe.resources[i] == &version;
    // Checks both ways: the bytes are equal at every index but the version's, and there they must
    // differ, so a stamp that changed nothing fails too.
    EXPECT_EQ(stamped[i].bytes == pe.resources[i].bytes, !is_version) << i;
  }
  VersionBlock read_back;
  std::u16string company;
  PeFile result = Holding(stamped);
  ASSERT_TRUE(ParseVersionInfo(FindPeResource(result, kResourceVersion, 1)->bytes, read_back));
  ASSERT_TRUE(VersionString(read_back, u"CompanyName", company));
  EXPECT_EQ(company, u"Example");
}

TEST(StampedResourcesTest, TheAuthorsIconsTakeThePlaceOfTheOldOnesNumberedFromOne) {
  PeFile pe = Launcher();
  // Both old resources have id 1, which the new ones take as well, so the ids alone would not show
  // a leftover; the counts and the bytes below do.
  pe.resources.push_back({{kResourceIcon, u""}, {1, u""}, 0x409, "old icon"});
  pe.resources.push_back({{kResourceGroupIcon, u""}, {1, u""}, 0x409, "old group"});
  const PeResource& version = *FindPeResource(pe, kResourceVersion, 1);
  VersionBlock block;
  ASSERT_TRUE(ParseVersionInfo(version.bytes, block));
  std::vector<IconImage> icons = {Image('a'), Image('b')};
  // The version's own bytes go back in unchanged, as only the icons matter here. No language is
  // given, so the new icons must take the version's.
  std::vector<PeResource> stamped = StampedResources(pe, version, version.bytes, icons);
  EXPECT_EQ(CountOf(stamped, kResourceIcon), 2u);
  EXPECT_EQ(CountOf(stamped, kResourceGroupIcon), 1u);
  std::vector<uint32_t> ids;
  for (const PeResource& resource : stamped) {
    if (resource.type.number == kResourceIcon) {
      ids.push_back(resource.name.number);
      EXPECT_EQ(resource.language, version.language);
      EXPECT_NE(resource.bytes, "old icon");
    }
  }
  // The vectors are compared in order, so the ids must be 1 and then 2, without a gap.
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
  // Kept in a variable because `group` points into it and is used in the lines that follow.
  PeFile written = Holding(stamped);
  const PeResource* group = FindPeResource(written, kResourceGroupIcon, 1);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->bytes, GroupIconResource(icons, 1));
}

}  // namespace

namespace {

// The plain launcher's version information, read.
VersionBlock LauncherVersion() {
  PeFile pe = Launcher();
  VersionBlock block;
  EXPECT_TRUE(ParseVersionInfo(FindPeResource(pe, kResourceVersion, 1)->bytes, block));
  return block;
}

// Starts from "(none)", so that a key for which VersionString finds no value need not look like
// one that was emptied.
std::u16string StringOf(const VersionBlock& block, const std::u16string& key) {
  std::u16string value = u"(none)";
  VersionString(block, key, value);
  return value;
}

// Each case pairs the texts an author gives with the kit's keys that must then be emptied. Those
// are listed in the order StampedVersion goes through them (FileDescription, LegalCopyright,
// ProductName), because the vectors are compared whole.
TEST(StampedVersionTest, NamesGivenLeaveNoneOfTheKitsOwnTexts) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> strings;
    std::vector<std::u16string> emptied;
  };
  for (const Case& c : {
           Case{"a company alone",
                {{u"CompanyName", u"Example"}},
                {u"FileDescription", u"LegalCopyright", u"ProductName"}},
           Case{"a description and a product",
                {{u"FileDescription", u"Photos"}, {u"ProductName", u"Holiday"}},
                {u"LegalCopyright"}},
           Case{"all of them",
                {{u"FileDescription", u"Photos"},
                 {u"ProductName", u"Holiday"},
                 {u"LegalCopyright", u"(C) Example"}},
                {}},
       }) {
    VersionChanges changes;
    changes.strings = c.strings;
    changes.names_given = true;
    std::vector<std::u16string> emptied;
    // Starts from the plain launcher each time, so that no case sees the texts of the one before.
    VersionBlock stamped = StampedVersion(LauncherVersion(), changes, &emptied);
    EXPECT_EQ(emptied, c.emptied) << c.name;
    for (const std::u16string& key : c.emptied) EXPECT_EQ(StringOf(stamped, key), u"") << c.name;
    for (const auto& [key, text] : c.strings) EXPECT_EQ(StringOf(stamped, key), text) << c.name;
    // Still the launcher, to every reader of it.
    EXPECT_EQ(StringOf(stamped, u"InternalName"), u"launch") << c.name;
  }
  // No names given (an icon alone, say): the kit's texts stay.
  std::vector<std::u16string> emptied;
  // Default changes have no strings, empty versions, language 0 and `names_given` false, so no
  // step of StampedVersion applies.
  VersionBlock stamped = StampedVersion(LauncherVersion(), VersionChanges(), &emptied);
  EXPECT_TRUE(emptied.empty());
  EXPECT_EQ(StringOf(stamped, u"FileDescription"), kKitDescription);
}

// The first stamp replaces the kit's description with "Photos". The second gives a name but no
// description, so it does look at FileDescription, finds a text that is not the kit's and leaves
// it.
TEST(StampedVersionTest, TheAuthorsOwnTextsAreNeverEmptied) {
  VersionChanges first;
  first.strings = {{u"FileDescription", u"Photos"}};
  first.names_given = true;
  VersionChanges again;  // stamped once more, with a company alone
  again.strings = {{u"CompanyName", u"Example"}};
  again.names_given = true;
  VersionBlock twice = StampedVersion(StampedVersion(LauncherVersion(), first), again);
  EXPECT_EQ(StringOf(twice, u"FileDescription"), u"Photos");
}

TEST(StampedVersionTest, OriginalFilenameProductVersionAndLanguage) {
  VersionChanges changes;
  changes.original_filename = u"Start.exe";
  changes.version_text = u"2.0";
  // The other three numbers keep their default of 0, so 2.0 stands as 2.0.0.0.
  changes.numbers[0] = 2;
  changes.product_version_text = u"2026 edition";
  changes.language = 0x0419;
  VersionBlock stamped = StampedVersion(LauncherVersion(), changes);
  EXPECT_EQ(StringOf(stamped, u"OriginalFilename"), u"Start.exe");
  EXPECT_EQ(StringOf(stamped, u"FileVersion"), u"2.0");
  EXPECT_EQ(StringOf(stamped, u"ProductVersion"), u"2026 edition");
  uint16_t language = 0;
  ASSERT_TRUE(VersionLanguage(stamped, language));
  EXPECT_EQ(language, 0x0419);
  // The Translation pair names the language too, with the code page kept.
  for (const VersionBlock& info : stamped.children) {
    if (info.key != u"VarFileInfo") continue;
    ASSERT_FALSE(info.children.empty());
    // Low byte first: 0x0419 is stored as 19 04, and the two bytes after it are the code page. The
    // length 4 is given so that the string is compared as raw bytes.
    EXPECT_EQ(info.children[0].value, std::string("\x19\x04\xB0\x04", 4));
  }
  uint16_t file[4], product[4];
  ASSERT_TRUE(FixedVersions(stamped, file, product));
  EXPECT_EQ(file[0], 2);
  EXPECT_EQ(product[0], 2);  // "2026 edition" is no numbers: the file's stand
}

// The kit's own version, left empty in the window, is not left in the
// author's copy; a version given, or a product's, still holds.
TEST(StampedVersionTest, TheKitsVersionEmptied) {
  VersionChanges changes;
  changes.version_emptied = true;
  std::vector<std::u16string> emptied;
  VersionBlock stamped = StampedVersion(LauncherVersion(), changes, &emptied);
  EXPECT_EQ(StringOf(stamped, u"FileVersion"), u"");
  EXPECT_EQ(StringOf(stamped, u"ProductVersion"), u"");
  uint16_t file[4], product[4];
  ASSERT_TRUE(FixedVersions(stamped, file, product));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(file[i] + product[i], 0) << i;
  EXPECT_EQ(emptied, std::vector<std::u16string>{u"FileVersion"});
  changes.product_version_text = u"2026 edition";
  EXPECT_EQ(StringOf(StampedVersion(LauncherVersion(), changes), u"ProductVersion"),
            u"2026 edition");
  changes.version_text = u"3.0";
  changes.numbers[0] = 3;
  emptied.clear();
  stamped = StampedVersion(LauncherVersion(), changes, &emptied);
  EXPECT_EQ(StringOf(stamped, u"FileVersion"), u"3.0");
  EXPECT_TRUE(emptied.empty());
}

TEST(StampedResourcesTest, ALanguageGivenIsTheVersionsAndTheIcons) {
  PeFile pe = Launcher();
  const PeResource& version = *FindPeResource(pe, kResourceVersion, 1);
  std::vector<PeResource> stamped =
      StampedResources(pe, version, version.bytes, {Image('a')}, 0x0419);
  for (const PeResource& resource : stamped) {
    // The check below goes both ways: these three kinds must have the language given and no other
    // resource may, so a language spread too far fails as well.
    bool stamped_kind = resource.type.number == kResourceVersion ||
                        resource.type.number == kResourceIcon ||
                        resource.type.number == kResourceGroupIcon;
    // The manifest keeps its language: Windows reads it in any.
    EXPECT_EQ(resource.language == 0x0419, stamped_kind) << resource.type.number;
  }
}

}  // namespace
