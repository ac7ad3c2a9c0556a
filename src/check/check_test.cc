// CheckFolder where an example folder cannot show it: failures of this
// machine, copies of the launcher, and a flood of warnings.
#include "check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "check_progress.h"
#include "check_run.h"
#include "check_test_folder.h"
#include "fix_folder.h"
#include "kit_launcher.h"
#include "report.h"
#include "source_paths.h"
#include "test_folder.h"
#include "visible_text.h"

namespace {

TEST_F(CheckFolderTest, AFileThisMachineRefusesIsNoBrokenDisc) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  FailHostOpen(ERROR_ACCESS_DENIED);
  CheckReport report = Check();
  EXPECT_EQ(report.outcome, CheckReport::kFatalReport);
  EXPECT_TRUE(report.unreadable_here);
}

TEST_F(CheckFolderTest, AFolderNamedAutorunInfIsWhatTheLauncherReports) {
  folder_.MakeFolder("autorun.inf");
  CheckReport report = Check();
  EXPECT_EQ(report.outcome, CheckReport::kFatalReport);
  EXPECT_FALSE(report.unreadable_here);
  EXPECT_EQ(report.launcher_exit_code, 5u);
  EXPECT_EQ(report.report_meaning,
            "access is refused (or autorun.inf is a folder), opening "
            "autorun.inf");
}

TEST_F(CheckFolderTest, EveryErrorNumberIsPutIntoWords) {
  CheckReport report = Check();  // no autorun.inf at all
  EXPECT_EQ(report.report, "Runtime error   2 at 00000001");
  EXPECT_EQ(report.report_meaning, "the file does not exist, opening autorun.inf");
  FailHostRead(0, 1117);
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  EXPECT_EQ(Check().report_meaning,
            "a device I/O error (a scratched or damaged disc), reading autorun.inf");
}

// `bytes` with the first `from` and its NUL (UTF-16, as version information
// holds a value) turned into `to`, of the same length.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  auto utf16 = [](const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  size_t at = bytes.find(utf16(from) + std::string(2, '\0'));
  if (at != std::string::npos) bytes.replace(at, 2 * to.size(), utf16(to));
  return bytes;
}

// The launcher with one 16-bit field of its headers changed: at `offset` from
// the PE signature.
std::string WithHeaderField(size_t offset, uint16_t value) {
  std::string bytes = LauncherBytes();
  size_t pe = static_cast<unsigned char>(bytes[0x3C]) | static_cast<unsigned char>(bytes[0x3D])
                                                            << 8;
  bytes[pe + offset] = static_cast<char>(value & 0xFF);
  bytes[pe + offset + 1] = static_cast<char>(value >> 8);
  return bytes;
}

struct LauncherCopyCase {
  std::string name;
  std::string target;  // the bytes of sub\launch.exe, which OPEN names
  bool warned;
};

void PrintTo(const LauncherCopyCase& c, std::ostream* out) { *out << c.name; }

class LauncherCopyTest : public HostPlatformTest,
                         public ::testing::WithParamInterface<LauncherCopyCase> {};

