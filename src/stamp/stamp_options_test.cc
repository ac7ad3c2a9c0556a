#include "stamp_options.h"

#include <gtest/gtest.h>

#include "markdown_table.h"
#include "source_paths.h"
#include "stamp_exit_codes.h"

namespace {

// Lines joined by single spaces, as a paragraph reads.
std::string Joined(std::string text) {
  for (char& c : text) c = c == '\n' ? ' ' : c;
  std::string joined;
  for (char c : text) {
    if (c != ' ' || joined.empty() || joined.back() != ' ') joined += c;
  }
  return joined;
}

// README's sentence of launch-stamp's exit codes, and its --help, say each
// code of the table, and only those, with its meaning.
TEST(StampExitCodesTest, ReadmeAndTheHelpTellTheTable) {
  std::string readme = Joined(WithoutBackticks(FileText(InSource("README.md"))));
  EXPECT_NE(readme.find(StampExitCodesInWords()), std::string::npos)
      << "README lacks: " << StampExitCodesInWords();
  std::string help = Joined(StampUsage());
  EXPECT_NE(help.find(StampExitCodesInWords()), std::string::npos) << help;
}

// Mixes both ways of giving a value, joined by "=" and as the next word, as "--product" and
// "Photos" are.
TEST(ParseStampOptionsTest, ReadsEveryOption) {
  StampOptions options = ParseStampOptions(
      {"--icon=disc.ico", "--company=Example Ltd", "--product", "Photos", "--description=Show",
       "--copyright=(C) 2026", "--file-version=1.2", "--drop-signature", "in.exe", "out.exe"});
  // ASSERT ends the test here, as the fields mean little after a refusal, and the streamed error
  // tells why it was refused.
  ASSERT_EQ(options.action, StampOptions::kStamp) << options.error;
  EXPECT_EQ(options.icon, "disc.ico");
  EXPECT_EQ(options.version, "1.2");
  EXPECT_TRUE(options.drop_signature);
  EXPECT_FALSE(options.in_place);
  EXPECT_EQ(options.input, "in.exe");
  EXPECT_EQ(options.output, "out.exe");
  std::vector<std::pair<std::u16string, std::string>> strings = {{u"CompanyName", "Example Ltd"},
                                                                 {u"ProductName", "Photos"},
                                                                 {u"FileDescription", "Show"},
                                                                 {u"LegalCopyright", "(C) 2026"}};
  // Equality of vectors covers order and number as well: the pairs must come as the options were
  // given, with no extra one for --file-version.
  EXPECT_EQ(options.strings, strings);
}

TEST(ParseStampOptionsTest, InPlaceTakesInputAlone) {
  StampOptions options = ParseStampOptions({"--in-place", "--company=X", "launch.exe"});
  ASSERT_EQ(options.action, StampOptions::kStamp) << options.error;
  EXPECT_EQ(options.output, "launch.exe");
  EXPECT_EQ(ParseStampOptions({"--in-place", "a", "b"}).request, ToolRequest::kUsageError);
}

const std::string kLanguageWanted =
    "--language wants a language's tag, as ru-RU, or its number, in decimal (1049) or in "
    "hexadecimal after 0x (0x0419), not ";

TEST(ParseStampOptionsTest, SaysWhatIsWrong) {
  struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"in.exe"}, "give INPUT and OUTPUT"},
      {{"--colour=red", "a", "b"}, "unknown option '--colour'"},
      {{"a", "b", "--icon"}, "option '--icon' needs a value"},
      {{"--in-place=1", "a"}, "option '--in-place' takes no value"},
      {{"--icon=", "a", "b"}, "option '--icon' needs a value, not an empty one"},
      {{"--file-version=", "a", "b"}, "option '--file-version' needs a value, not an empty one"},
      {{"--company", "", "a", "b"}, "option '--company' needs a value, not an empty one"},
      // The habits of other programs, named as such, with the option meant.
      {{"/icon=disc.ico", "a", "b"},
       "unknown option '/icon=disc.ico': launch-stamp's options begin with two dashes, as "
       "--icon"},
      {{"-company=Example", "a", "b"},
       "unknown option '-company=Example': launch-stamp's options begin with two dashes, as "
       "--company"},
      {{"a", "b", "/q"}, "unknown option '/q': launch-stamp's options begin with two dashes"},
      {{"/drop-signature", "a", "b"},
       "unknown option '/drop-signature': launch-stamp's options begin with two dashes, as "
       "--drop-signature"},
      // Neither a number of a language nor a tag; the defaults, which no file carries.
      {{"--language=0x0000", "a", "b"}, kLanguageWanted + "'0x0000'"},
      {{"--language=1024", "a", "b"}, kLanguageWanted + "'1024'"},
      {{"--language=0x10419", "a", "b"}, kLanguageWanted + "'0x10419'"},
      {{"--language=70000", "a", "b"}, kLanguageWanted + "'70000'"},
      {{"--language=001049", "a", "b"}, kLanguageWanted + "'001049'"},
      {{"--in-place", "a", "b"}, "--in-place takes INPUT alone"},
      {{"--language=65536", "a", "b"}, kLanguageWanted + "'65536'"},
      {{"--language=0x", "a", "b"}, kLanguageWanted + "'0x'"},
      {{"--language=0x04g9", "a", "b"}, kLanguageWanted + "'0x04g9'"},
      {{"--language=ru RU", "a", "b"}, kLanguageWanted + "'ru RU'"},
      {{"--language=ru--RU", "a", "b"}, kLanguageWanted + "'ru--RU'"},
      {{"--language=-RU", "a", "b"}, kLanguageWanted + "'-RU'"},
      {{"--language=ru-", "a", "b"}, kLanguageWanted + "'ru-'"},
      {{"--language=1ru", "a", "b"}, kLanguageWanted + "'1ru'"},
      {{"--language=" + std::string(85, 'a'), "a", "b"},
       kLanguageWanted + "'" + std::string(85, 'a') + "'"},
      {{"--show", "a", "b"}, "--show takes INPUT alone"},
      {{"--undo"}, "--undo takes OUTPUT alone"},
      {{"--undo", "a", "b"}, "--undo takes OUTPUT alone"}};
  for (const auto& c : cases) {
    StampOptions options = ParseStampOptions(c.arguments);
    EXPECT_EQ(options.request, ToolRequest::kUsageError);
    EXPECT_EQ(options.error, c.error);
  }
  EXPECT_EQ(ParseStampOptions({"--help", "--bogus"}).request, ToolRequest::kHelp);
  EXPECT_TRUE(ParseStampOptions({"--force", "a", "b"}).force);
  EXPECT_EQ(ParseStampOptions({"--version"}).request, ToolRequest::kVersion);
  EXPECT_EQ(ParseStampOptions({"/?"}).request, ToolRequest::kHelp);
  // A dash and one letter is the command line's own short option, not a word
  // of another habit: -h is the help.
  EXPECT_EQ(ParseStampOptions({"-h"}).request, ToolRequest::kHelp);
  // After "--", a word is a file, whatever it begins with.
  StampOptions files = ParseStampOptions({"--", "/icon", "-out.exe"});
  EXPECT_EQ(files.action, StampOptions::kStamp) << files.error;
  EXPECT_EQ(files.input, "/icon");
  EXPECT_EQ(files.output, "-out.exe");
}

