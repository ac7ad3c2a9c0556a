// The resource section written anew: read back as it was written, by the
// reader that judges programs; the sections after it moved whole; the
// headers and checksum right; and programs of another layout refused.
#include "resource_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "launcher_program.h"
#include "little_endian.h"
#include "source_paths.h"

namespace {

std::string LauncherBytes() {
  std::ifstream in(InSource("tests/data/launch.exe"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PeFile Read(const std::string& bytes) {
  PeFile pe;
  std::string why;
  EXPECT_TRUE(ReadPeFile(bytes, pe, why)) << why;
  return pe;
}

// The resources in the order the directory keeps them, to compare.
std::vector<std::tuple<uint32_t, std::u16string, uint32_t, std::u16string, uint16_t, std::string>>
Sorted(const std::vector<PeResource>& resources) {
  std::vector<std::tuple<uint32_t, std::u16string, uint32_t, std::u16string, uint16_t, std::string>>
      all;
  for (const PeResource& r : resources) {
    all.emplace_back(r.type.number, r.type.text, r.name.number, r.name.text, r.language, r.bytes);
  }
  std::sort(all.begin(), all.end());
  return all;
}

struct Places {
  size_t optional, sections, directories;
};

Places PlacesOf(const std::string& bytes) {
  LittleEndianBytes file(bytes);
  size_t header = file.U32(0x3C);
  return {header + 24, header + 24 + file.U16(header + 20), header + 24 + 96};
}

const PeSection& Named(const PeFile& pe, const char* name) {
  for (const PeSection& section : pe.sections) {
    if (section.name == name) return section;
  }
  ADD_FAILURE() << "no section " << name;
  return pe.sections.front();
}

TEST(ResourceWriterTest, TheChecksumIsTheOneTheBuildWrote) {
  std::string launcher = LauncherBytes();
  PeFile pe = Read(launcher);
  EXPECT_EQ(PeChecksum(launcher, pe.checksum_offset),
            LittleEndianBytes(launcher).U32(pe.checksum_offset));
  // A byte changed changes it; an odd length counts its last byte.
  std::string changed = launcher;
  changed[100] ^= 1;
  EXPECT_NE(PeChecksum(changed, pe.checksum_offset), PeChecksum(launcher, pe.checksum_offset));
  EXPECT_EQ(PeChecksum(std::string("\x01\x00\x02", 3), 100), 1u + 2u + 3u);
}

TEST(ResourceWriterTest, TheSameResourcesMakeTheSameProgram) {
  std::string launcher = LauncherBytes();
  PeFile pe = Read(launcher);
  std::string written, why;
  ASSERT_TRUE(WithResources(launcher, pe, pe.resources, false, written, why)) << why;
  PeFile again = Read(written);
  EXPECT_EQ(Sorted(again.resources), Sorted(pe.resources));
  EXPECT_EQ(written.size(), launcher.size());
  // Everything but the resource section is as it was.
  const PeSection& resources = Named(pe, ".rsrc");
  EXPECT_EQ(written.substr(0, resources.raw_offset), launcher.substr(0, resources.raw_offset));
  EXPECT_EQ(written.substr(resources.raw_offset + resources.raw_size),
            launcher.substr(resources.raw_offset + resources.raw_size));
  VersionBlock version;
  EXPECT_TRUE(IsLauncherProgram(again, version, why)) << why;
}

// Resources larger than the section was: it grows, and the relocations move
// after it, whole, their directory and the image's size with them.
TEST(ResourceWriterTest, LargerResourcesMoveTheSectionsAfterThem) {
  std::string launcher = LauncherBytes();
  PeFile pe = Read(launcher);
  std::vector<PeResource> resources = pe.resources;
  std::string large(70000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  resources.push_back({{kResourceIcon, u""}, {1, u""}, 0x0409, large});
  resources.push_back({{0, u"LOGO"}, {0, u"FIRST"}, 0, "named, first of all"});
  resources.push_back({{0, u"LOGO"}, {2, u""}, 0x0407, "odd"});
  std::string written, why;
  ASSERT_TRUE(WithResources(launcher, pe, resources, false, written, why)) << why;
  PeFile again = Read(written);
  EXPECT_EQ(Sorted(again.resources), Sorted(resources));
  // Names come before numbers at every level, as the loader searches them.
  ASSERT_FALSE(again.resources.empty());
  EXPECT_EQ(again.resources.front().type.text, u"LOGO");
  EXPECT_EQ(again.resources.front().name.text, u"FIRST");

  Places places = PlacesOf(written);
  LittleEndianBytes file(written);
  const PeSection& old_resources = Named(pe, ".rsrc");
  const PeSection& new_resources = Named(again, ".rsrc");
  const PeSection& old_relocations = Named(pe, ".reloc");
  const PeSection& relocations = Named(again, ".reloc");
  EXPECT_EQ(new_resources.virtual_address, old_resources.virtual_address);
  EXPECT_GE(new_resources.virtual_size, 70000u);
  EXPECT_EQ(new_resources.raw_size % 0x200, 0u);
  EXPECT_EQ(relocations.virtual_address % 0x1000, 0u);
  EXPECT_GE(relocations.virtual_address,
            new_resources.virtual_address + new_resources.virtual_size);
  EXPECT_EQ(relocations.raw_offset, new_resources.raw_offset + new_resources.raw_size);
  EXPECT_EQ(written.substr(relocations.raw_offset, relocations.raw_size),
            launcher.substr(old_relocations.raw_offset, old_relocations.raw_size));
  EXPECT_EQ(file.U32(places.directories + 8 * 5), relocations.virtual_address);
  EXPECT_EQ(file.U32(places.directories + 8 * 2), new_resources.virtual_address);
  EXPECT_EQ(file.U32(places.directories + 8 * 2 + 4), new_resources.virtual_size);
  EXPECT_EQ(file.U32(places.optional + 56),
            (relocations.virtual_address + relocations.virtual_size + 0xFFF) & ~0xFFFu);
  EXPECT_EQ(file.U32(places.optional + 8),
            LittleEndianBytes(launcher).U32(PlacesOf(launcher).optional + 8) +
                new_resources.raw_size - old_resources.raw_size);
  EXPECT_EQ(file.U32(again.checksum_offset), PeChecksum(written, again.checksum_offset));
  // Each resource's bytes begin on 8 bytes.
  for (const PeResource& resource : again.resources) {
    size_t at = written.find(resource.bytes, new_resources.raw_offset);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ((at - new_resources.raw_offset) % 8, 0u);
  }
  // And smaller again: the sections come back to where they were.
  std::string back, same;
  ASSERT_TRUE(WithResources(written, again, pe.resources, false, back, why)) << why;
  ASSERT_TRUE(WithResources(launcher, pe, pe.resources, false, same, why)) << why;
  EXPECT_TRUE(back == same);
}

TEST(ResourceWriterTest, ASignatureGoesOnlyWhenDropped) {
  std::string launcher = LauncherBytes();
  PeFile unsigned_pe = Read(launcher);
  Places places = PlacesOf(launcher);
  std::string signed_copy = launcher;
  signed_copy.resize((signed_copy.size() + 7) & ~size_t{7}, '\0');
  uint32_t at = static_cast<uint32_t>(signed_copy.size());
  signed_copy += std::string(24, 's');
  PutLittleEndian(signed_copy, places.directories + 8 * 4, at, 4);
  PutLittleEndian(signed_copy, places.directories + 8 * 4 + 4, 24, 4);
  PeFile pe = Read(signed_copy);
  ASSERT_EQ(pe.certificate_size, 24u);
  std::string written, why;
  EXPECT_FALSE(WithResources(signed_copy, pe, pe.resources, false, written, why));
  EXPECT_NE(why.find("signed"), std::string::npos) << why;
  ASSERT_TRUE(WithResources(signed_copy, pe, pe.resources, true, written, why)) << why;
  // Its table of certificates emptied and cut, it is the unsigned launcher's stamp.
  std::string from_unsigned;
  ASSERT_TRUE(WithResources(launcher, unsigned_pe, pe.resources, false, from_unsigned, why));
  EXPECT_TRUE(written == from_unsigned);
}

TEST(ResourceWriterTest, AProgramOfAnotherLayoutIsRefused) {
  std::string launcher = LauncherBytes();
  PeFile pe = Read(launcher);
  Places places = PlacesOf(launcher);
  size_t relocations = 0;
  for (size_t i = 0; i < pe.sections.size(); ++i) {
    if (pe.sections[i].name == ".reloc") relocations = places.sections + 40 * i;
  }
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* says;
  };
  const Case cases[] = {
      {"bytes after its sections", [](std::string& bytes) { bytes += "appended"; },
       "bytes after its sections"},
      {"a section after the resources that code may refer to",
       [relocations](std::string& bytes) {
         PutLittleEndian(bytes, relocations + 36, 0xC0000040, 4);
       },
       "section .reloc after its resources"},
      {"a directory in the section after the resources",
       [&places, &pe](std::string& bytes) {
         PutLittleEndian(bytes, places.directories + 8 * 6, Named(pe, ".reloc").virtual_address, 4);
         PutLittleEndian(bytes, places.directories + 8 * 6 + 4, 28, 4);
       },
       "section .reloc after its resources"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = launcher;
    c.damage(bytes);
    PeFile damaged = Read(bytes);
    std::string written, why;
    EXPECT_FALSE(WithResources(bytes, damaged, damaged.resources, false, written, why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
  // No resources at all.
  PeFile none = pe;
  none.resource_directory = 0;
  std::string written, why;
  EXPECT_FALSE(WithResources(launcher, none, pe.resources, false, written, why));
}

}  // namespace