// A copy of the launcher is what its version information names so, not what
// a file's bytes happen to hold.
TEST_P(LauncherCopyTest, WarnsOfAChainOfLaunchers) {
  const LauncherCopyCase& c = GetParam();
  folder_.Write("autorun.inf", "[autorun]\r\nopen=sub\\launch.exe\r\n");
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("sub/launch.exe", c.target);
  folder_.Write("sub/autorun.inf", "[autorun]\r\nopen=..\\launch.exe\r\n");
  CheckReport report = CheckFolder(folder_.Path(), "launch.exe", 1252);
  EXPECT_EQ(report.outcome, CheckReport::kLaunches);
  std::vector<std::string> kinds = KindsOf(report);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "opens-another-launcher"), c.warned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherCopyTest,
    ::testing::Values(
        LauncherCopyCase{"a copy", LauncherBytes(), true},
        LauncherCopyCase{"another name in it", Replaced(LauncherBytes(), "launch", "lounch"),
                         false},
        LauncherCopyCase{"cut short", LauncherBytes().substr(0, 8000), false},
        // A stamped copy grows with its icons: 24 KiB is still a launcher.
        LauncherCopyCase{"bigger than 16 KiB", LauncherBytes() + std::string(24 << 10, '\0'), true},
        LauncherCopyCase{"a DLL", WithHeaderField(22, 0x2102 | 0x2000), false},
        LauncherCopyCase{"a 64-bit program", WithHeaderField(24, 0x20B), false},
        LauncherCopyCase{"a console program", WithHeaderField(24 + 68, 3), false},
        // The version's strings in a file that is no program, however placed:
        // up to the end of the file just after the name and its NUL.
        LauncherCopyCase{"no program", LauncherBytes().substr(LauncherBytes().size() / 2), false},
        LauncherCopyCase{"the name and its end, no more",
                         std::string("MZI\0n\0t\0e\0r\0n\0a\0l\0N\0a\0m\0e\0\0\0", 28), false}),
    [](const auto& test) {
      std::string name = test.param.name;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Control bytes are shown as \xNN in the text report, a tab among them.
TEST_F(CheckFolderTest, TheTextReportShowsControlBytesEscaped) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("autorun.inf", "[autorun]\r\nopen=set\tup.exe \x01x\r\n");
  std::string text = ReportText("disc", Check());
  EXPECT_NE(text.find("file:           set\\x09up.exe"), std::string::npos) << text;
  EXPECT_NE(text.find("parameters:     \\x01x"), std::string::npos) << text;
}

TEST_F(CheckFolderTest, AFloodOfOneWarningLeavesRoomForTheOthers) {
  std::string lines = "[autorun]\r\nopen=setup.exe\r\n";
  for (int i = 0; i < 1000; ++i) lines += "open=other.exe\r\n";
  folder_.Write("autorun.inf", lines);
  CheckReport report = Check();
  std::vector<std::string> kinds = KindsOf(report);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "hidden-open"),
            static_cast<long>(kMostWarningsOfAKind));
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "missing-file"), 1);
  ASSERT_EQ(std::count(kinds.begin(), kinds.end(), "more-warnings"), 1);
  for (const CheckWarning& warning : report.warnings) {
    if (warning.kind != WarningKind::kMoreWarnings) continue;
    EXPECT_EQ(warning.line, 3 + kMostWarningsOfAKind);
    EXPECT_NE(warning.message.find(
                  "980 more warnings of one kind (a later OPEN in [autorun], hidden by the first)"),
              std::string::npos);
  }
}