TEST(ParseStampOptionsTest, LanguageProductVersionAndShow) {
  StampOptions options = ParseStampOptions(
      {"--language=0x0419", "--product-version=2026 edition", "launch.exe", "Start.exe"});
  ASSERT_EQ(options.action, StampOptions::kStamp) << options.error;
  EXPECT_EQ(options.language, 0x0419);
  EXPECT_EQ(options.language_given, "0x0419");
  EXPECT_EQ(options.product_version, "2026 edition");
  // A number's base is plain: 0x before hexadecimal, decimal without.
  struct {
    std::string given;
    uint16_t language;
    std::string tag;
  } languages[] = {{"0x411", 0x0411, ""},  {"0X0409", 0x0409, ""},
                   {"0xffff", 0xFFFF, ""}, {"1049", 0x0419, ""},
                   {"0419", 419, ""},      {"65535", 0xFFFF, ""},
                   {"ru-RU", 0, "ru-RU"},  {"sr-Latn-RS", 0, "sr-Latn-RS"},
                   {"zh_CN", 0, "zh_CN"},  {"de", 0, "de"}};
  for (const auto& each : languages) {
    StampOptions read = ParseStampOptions({"--language=" + each.given, "a", "b"});
    ASSERT_EQ(read.action, StampOptions::kStamp) << each.given << ": " << read.error;
    EXPECT_EQ(read.language, each.language) << each.given;
    EXPECT_EQ(read.language_tag, each.tag) << each.given;
  }
  // The last one given holds, as for every option.
  options = ParseStampOptions({"--language=ru-RU", "--language=1031", "a", "b"});
  EXPECT_EQ(options.language, 1031);
  EXPECT_EQ(options.language_tag, "");
  options = ParseStampOptions({"--show", "Start.exe"});
  ASSERT_EQ(options.action, StampOptions::kShow) << options.error;
  EXPECT_EQ(options.input, "Start.exe");
  options = ParseStampOptions({"--undo", "E:\\Start.exe"});
  ASSERT_EQ(options.action, StampOptions::kUndo) << options.error;
  EXPECT_EQ(options.output, "E:\\Start.exe");
  // A path is no option of another habit, on either system.
  options = ParseStampOptions({"/discs/launch.exe", "/discs/Start.exe"});
  ASSERT_EQ(options.action, StampOptions::kStamp) << options.error;
  EXPECT_EQ(options.input, "/discs/launch.exe");
}

}  // namespace
