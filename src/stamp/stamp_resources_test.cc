// What a stamp writes, from a real launcher's resources.
#include "stamp_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "launcher_program.h"

namespace {

PeFile Launcher() {
  std::ifstream in(LAUNCH_TEST_DATA "/launch.exe", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PeFile pe;
  std::string why;
  EXPECT_TRUE(ReadPeFile(bytes, pe, why)) << why;
  return pe;
}

IconImage Image(char colour) { return IconImage{std::string(12, colour), std::string(40, colour)}; }

// The resources as a program's, to look them up.
PeFile Holding(std::vector<PeResource> resources) {
  PeFile pe;
  pe.resources = std::move(resources);
  return pe;
}

size_t CountOf(const std::vector<PeResource>& resources, uint32_t type) {
  size_t count = 0;
  for (const PeResource& resource : resources) count += resource.type.number == type;
  return count;
}

TEST(StampedResourcesTest, KeepsEverythingButTheVersionWithoutAnIcon) {
  PeFile pe = Launcher();
  // The launcher as built may carry an icon; give it one to keep.
  pe.resources.push_back({{kResourceIcon, u""}, {7, u""}, 0x409, "old icon"});
  const PeResource& version = *FindPeResource(pe, kResourceVersion, 1);
  VersionBlock block;
  ASSERT_TRUE(ParseVersionInfo(version.bytes, block));
  VersionChanges changes;
  changes.strings.push_back({u"CompanyName", u"Example"});
  std::string written;
  ASSERT_TRUE(SerializeVersionInfo(StampedVersion(block, changes), written));
  std::vector<PeResource> stamped = StampedResources(pe, version, written, {});
  ASSERT_EQ(stamped.size(), pe.resources.size());
  for (size_t i = 0; i < stamped.size(); ++i) {
    bool is_version = &pe.resources[i] == &version;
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
  pe.resources.push_back({{kResourceIcon, u""}, {1, u""}, 0x409, "old icon"});
  pe.resources.push_back({{kResourceGroupIcon, u""}, {1, u""}, 0x409, "old group"});
  const PeResource& version = *FindPeResource(pe, kResourceVersion, 1);
  VersionBlock block;
  ASSERT_TRUE(ParseVersionInfo(version.bytes, block));
  std::vector<IconImage> icons = {Image('a'), Image('b')};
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
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
  PeFile written = Holding(stamped);
  const PeResource* group = FindPeResource(written, kResourceGroupIcon, 1);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->bytes, GroupIconResource(icons, 1));
}

}  // namespace