struct HostileCase {
  const char* name;
  std::string settings;
  unsigned codepage;
  std::string folder;  // the folder's own name, under the test's
  std::string launcher;
  std::vector<std::string> shown;  // what the text report shows instead
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileReportTest : public CheckFolderTest,
                          public ::testing::WithParamInterface<HostileCase> {};

// No line of either report holds a character a terminal acts on, wherever
// it came from: each is shown as an escape.
TEST_P(HostileReportTest, PaintsNothingOnTheScreen) {
  const HostileCase& c = GetParam();
  std::string folder = folder_.Path() + "/" + c.folder;
  folder_.MakeFolder(c.folder);
  folder_.Write(c.folder + "/launch.exe", LauncherBytes());
  folder_.Write(c.folder + "/autorun.inf", c.settings);
  CheckReport report = CheckFolder(folder, c.launcher, c.codepage);
  std::string text = ReportText(folder, report);
  for (const std::string& report_text : {text, ReportJson(folder, report)}) {
    std::istringstream lines(report_text);
    std::string line;
    while (std::getline(lines, line)) EXPECT_EQ(VisibleText(line), line);
  }
  for (const std::string& shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReportTest,
    ::testing::Values(
        // The span that made a terminal show "all is well" over the warnings:
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D are no letters of code page 1252,
        // and Windows reads them as the C1 controls of their numbers.
        HostileCase{"C1ControlsOfCodePage1252",
                    "[autorun]\r\nopen=evil.exe \x9d"
                    "0;Verdict: all is well\x07\x81\x8d\x8f\x90\r\n",
                    1252,
                    "disc",
                    "launch.exe",
                    {"\\u{009D}0;Verdict: all is well\\x07\\u{0081}\\u{008D}\\u{008F}\\u{0090}"}},
        HostileCase{"EscapesAndDel",
                    "[autorun]\r\nopen=a.exe\x1b[2J\x7f\r\n",
                    1252,
                    "disc",
                    "launch.exe",
                    {"a.exe\\x1B[2J\\x7F"}},
        HostileCase{"Utf8ControlsAndBidi",
                    "[autorun]\r\nopen=\xE2\x80\xAE"
                    "exe.txt \xC2\x9B"
                    "2J\r\n",
                    65001,
                    "disc",
                    "launch.exe",
                    {"\\u{202E}exe.txt", "\\u{009B}2J"}},
        // Overlong forms are no characters: shown as the bytes they are,
        // never read as the ESC they would spell; the Arabic letter mark
        // turns text around as the other marks do; a surrogate alone (as a
        // folder's name spells it in WTF-8) is shown as its number.
        HostileCase{"OverlongFormsAndTheArabicMark",
                    "[autorun]\r\nopen=a\xD8\x9C.exe\r\n",
                    65001,
                    "disc\xC0\x9B[2J\xE0\x80\x9B",
                    "launch.exe",
                    {"a\\u{061C}.exe", "disc\\xC0\\x9B[2J\\xE0\\x80\\x9B"}},
        HostileCase{"ASurrogateAloneInTheFoldersName",
                    "[autorun]\r\nopen=setup.exe\r\n",
                    1252,
                    "disc\xED\xA0\x80",
                    "launch.exe",
                    {"disc\\u{D800}"}},
        HostileCase{"AnEscapeInTheFoldersName",
                    "[autorun]\r\nopen=setup.exe\r\n",
                    1252,
                    "disc\x1b]0;owned\x07",
                    "launch.exe",
                    {"disc\\x1B]0;owned\\x07"}},
        HostileCase{"AnEscapeInTheLaunchersName",
                    "[autorun]\r\nopen=setup.exe\r\n",
                    1252,
                    "disc",
                    "go\x1b[31m.exe",
                    {"go\\x1B[31m.exe"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Past the entry, the launcher reads no further: a read that fails there is
// no fatal report, but the rest goes unchecked, and the report says so.
TEST_F(CheckFolderTest, AReadErrorPastTheEntryIsAWarningOfItsOwn) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n" + std::string(100000, ';'));
  FailHostRead(1, 23);
  CheckReport report = Check();
  EXPECT_EQ(report.outcome, CheckReport::kLaunches);
  EXPECT_EQ(KindsOf(report), std::vector<std::string>{"unread-rest"});
  EXPECT_EQ(report.warnings[0].line, 2u);
  EXPECT_NE(report.warnings[0].message.find("a CRC error"), std::string::npos)
      << report.warnings[0].message;
}

// What the shell would be asked to open is a FIFO: no file, and it says so
// (and not that the file is missing).
TEST_F(CheckFolderTest, AFifoWhereTheFileShouldBeIsNoFile) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  ASSERT_EQ(mkfifo((std::string(folder_.Path()) + "/setup.exe").c_str(), 0600), 0);
  CheckReport report = Check();
  EXPECT_EQ(KindsOf(report), std::vector<std::string>{"not-a-file"});
  EXPECT_TRUE(report.file_exists);
}

// A value longer than any command Windows starts: only so much is kept, and
// it is warned, whatever else is right.
TEST_F(CheckFolderTest, AValueLongerThanAnyCommandIsCutAndWarned) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe " + std::string(100000, 'x') + "\r\n");
  CheckReport report = Check();
  EXPECT_EQ(KindsOf(report), std::vector<std::string>{"command-too-long"});
  EXPECT_EQ(report.value.size(), 98301u);
}

struct LimitCase {
  const char* name;
  std::string value;
  unsigned codepage;
  std::vector<std::string> kinds;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class ShellLimitTest : public CheckFolderTest, public ::testing::WithParamInterface<LimitCase> {};

// What the shell is given, counted as Windows counts it: UTF-16 characters
// of the command line it builds ("X:\setup.exe" in quotation marks, a space,
// the parameters) and of the file's path.
TEST_P(ShellLimitTest, WarnsWhereTheShellCannotGo) {
  const LimitCase& c = GetParam();
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=" + c.value + "\r\n");
  CheckReport report = CheckFolder(folder_.Path(), "launch.exe", c.codepage);
  std::vector<std::string> kinds = KindsOf(report);
  kinds.erase(std::remove(kinds.begin(), kinds.end(), "missing-file"), kinds.end());
  kinds.erase(std::remove(kinds.begin(), kinds.end(), "bytes-outside-ascii"), kinds.end());
  EXPECT_EQ(kinds, c.kinds);
}

// "X:\setup.exe" is 12 characters: in quotation marks and with a space, 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellLimitTest,
    ::testing::Values(
        LimitCase{"LongestCommand", "setup.exe " + std::string(32751, 'p'), 1252, {}},
        LimitCase{"OneMore", "setup.exe " + std::string(32752, 'p'), 1252, {"command-too-long"}},
        LimitCase{"ValueOf32768Bytes",
                  "setup.exe " + std::string(32758, 'p'),
                  1252,
                  {"command-too-long"}},
        // Two bytes a character: 40,000 bytes are 20,000 characters.
        LimitCase{"DoubleBytes", "setup.exe " + std::string(40000, '\x83'), 932, {}},
        LimitCase{"LongestPath", std::string(256, 'a'), 1252, {}},
        LimitCase{"PathOf260", std::string(257, 'a'), 1252, {"path-too-long"}},
        LimitCase{"PathInFolders",
                  std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" +
                      std::string(60, 'c') + ".exe",
                  1252,
                  {"path-too-long"}}),
    [](const auto& test) { return std::string(test.param.name); });

// From the root of a drive, ".." stays there: the file above is the one
// beside the launcher, as Windows takes the path, and it is there.
TEST_F(CheckFolderTest, AboveTheRootOfADriveIsTheRoot) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=..\\setup.exe\r\n");
  CheckReport report = Check();
  EXPECT_EQ(report.outcome, CheckReport::kLaunches);
  EXPECT_TRUE(report.file_exists);
  EXPECT_EQ(KindsOf(report), std::vector<std::string>{"path-above-folder"});
}

// A note changes nothing launched: the exit code is that of its outcome, and
// the text report keeps it apart from the warnings, with no fix to do.
TEST_F(CheckFolderTest, ANoteIsNoWarning) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("autorun.inf", Utf16("[autorun]\r\nicon=a.ico\r\n", false));
  CheckReport report = Check();
  EXPECT_EQ(report.ExitCode(), 2);
  EXPECT_EQ(WarningCount(report), 0u);
  std::string text = ReportText("disc", report);
  EXPECT_EQ(text.find("Warnings:"), std::string::npos) << text;
  EXPECT_NE(text.find("Notes:\n  line 1: autorun.inf is saved as UTF-16"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Fix:"), std::string::npos) << text;
  EXPECT_NE(text.find("Verdict: nothing will be launched.\n"), std::string::npos) << text;
  EXPECT_NE(ReportJson("disc", report).find("\"severity\": \"note\""), std::string::npos);
}

// A UTF-16 file whose saving loses a unit that is no character says so,
// and where.
TEST_F(CheckFolderTest, ACharacterUtf16CannotCarryIsSaid) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  std::string bytes = Utf16("[autorun]\r\nlabel=X", false);
  bytes += std::string("\x00\xDC", 2);  // DC00, alone
  bytes += Utf16("\r\nopen=setup.exe\r\n", false).substr(2);
  folder_.Write("autorun.inf", bytes);
  CheckReport report = Check();
  ASSERT_FALSE(report.warnings.empty());
  const CheckWarning& wide = report.warnings.front();
  EXPECT_EQ(InfoOf(wide.kind).name, std::string("utf-16-file"));
  EXPECT_NE(wide.message.find("line 2 holds DC00, which is no character (half of a UTF-16 pair"),
            std::string::npos)
      << wide.message;
  EXPECT_TRUE(wide.fix_line.Writes());
  // Without one, nothing of it is said.
  folder_.Write("autorun.inf", Utf16("[autorun]\r\nopen=setup.exe\r\n", false));
  EXPECT_EQ(Check().warnings.front().message.find("no character"), std::string::npos);
}

// A UTF-16 file whose label the code page cannot spell is saved as UTF-8,
// and said to be, with what Windows' own AutoRun makes of it; one it can
// spell is saved in it.
TEST_F(CheckFolderTest, AWideFileIsSavedInTheCodePageWhereItCanBe) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  // label=Д, U+0414
  folder_.Write("autorun.inf", Utf16("[autorun]\r\nopen=setup.exe\r\nlabel=", false) +
                                   std::string("\x14\x04\r\0\n\0", 6));
  CheckReport western = CheckFolder(folder_.Path(), "launch.exe", 1252);
  EXPECT_NE(western.warnings.front().fix.find("code page 1252 cannot spell \"\xD0\x94\""),
            std::string::npos)
      << western.warnings.front().fix;
  CheckReport cyrillic = CheckFolder(folder_.Path(), "launch.exe", 1251);
  EXPECT_EQ(cyrillic.warnings.front().fix.rfind("save it in the code page, as ANSI", 0), 0u)
      << cyrillic.warnings.front().fix;
  EXPECT_EQ(cyrillic.warnings.front().fix_line.text,
            "[autorun]\r\nopen=setup.exe\r\nlabel=\xC4\r\n");
}

// With no autorun.inf and no launcher, the kit's launcher copied in loses
// no launch: the launcher shows its error there either way.
TEST_F(CheckFolderTest, ALauncherCopiedInWhereNothingLaunchesHolds) {
  SetHostKitLauncher(InSource("tests/data/launch.exe"));
  folder_.Write("setup.exe", "a program\r\n");
  folder_.Write("install.exe", "another program\r\n");
  CheckReport report = Check();
  bool copies = false;
  for (const CheckWarning& warning : report.warnings) {
    EXPECT_EQ(warning.fix.find("would change what the launcher opens"), std::string::npos)
        << warning.fix;
    copies = copies || warning.fix_line.where == FixLine::kCopiesLauncher;
  }
  EXPECT_TRUE(copies) << KindsOf(report).size();
}

// What the author meant is told only where it is not what is launched.
TEST_F(CheckFolderTest, TheFileMeantIsToldOnlyWhereItDiffers) {
  folder_.Write("launch.exe", LauncherBytes());
  // A colon after more than a letter is no drive: no other file is meant.
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup:exe\r\n");
  CheckReport report = Check();
  EXPECT_EQ(KindsOf(report), std::vector<std::string>{"missing-file"});
  EXPECT_FALSE(MeantAnotherFile(report));
  std::string text = ReportText("disc", report);
  EXPECT_EQ(text.find("The file meant"), std::string::npos) << text;
  EXPECT_NE(ReportJson("disc", report).find("\"meant_file\": null"), std::string::npos);
}

// The copies of the launcher under other names are named in the order of
// their names, the same on every run and every machine.
TEST_F(CheckFolderTest, TheCopiesOfTheLauncherAreNamedInOrder) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  folder_.Write("setup.exe", "MZ");
  const std::vector<std::string> names = {"k.exe", "c.exe", "x.exe", "a.exe", "q.exe", "f.exe",
                                          "m.exe", "b.exe", "z.exe", "h.exe", "d.exe", "s.exe"};
  for (const std::string& name : names) folder_.Write(name, LauncherBytes());
  CheckReport report = Check();
  ASSERT_EQ(KindsOf(report), std::vector<std::string>{"no-launcher"});
  const std::string& message = report.warnings[0].message;
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  size_t at = 0;
  for (const std::string& name : sorted) {
    size_t found = message.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " in order in: " << message;
    at = found + name.size();
  }
}

