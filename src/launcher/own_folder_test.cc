#include "own_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host_code_pages.h"
#include "test_folder.h"

namespace {

WidePath WideOf(const std::u16string& units) {
  WidePath path(units.size());
  for (size_t i = 0; i < units.size(); ++i) path.units[i] = units[i];
  return path;
}

struct FolderCase {
  const char* name;
  UINT code_page;
  std::u16string program;
  std::vector<std::pair<std::string, std::string>> short_names;  // UTF-8
  std::string folder;         // the ANSI bytes; empty with a failure, or when named in UTF-16
  DWORD error;                // 0: found
  std::u16string wide = u"";  // the folder in UTF-16, where the ANSI code page cannot name it
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

// A folder of `length` characters in all, its backslash at the end included,
// of parts of at most 100 characters: E:\aaa...\bbb...\ccc\.
std::string DeepFolder(size_t length) {
  std::string folder = "E:\\";
  for (char part = 'a'; folder.size() < length; ++part) {
    size_t part_length = std::min<size_t>(100, length - folder.size() - 1);
    folder += std::string(part_length, part) + "\\";
  }
  return folder;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class FindOwnFolderTest : public HostPlatformTest,
                          public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FindOwnFolderTest, SpellsTheFolderExactlyOrByItsShortFormOrInUtf16) {
  const FolderCase& c = GetParam();
  SetHostCodePage(c.code_page);
  for (const auto& [long_name, short_name] : c.short_names) SetHostShortName(long_name, short_name);
  OwnFolder own = FindOwnFolder(WideOf(c.program));
  EXPECT_EQ(ToString(own.folder.ansi), c.folder);
  EXPECT_EQ(own.folder.IsWide(), !c.wide.empty());
  EXPECT_EQ(std::u16string(own.folder.wide.units, own.folder.wide.length), c.wide);
  EXPECT_EQ(own.failure.number, c.error);
  EXPECT_EQ(own.failure.location, c.error == 0 ? 0u : kLocationOwnFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindOwnFolderTest,
    ::testing::Values(
        FolderCase{"Ascii", 1252, u"E:\\disc1\\launch.exe", {}, "E:\\disc1\\", 0},
        FolderCase{"SpeltByTheCodePage",
                   1252,
                   u"E:\\\u00DCberblick\\launch.exe",
                   {},
                   "E:\\\xDC"
                   "berblick\\",
                   0},
        // Only the folder has to be spelt: the program's own name may be anything.
        FolderCase{
            "OwnNameUnspelt", 1252, u"E:\\d1\\\u0414\u0438\u0441\u043A.exe", {}, "E:\\d1\\", 0},
        // A trail byte of 0x5C in the name is no backslash: the folder is found in UTF-16.
        FolderCase{"DoubleByteName", 932, u"E:\\d1\\\u30BD\u30D5\u30C8.exe", {}, "E:\\d1\\", 0},
        FolderCase{"DoubleByteFolder",
                   932,
                   u"E:\\\u30BD\u30D5\u30C8\\launch.exe",
                   {},
                   "E:\\\x83\x5C\x83\x74\x83\x67\\",
                   0},
        // Best fit would spell P\u0142yta as Plyta: another folder's name.
        FolderCase{"NoLookAlike",
                   1252,
                   u"E:\\P\u0142yta\\launch.exe",
                   {{"E:\\P\u0142yta", "E:\\PYTA~1"}},
                   "E:\\PYTA~1\\",
                   0},
        // A volume without short names: the folder in UTF-16.
        FolderCase{"UnspeltWithoutShortName",
                   1252,
                   u"E:\\P\u0142yta\\launch.exe",
                   {},
                   "",
                   0,
                   u"E:\\P\u0142yta\\"},
        FolderCase{"CyrillicWithoutShortName",
                   1252,
                   u"E:\\\u0414\u0438\u0441\u043A\\launch.exe",
                   {},
                   "",
                   0,
                   u"E:\\\u0414\u0438\u0441\u043A\\"},
        FolderCase{"EmojiWithoutShortNameDoubleByte",
                   932,
                   u"E:\\disc \U0001F4BF\\launch.exe",
                   {},
                   "",
                   0,
                   u"E:\\disc \U0001F4BF\\"},
        FolderCase{"Cyrillic",
                   1252,
                   u"E:\\\u0414\u0438\u0441\u043A\\launch.exe",
                   {{"E:\\\u0414\u0438\u0441\u043A", "E:\\B1F4~1"}},
                   "E:\\B1F4~1\\",
                   0},
        FolderCase{"ShortNameOfAParent",
                   1252,
                   u"E:\\\u0414\u0438\\sub\\launch.exe",
                   {{"E:\\\u0414\u0438", "E:\\DI~1"}},
                   "E:\\DI~1\\sub\\",
                   0},
        // UTF-8 as the ANSI code page spells every letter, and a broken pair none.
        FolderCase{"Utf8", 65001, u"E:\\\U0001F4BF\\launch.exe", {}, "E:\\\xF0\x9F\x92\xBF\\", 0},
        // Three bytes a letter: more than twice the letters' count.
        FolderCase{"Utf8ThreeBytesALetter",
                   65001,
                   u"E:\\\u30BD\u30D5\u30C8\u30BD\u30D5\u30C8\u30BD\u30D5\u30C8\u30BD\\launch.exe",
                   {},
                   "E:\\"
                   "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"
                   "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE3\x82\xBD\\",
                   0},
        FolderCase{
            "Utf8BrokenPair", 65001, u"E:\\a\xD800\\launch.exe", {}, "", 0, u"E:\\a\xD800\\"},
        FolderCase{"Emoji",
                   1252,
                   u"E:\\\U0001F4BF\\launch.exe",
                   {{"E:\\\U0001F4BF", "E:\\1F4B~1"}},
                   "E:\\1F4B~1\\",
                   0},
        // The settings path must stay under 260 units: 248 + 11 = 259 does.
        FolderCase{
            "LongestExact", 1252, Wide(DeepFolder(248) + "launch.exe"), {}, DeepFolder(248), 0},
        FolderCase{"TooLongWithoutShortName",
                   1252,
                   Wide(DeepFolder(249) + "launch.exe"),
                   {},
                   "",
                   ERROR_FILENAME_EXCED_RANGE},
        FolderCase{"TooLongWithShortName",
                   1252,
                   Wide(DeepFolder(249) + "launch.exe"),
                   {{"E:\\" + std::string(100, 'a'), "E:\\AAAAAA~1"}},
                   "E:\\AAAAAA~1\\" + DeepFolder(249).substr(104),
                   0},
        FolderCase{"ShortFormTooLong",
                   1252,
                   Wide(DeepFolder(400) + "launch.exe"),
                   {{"E:\\" + std::string(100, 'a'), "E:\\AAAAAA~1"}},
                   "",
                   ERROR_FILENAME_EXCED_RANGE},
        // A short form the code page cannot spell, in a path too long for UTF-16:
        // that it cannot be spelt is what is told.
        FolderCase{"ShortFormUnspeltAndTooLong",
                   1252,
                   Wide(DeepFolder(400) + "launch.exe"),
                   {{"E:\\" + std::string(100, 'a'),
                     "E:\\\xD0\x94"
                     "AAAAA~1"}},
                   "",
                   ERROR_NO_UNICODE_TRANSLATION},
        FolderCase{"NoFolder", 1252, u"launch.exe", {}, "", 0},
        FolderCase{"DriveAndColon", 1252, u"C:launch.exe", {}, "C:\\", 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Where the short form cannot be asked for (Wine, when the parent may not be
// listed), the folder is named in UTF-16; where it is too long for that too,
// the platform's number ends the run.
TEST_F(FindOwnFolderTest, TellsThePlatformsNumberWhenThereIsNoShortForm) {
  FailHostShortPaths(ERROR_ACCESS_DENIED);
  OwnFolder own = FindOwnFolder(WideOf(u"E:\\P\u0142yta\\launch.exe"));
  EXPECT_FALSE(own.failure.Failed());
  EXPECT_TRUE(own.folder.IsWide());
  OwnFolder deep =
      FindOwnFolder(WideOf(u"E:\\P\u0142yta\\" + Wide(DeepFolder(260).substr(3)) + u"launch.exe"));
  EXPECT_EQ(deep.failure.number, ERROR_ACCESS_DENIED);
  EXPECT_EQ(deep.failure.location, kLocationOwnFolder);
  EXPECT_TRUE(deep.folder.ansi.IsEmpty());
  EXPECT_FALSE(deep.folder.IsWide());
}

// A short form longer than the first room given for it is asked for again,
// with the room it needs: never taken from the buffer that was too small.
TEST_F(FindOwnFolderTest, ALongShortFormIsAskedForWithRoomEnough) {
  std::string short_form = "E:\\" + std::string(40, 'S');
  SetHostShortName("E:\\P\u0142", short_form);
  OwnFolder own = FindOwnFolder(WideOf(u"E:\\P\u0142\\launch.exe"));
  EXPECT_EQ(ToString(own.folder.ansi), short_form + "\\");
  EXPECT_FALSE(own.failure.Failed());
}

TEST_F(FindOwnFolderTest, ShortFormsAreAskedForOnlyWhenNeeded) {
  SetHostShortName("E:\\disc1", "E:\\DISC1~1");
  EXPECT_EQ(ToString(FindOwnFolder(WideOf(u"E:\\disc1\\launch.exe")).folder.ansi), "E:\\disc1\\");
  EXPECT_EQ(std::count(HostCallLog().begin(), HostCallLog().end(), "GetShortPathNameW"), 0);
}

TEST_F(FindOwnFolderTest, ModulePathIsWholeHoweverLong) {
  // 261 units fill the first buffer with no room for the NUL: asked again.
  std::string name = std::string(261 - 3 - 4, 'n') + ".exe";
  SetHostModuleFileName("E:\\" + name);
  WidePath path = ModulePath();
  EXPECT_EQ(path.length, 261u);
  EXPECT_EQ(HostNameOf(std::u16string(path.units, path.length)), "E:\\" + name);
  SetHostModuleFileName("E:\\" + name.substr(1));
  EXPECT_EQ(ModulePath().length, 260u);
}

}  // namespace
