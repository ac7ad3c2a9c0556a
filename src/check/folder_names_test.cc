/*
 * Checks the lookup of names, the splitting of paths, the DOS device names and the text made of
 * UTF-16. The FolderNames tests write real files into a TestFolder and then ask for them, and a
 * file must be written before the first lookup, since the listing is kept from then on. The tables
 * of cases run NormalParts and IsDosDeviceName on names alone, with no folder needed.
 */
#include "folder_names.h"

#include <gtest/gtest.h>

#include "test_folder.h"
#include "utf8.h"

namespace {

using Parts = std::vector<WideName>;

TEST(FolderNamesTest, FindsNamesWhateverTheCaseOfTheirLetters) {
  TestFolder folder;
  folder.Write("Disc/Setup.EXE", "x");
  folder.MakeFolder("Disc/Docs");
  folder.Write("\u00DCberblick.exe", "x");
  folder.Write("\u0414\u0418\u0421\u041A.EXE", "x");
  folder.Write("\u00B5s.txt", "x");
  FolderNames names(folder.Path());
  EXPECT_EQ(names.Find({u"disc", u"SETUP.exe"}).kind, NameKind::kFile);
  EXPECT_EQ(names.Find({u"DISC", u"docs"}).kind, NameKind::kFolder);
  // A file in the middle of a path ends the walk, even though the part before it was found.
  EXPECT_EQ(names.Find({u"disc", u"setup.exe", u"below"}).kind, NameKind::kNone);
  EXPECT_EQ(names.Find({u"disc", u"setup.com"}).kind, NameKind::kNone);
  // The path keeps the spelling on the disc, not the one asked for.
  EXPECT_EQ(LastPartOf(names.Find({u"disc", u"setup.exe"}).path), "Setup.EXE");
  // Every letter, as Windows' file systems compare them: \u00DC and \u00FC,
  // Cyrillic too; and the micro sign is no Greek mu.
  EXPECT_EQ(names.Find({u"\u00FCberblick.exe"}).kind, NameKind::kFile);
  EXPECT_EQ(names.Find({u"\u0434\u0438\u0441\u043A.exe"}).kind, NameKind::kFile);
  EXPECT_EQ(names.Find({u"\u00B5S.TXT"}).kind, NameKind::kFile);
  // U+039C is the capital Unicode gives the micro sign, so folding by Unicode's plain tables would
  // wrongly find the file here.
  EXPECT_EQ(names.Find({u"\u039CS.TXT"}).kind, NameKind::kNone);
  // Names that are not there do not count as a failed listing.
  EXPECT_TRUE(names.Listed());
}

TEST(FolderNamesTest, ListsEachFolderOnce) {
  TestFolder folder;
  folder.Write("a.exe", "x");
  FolderNames names(folder.Path());
  // This lookup must come before b.exe is written, for it is what makes the listing.
  EXPECT_EQ(names.Find({u"a.exe"}).kind, NameKind::kFile);
  folder.Write("b.exe", "x");  // after the folder was listed
  EXPECT_EQ(names.Find({u"b.exe"}).kind, NameKind::kNone) << "the first listing stands";
}

TEST(FolderNamesTest, SaysWhenAFolderCannotBeListed) {
  TestFolder folder;
  // Making the object lists nothing: the missing folder is noticed only by the Find below.
  FolderNames names(folder.Path() + "/gone");
  EXPECT_EQ(names.Find({u"setup.exe"}).kind, NameKind::kNone);
  EXPECT_FALSE(names.Listed());
  EXPECT_EQ(names.FailedFolder(), folder.Path() + "/gone");
}

// Every one that ends so, in the order of the names, however many stand
// before the last.
TEST(FolderNamesTest, EndingWithGivesEveryNameInOrder) {
  TestFolder folder;
  // Written from last to first, so that the order of writing cannot pass for sorting. Four digits
  // each, p1000 to p1199, make the order of the bytes that of the numbers.
  for (int i = 199; i >= 0; --i) folder.Write("p" + std::to_string(1000 + i) + ".exe", "x");
  folder.Write("start.EXE", "x");
  folder.Write("readme.txt", "x");
  FolderNames names(folder.Path());
  std::vector<FoundName> found = names.EndingWith(".exe");
  // The 200 numbered files and start.EXE, whose ending differs in case; readme.txt is left out.
  ASSERT_EQ(found.size(), 201u);
  EXPECT_EQ(LastPartOf(found.front().path), "p1000.exe");
  EXPECT_EQ(LastPartOf(found.back().path), "start.EXE");
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. `parts` is compared only where `within` is true.
struct PartsCase {
  const char* name;
  WideName relative;
  bool within;
  Parts parts;
};

// GoogleTest finds this by the type's namespace, so it must stay beside PartsCase.
void PrintTo(const PartsCase& c, std::ostream* out) { *out << c.name; }

class NormalPartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(NormalPartsTest, TakesThePartsAsWindowsDoes) {
  Parts parts;
  // `at_root` keeps its default of false, so climbing above the folder is refused.
  EXPECT_EQ(NormalParts(GetParam().relative, parts), GetParam().within);
  if (GetParam().within) {
    EXPECT_EQ(parts, GetParam().parts);
  }
}

// In "Dots", "." adds nothing, ".." takes "b" away again, and the empty part between the two
// backslashes is dropped: a, c, d.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalPartsTest,
    ::testing::Values(PartsCase{"Dots", u"a\\.\\b/../c\\\\d", true, {u"a", u"c", u"d"}},
                      PartsCase{"ClimbingOut", u"..\\x", false, {}},
                      PartsCase{"ClimbingOutLater", u"a\\..\\..\\x", false, {}},
                      // Trailing dots and spaces are no part of a name.
                      PartsCase{"TrailingDot", u"setup.exe.", true, {u"setup.exe"}},
                      PartsCase{"TrailingBlanksAndDots", u"setup.exe . .", true, {u"setup.exe"}},
                      PartsCase{
                          "AFoldersTrailingDot", u"sub.\\setup.exe", true, {u"sub", u"setup.exe"}},
                      PartsCase{"DotsAlone", u"a\\...\\b", true, {u"a", u"b"}},
                      PartsCase{"LeadingBlanksStay", u" a", true, {u" a"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct DeviceCase {
  WideName part;
  const char* device;  // "" for none
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.device); }

class DosDeviceNameTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DosDeviceNameTest, KnowsTheDevicesWhateverTheirExtension) {
  std::string device;
  bool is = IsDosDeviceName(GetParam().part, device);
  // An empty `device` in the case means that no device is expected.
  EXPECT_EQ(is, *GetParam().device != 0) << ::testing::PrintToString(GetParam().part);
  // `device` is set only when a device is found, so it is not looked at otherwise.
  if (is) {
    EXPECT_EQ(device, GetParam().device);
  }
}

// "aux: .txt" is read up to its dot, then loses the space and the colon at its end: AUX. In "co:n"
// the colon stands inside and stays, so nothing matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosDeviceNameTest,
    ::testing::Values(DeviceCase{u"con", "CON"}, DeviceCase{u"NUL.exe", "NUL"},
                      DeviceCase{u"aux.txt", "AUX"}, DeviceCase{u"Prn.tar.gz", "PRN"},
                      DeviceCase{u"com1.exe", "COM1"}, DeviceCase{u"LPT9", "LPT9"},
                      DeviceCase{u"nul .txt", "NUL"}, DeviceCase{u"com0.exe", ""},
                      DeviceCase{u"com10", ""}, DeviceCase{u"console.exe", ""},
                      DeviceCase{u"nul_.exe", ""}, DeviceCase{u"xnul", ""},
                      DeviceCase{u"\u00E7on", ""}, DeviceCase{u"CON:", "CON"},
                      DeviceCase{u"aux: .txt", "AUX"}, DeviceCase{u"co:n", ""}));

// What a name is shown as: every unit kept, one surrogate alone as WTF-8
// writes it, never refused.
TEST(TextOfWideTest, KeepsEveryUnit) {
  // The literal is in two pieces because the "b" would otherwise be read as one more hex digit of
  // \x9C.
  EXPECT_EQ(Utf8OfUtf16(u"\u00DCberblick.exe"),
            "\xC3\x9C"
            "berblick.exe");
  // A surrogate pair is joined into one character of four bytes, not written as two of three.
  EXPECT_EQ(Utf8OfUtf16(u"\U0001F4BF"), "\xF0\x9F\x92\xBF");
  // The high surrogate is followed by "b", not by its other half, so it gets three bytes of its
  // own.
  EXPECT_EQ(Utf8OfUtf16(WideName{u'a', 0xD800, u'b'}),
            "a\xED\xA0\x80"
            "b");
  // A low surrogate with nothing before it is kept in the same way.
  EXPECT_EQ(Utf8OfUtf16(WideName{0xDC00}), "\xED\xB0\x80");
}

}  // namespace