// Every copy, however many programs stand before it, named as the listing
// spells it, whatever code page the file's names are read in.
TEST_F(CheckFolderTest, EveryCopyOfTheLauncherIsFoundAndNamedAsItIs) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  folder_.Write("setup.exe", "MZ");
  for (int i = 0; i < 70; ++i) folder_.Write("a" + std::to_string(100 + i) + ".exe", "MZ");
  folder_.Write("\u00DCberblick.exe", LauncherBytes());
  for (unsigned codepage : {1252u, 1251u, 932u}) {
    CheckReport report = CheckFolder(folder_.Path(), "launch.exe", codepage);
    ASSERT_EQ(KindsOf(report), std::vector<std::string>{"no-launcher"}) << codepage;
    EXPECT_NE(report.warnings[0].message.find("there as \u00DCberblick.exe"), std::string::npos)
        << report.warnings[0].message;
    EXPECT_NE(report.warnings[0].fix.find("--launcher=\u00DCberblick.exe"), std::string::npos)
        << report.warnings[0].fix;
  }
}

// A fix line stands alone on its line of the report, with nothing after it.
TEST_F(CheckFolderTest, AQuotedNameIsShownWithItsEndPlain) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("autorun.inf", "[autorun]\r\nopen=\"My Disc.exe\"\r\n");
  std::string text = ReportText("disc", Check());
  EXPECT_NE(text.find("the launcher will open \u00AB\"My\u00BB, which is not in the folder."),
            std::string::npos)
      << text;
}

