// Reading a Windows program from its bytes: a real launcher, and damaged
// copies of it, each refused with a reason and never read past its end.
#include "pe_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "launcher_program.h"
#include "source_paths.h"

namespace {

std::string LauncherBytes() {
  std::ifstream in(InSource("tests/data/launch.exe"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes from the highest byte down to the lowest, so the bytes 4C 01 00 00 give 0x14C. There is no
// bounds check: `at + 4` must lie within `bytes`. The cast to unsigned char keeps a byte of 0x80
// or more from spreading its sign over the value.
uint32_t At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Overwrites in place, lowest byte first, and leaves the size alone: 0x8664 with a length of 2
// becomes 64 86. The place must already exist.
void Put(std::string& bytes, size_t at, uint32_t value, size_t length = 4) {
  for (size_t i = 0; i < length; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The DOS header keeps the offset of the PE signature at 0x3C. From there the file header is 4
// bytes on and the optional header 24, which the offsets in the cases below build on.
size_t PeHeader(const std::string& bytes) { return At(bytes, 0x3C); }

// The result refers into `pe.sections`, so it holds only while that vector is left as it is.
const PeSection& ResourceSection(const PeFile& pe) {
  for (const PeSection& section : pe.sections) {
    if (section.name == ".rsrc") return section;
  }
  throw std::runtime_error("no .rsrc");
}

// The offset, from the resource directory's start, of the data entry of the
// first resource: the first entry of each of the three levels.
uint32_t FirstDataEntry(const std::string& bytes, const PeFile& pe) {
  size_t root = ResourceSection(pe).raw_offset;
  uint32_t offset = 0;
  // A directory is a 16-byte header followed by 8-byte entries, so the first entry's offset field
  // is at 20. Its high bit only marks a subdirectory and is masked off; the offset itself counts
  // from the root, not from the current directory.
  for (int level = 0; level < 3; ++level) offset = At(bytes, root + offset + 20) & 0x7FFFFFFF;
  return offset;
}

TEST(PeFileTest, ReadsARealLauncher) {
  PeFile pe;
  std::string why;
  ASSERT_TRUE(ReadPeFile(LauncherBytes(), pe, why)) << why;
  EXPECT_TRUE(IsWindowsGuiProgram(pe, why)) << why;
  EXPECT_NE(FindPeResource(pe, kResourceVersion, 1), nullptr);
  EXPECT_NE(FindPeResource(pe, kResourceManifest, 1), nullptr);
  EXPECT_EQ(pe.certificate_size, 0u);
  VersionBlock version;
  EXPECT_TRUE(IsLauncherProgram(pe, version, why)) << why;
}

// `damage` also gets what was read from the intact bytes, so that it can find the place to spoil.
// `gui_program` counts only where `read` is true.
struct DamageCase {
  std::string name;
  std::function<void(std::string&, const PeFile&)> damage;
  bool read;         // ReadPeFile still reads it
  bool gui_program;  // and it is a 32-bit GUI program
};

// GoogleTest finds this by the argument's type and prints the case's name when a test fails.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

std::vector<DamageCase> DamageCases() {
  PeFile launcher;
  std::string why;
  ReadPeFile(LauncherBytes(), launcher, why);
  std::vector<DamageCase> cases = {
      {"NoBytes", [](std::string& b, const PeFile&) { b.clear(); }, false, false},
      {"CutInTheDosHeader", [](std::string& b, const PeFile&) { b.resize(63); }, false, false},
      {"CutInThePeHeader", [](std::string& b, const PeFile&) { b.resize(PeHeader(b) + 20); }, false,
       false},
      {"CutInTheSectionTable", [](std::string& b, const PeFile&) { b.resize(PeHeader(b) + 260); },
       false, false},
      {"PeHeaderBeyondTheEnd", [](std::string& b, const PeFile&) { Put(b, 0x3C, 0x7FFFFFF0); },
       false, false},
      {"TooManySections", [](std::string& b, const PeFile&) { Put(b, PeHeader(b) + 6, 97, 2); },
       false, false},
      {"ASectionBeyondTheEnd",
       [](std::string& b, const PeFile&) {
         size_t sections = PeHeader(b) + 24 + (At(b, PeHeader(b) + 20) & 0xFFFF);
         Put(b, sections + 20, 0x7FFFFFF0);  // the first section's raw offset
       },
       false, false},
      {"ResourceRootOutsideItsSection",
       [](std::string& b, const PeFile& pe) {
         Put(b, ResourceSection(pe).raw_offset + 20, 0x80FFFFF0);
       },
       false, false},
      {"ResourceDirectoryIntoItself",
       [](std::string& b, const PeFile& pe) {
         Put(b, ResourceSection(pe).raw_offset + 20, 0x80000000);
       },
       false, false},
      {"ResourceDataWhereADirectoryIs",
       [](std::string& b, const PeFile& pe) { Put(b, ResourceSection(pe).raw_offset + 20, 0x10); },
       false, false},
      // A whole data entry, but where the first level wants a directory.
      {"ResourceDataEntryAtTheFirstLevel",
       [](std::string& b, const PeFile& pe) {
         Put(b, ResourceSection(pe).raw_offset + 20, FirstDataEntry(b, pe));
       },
       false, false},
      // Past its section's end, where more bytes of the file follow: an
      // empty directory there, in bytes added after the last section.
      {"ResourceDirectoryPastItsSection",
       [](std::string& b, const PeFile& pe) {
         const PeSection& section = ResourceSection(pe);
         uint32_t past = static_cast<uint32_t>(b.size() - section.raw_offset) + 64;
         b.resize(b.size() + 4096, '\0');
         Put(b, section.raw_offset + 20, 0x80000000u | past);
       },
       false, false},
      {"ResourceBytesBeyondTheEnd",
       [](std::string& b, const PeFile& pe) {
         // Type, name, language: the first of each, then its data entry.
         size_t root = ResourceSection(pe).raw_offset;
         size_t at = root;
         for (int level = 0; level < 3; ++level) at = root + (At(b, at + 20) & 0x7FFFFFFF);
         Put(b, at + 4, 0x7FFFFFF0);
       },
       false, false},
      {"ResourceNameOutsideItsSection",
       [](std::string& b, const PeFile& pe) {
         Put(b, ResourceSection(pe).raw_offset + 16, 0x80000000u | 0x7FFFFFF0u);
       },
       false, false},
      {"ResourceEntriesPastTheirSection",
       [](std::string& b, const PeFile& pe) {
         Put(b, ResourceSection(pe).raw_offset + 14, 0xFFFF, 2);
       },
       false, false},
      {"ADll", [](std::string& b, const PeFile&) { b[PeHeader(b) + 23] |= 0x20; }, true, false},
      {"ConsoleProgram", [](std::string& b, const PeFile&) { Put(b, PeHeader(b) + 24 + 68, 3, 2); },
       true, false},
      {"AnotherMachine", [](std::string& b, const PeFile&) { Put(b, PeHeader(b) + 4, 0x8664, 2); },
       true, false},
      {"NoOptionalHeaderKnown",
       [](std::string& b, const PeFile&) { Put(b, PeHeader(b) + 24, 7, 2); }, false, false},
  };
  // Cut at each section's start and just before its end.
  for (const PeSection& section : launcher.sections) {
    if (section.raw_size == 0) continue;
    for (size_t cut :
         {size_t{section.raw_offset}, size_t{section.raw_offset + section.raw_size - 1}}) {
      cases.push_back({"Cut" + section.name.substr(1) + "At" + std::to_string(cut),
                       [cut](std::string& b, const PeFile&) { b.resize(cut); }, false, false});
    }
  }
  return cases;
}

class PeFileDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PeFileDamageTest, RefusesWhatIsNotWholeWithAReason) {
  const DamageCase& c = GetParam();
  std::string bytes = LauncherBytes();
  PeFile intact;
  std::string why;
  ASSERT_TRUE(ReadPeFile(bytes, intact, why));
  c.damage(bytes, intact);
  PeFile pe;
  // Cleared so that a reason found below can only come from reading the damaged bytes.
  why.clear();
  bool read = ReadPeFile(bytes, pe, why);
  EXPECT_EQ(read, c.read) << why;
  if (!read) {
    EXPECT_FALSE(why.empty());
  }
  // After a refusal the contents of `pe` are not looked at.
  if (read) {
    EXPECT_EQ(IsWindowsGuiProgram(pe, why), c.gui_program) << why;
  }
  // Holds for every case, also for those that are still read: a DLL, a console program or one for
  // another machine is no launcher.
  EXPECT_FALSE(IsLauncherFile(bytes));
}

INSTANTIATE_TEST_SUITE_P(Cases, PeFileDamageTest, ::testing::ValuesIn(DamageCases()),
                         [](const auto& test) { return test.param.name; });

// A resource may reach to the very end of its section's bytes, and no further.
TEST(PeFileTest, AResourceMayEndWhereItsSectionEnds) {
  std::string bytes = LauncherBytes();
  PeFile pe;
  std::string why;
  ASSERT_TRUE(ReadPeFile(bytes, pe, why)) << why;
  const PeSection& section = ResourceSection(pe);
  size_t entry = section.raw_offset + FirstDataEntry(bytes, pe);
  uint32_t rva = At(bytes, entry);
  // Addresses here are in memory: a section at 0x5000 with 0x1000 bytes and a resource at 0x5100
  // leave 0xF00. This is worked out before `pe` is read again, since `section` refers into it.
  uint32_t to_the_end = section.virtual_address + section.raw_size - rva;
  Put(bytes, entry + 4, to_the_end);
  ASSERT_TRUE(ReadPeFile(bytes, pe, why)) << why;
  // Counts on the reader listing the resource of each level's first entry first.
  EXPECT_EQ(pe.resources.front().bytes.size(), to_the_end);
  Put(bytes, entry + 4, to_the_end + 1);
  EXPECT_FALSE(ReadPeFile(bytes, pe, why));
  EXPECT_EQ(why, "a resource's bytes lie outside the file");
}

}  // namespace