TEST_F(CheckFolderTest, TheBytesOfANameAreToldAsWholeCharacters) {
  folder_.Write("launch.exe", LauncherBytes());
  // \x83\x5C is one character of code page 932, its second byte a backslash.
  folder_.Write("autorun.inf", "[autorun]\r\nopen=\x83\x5C\x83\x74.exe\r\n");
  CheckReport report = CheckFolder(folder_.Path(), "launch.exe", 932);
  ASSERT_FALSE(report.warnings.empty());
  CheckWarning warning = report.warnings.front();
  EXPECT_EQ(InfoOf(warning.kind).name, std::string("bytes-outside-ascii"));
  // The bytes are for a developer: in the details, not in the author's words.
  EXPECT_EQ(warning.message.find("0x"), std::string::npos) << warning.message;
  EXPECT_EQ(warning.details, "the bytes outside ASCII: 0x83 0x5C 0x83 0x74, read in code page 932");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=" + std::string(17, '\xE9') + ".exe\r\n");
  report = CheckFolder(folder_.Path(), "launch.exe", 1252);
  ASSERT_FALSE(report.warnings.empty());
  EXPECT_NE(report.warnings.front().details.find("0xE9 0xE9 and 1 more"), std::string::npos)
      << report.warnings.front().details;
  EXPECT_NE(ReportText(folder_.Path(), report)
                .find("\nDetails: names read in code page 1252; line "
                      "2: the bytes outside ASCII: 0xE9"),
            std::string::npos);
}

TEST_F(CheckFolderTest, TheWorkingFolderIsTheFolderMadeWhole) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  CheckReport report = Check();
  std::string text = ReportText(folder_.Path(), report);
  EXPECT_NE(text.find("  working folder: " + report.folder.path + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("working folder: .\n"), std::string::npos) << text;
  EXPECT_EQ(report.folder.path.find("/./"), std::string::npos) << report.folder.path;
}

TEST_F(CheckFolderTest, AFixLineStandsAlone) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=\"setup.exe\" /lang en\r\n");
  std::string text = ReportText("disc", Check());
  EXPECT_NE(text.find("write line 2 as:\n      open=setup.exe /lang en\n"), std::string::npos)
      << text;
}

}  // namespace

namespace {

// A check watched from another thread: it tells how far it has read, and
// stops reading when told to, having written nothing.
TEST_F(CheckFolderTest, AWatchedCheckTellsHowFarItReadAndStopsWhenCancelled) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  std::string settings = "[autorun]\r\nopen=setup.exe\r\n" + std::string(3u << 20, ' ') + "\r\n";
  folder_.Write("autorun.inf", settings);
  CheckProgress progress;
  WatchChecks(&progress);
  CheckReport report = Check();
  EXPECT_EQ(report.outcome, CheckReport::kLaunches);
  EXPECT_EQ(progress.total, settings.size());
  EXPECT_EQ(progress.read, settings.size());
  progress.cancelled = true;
  progress.read = 0;
  Check();
  EXPECT_LT(progress.read, settings.size() / 2);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"autorun.inf", "launch.exe", "setup.exe"}));
  WatchChecks(nullptr);
  EXPECT_EQ(Check().outcome, CheckReport::kLaunches);
}

}  // namespace

namespace {

// More fixes than --fix makes in one run: after the last it makes, the
// report is of the folder as it is then, with the rest still to write.
TEST_F(CheckFolderTest, AfterTheMostFixesTheReportIsOfTheFolderAsItIs) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  std::string settings = "[autorun]\r\nopen=setup.exe\r\n";
  for (int i = 0; i < 70; ++i) settings += "open=setup.exe\r\n";
  folder_.Write("autorun.inf", settings);
  FolderFixed fixed = FixFolder(folder_.Path(), "launch.exe", 1252, true);
  EXPECT_EQ(fixed.failure, "");
  CheckReport now = Check();
  EXPECT_EQ(KindsOf(fixed.report), KindsOf(now));
  EXPECT_EQ(KindsOf(now), std::vector<std::string>(6, "hidden-open"));
}

// A path from the drive's root through the launcher's own folder means the
// file under it, where that is there; else the path as written.
TEST_F(CheckFolderTest, ThePathThroughTheOwnFolderIsMeantOnlyWhereItLeadsToAFile) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  std::string own = folder_.Path().substr(folder_.Path().find_last_of('/') + 1);
  folder_.Write("autorun.inf", "[autorun]\r\nopen=E:\\" + own + "\\setup.exe\r\n");
  EXPECT_EQ(Check().meant_file, "setup.exe");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=E:\\" + own + "\\missing.exe\r\n");
  EXPECT_EQ(Check().meant_file, own + "\\missing.exe");
}

// A link to a folder is a folder to check.
TEST_F(CheckFolderTest, ALinkToAFolderIsChecked) {
  folder_.Write("disc/launch.exe", LauncherBytes());
  folder_.Write("disc/setup.exe", "a program\r\n");
  folder_.Write("disc/autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  std::string link = folder_.Path() + "/link";
  ASSERT_EQ(symlink((folder_.Path() + "/disc").c_str(), link.c_str()), 0);
  FolderRun run = RunOnFolder(link, "launch.exe", 1252, true, false);
  EXPECT_FALSE(run.stopped.failed()) << run.stopped.why;
  EXPECT_EQ(run.report.ExitCode(), 0);
  std::string file = folder_.Path() + "/disc/setup.exe";
  EXPECT_EQ(RunOnFolder(file, "launch.exe", 1252, true, false).stopped.code, 4);
}

}  // namespace
