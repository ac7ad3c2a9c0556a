// The fix each trap gets: one warning a cause, and the line to write where a
// line holds, checked as a whole folder; and the names no fix renames.
#include "fix_lines.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "check_test_folder.h"
#include "fix_folder.h"

namespace {

// The advice for one settings file: the warnings' kinds, whether each is a
// note, and the line each fix asks to write.
struct AdviceCase {
  const char* name;
  std::string settings;
  std::vector<std::string> files;  // beside it, in the folder
  std::vector<std::string> kinds;
  std::string fix_line;       // of the first warning; empty: none
  bool note = false;          // the first warning is a note
  std::string says = "";      // words the first warning's message holds
  std::string fix_says = "";  // words its fix holds
  // Of another warning than the first: its kind, and its fix line.
  std::string other_kind = "", other_fix_line = "";
};

void PrintTo(const AdviceCase& c, std::ostream* out) { *out << c.name; }

class CheckAdviceTest : public CheckFolderTest, public ::testing::WithParamInterface<AdviceCase> {};

TEST_P(CheckAdviceTest, OneWarningACauseAndALineToWrite) {
  const AdviceCase& c = GetParam();
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("autorun.inf", c.settings);
  for (const std::string& file : c.files) folder_.Write(file, "a file\r\n");
  std::vector<std::string> before = folder_.Names();
  CheckReport report = Check();
  EXPECT_EQ(KindsOf(report), c.kinds);
  ASSERT_FALSE(report.warnings.empty());
  const CheckWarning& first = report.warnings.front();
  EXPECT_EQ(first.fix_line.text, c.fix_line);
  EXPECT_EQ(first.note, c.note);
  EXPECT_FALSE(first.fix.empty());
  EXPECT_NE(first.message.find(c.says), std::string::npos) << first.message;
  EXPECT_NE(first.fix.find(c.fix_says), std::string::npos) << first.fix;
  for (const CheckWarning& other : report.warnings) {
    if (!c.other_kind.empty() && InfoOf(other.kind).name == c.other_kind) {
      EXPECT_EQ(other.fix_line.text, c.other_fix_line) << c.other_kind;
    }
  }
  // A fix is tried in memory: the check leaves the folder as it was.
  EXPECT_EQ(folder_.Names(), before);
}

// An OPEN commented out with ";" and no "=" is the author's own comment:
// nothing said of it, and no line written in its place.
TEST_F(CheckFolderTest, AnOpenCommentedOutIsLeftAlone) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "MZ");
  folder_.Write("a.exe", "MZ");
  folder_.Write("autorun.inf", "[autorun]\r\n;open setup.exe\r\nopen=a.exe\r\n");
  CheckReport report = Check();
  EXPECT_EQ(KindsOf(report), std::vector<std::string>{});
  EXPECT_EQ(report.file, "a.exe");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAdviceTest,
    ::testing::Values(
        // A drive letter: what follows it is the file meant, whatever
        // separates them; a drive alone names no file; a colon after more
        // than a letter is no drive.
        AdviceCase{"DriveAlone",
                   "[autorun]\r\nopen=C:\r\n",
                   {},
                   {"drive-in-path"},
                   "",
                   false,
                   "names a drive and no file on it"},
        AdviceCase{"DriveThenASlash",
                   "[autorun]\r\nopen=C:/setup.exe\r\n",
                   {"setup.exe"},
                   {"drive-in-path"},
                   "open=setup.exe"},
        AdviceCase{"ADeviceWithAColon", "[autorun]\r\nopen=con:\r\n", {}, {"device-name"}, ""},
        AdviceCase{"AColonAfterAName", "[autorun]\r\nopen=setup:exe\r\n", {}, {"missing-file"}, ""},
        // Where the launcher opens itself (and so nothing), a fix that makes
        // it open what the file meant holds.
        AdviceCase{"AFixWhereTheLauncherOpensItself",
                   "\xEF\xBB\xBF[autorun]\r\nopen=setup.exe\r\n[autorun]\r\nopen=launch.exe\r\n",
                   {"setup.exe"},
                   {"byte-order-mark", "opens-launcher"},
                   "[autorun]"},
        // A fix may open a folder: the shell opens it.
        AdviceCase{"AFixThatOpensAFolder",
                   "[autorun]\r\nopen= docs\r\n",
                   {"docs/readme.txt"},
                   {"value-starts-with-space"},
                   "open=docs"},
        // A trap of another kind, on the line before the fix too, is no reason
        // to refuse it.
        AdviceCase{"AnotherTrapStaysOnTheLine",
                   "[autorun]\r\nopen=\"my setup.exe\" ; x\r\n",
                   {"my setup.exe"},
                   {"comment-in-value", "quoted-name"},
                   "open=my_setup.exe",
                   false,
                   "",
                   "",
                   "quoted-name",
                   "open=my_setup.exe ; x"},
        // A note is no trap: a fix that brings one (a comment passed by, now
        // under the header) is offered all the same.
        AdviceCase{"AFixThatBringsANote",
                   "open=setup.exe\r\n# the installer\r\n",
                   {"setup.exe"},
                   {"open-above-header"},
                   "[autorun]"},
        // What a comment is, and a tab: a ";" after a tab is one; a tab
        // among the parameters divides nothing that matters.
        AdviceCase{"ACommentAfterATab",
                   "[autorun]\r\nopen=setup.exe\t; x\r\n",
                   {"setup.exe"},
                   {"comment-in-value", "tab-in-command"},
                   "open=setup.exe"},
        AdviceCase{
            "ASemicolonWithNothingBefore", "[autorun]\r\nopen=; x\r\n", {}, {"missing-file"}, ""},
        // Programs of Windows, named as Windows' own AutoRun finds them.
        // The document is the first word that is none of the program's
        // options, wherever the folder holds others.
        AdviceCase{"NotepadWithAnOption",
                   "[autorun]\r\nopen=notepad.exe -x readme.txt\r\n",
                   {"readme.txt"},
                   {"windows-program"},
                   "open=readme.txt"},
        AdviceCase{"NotepadWithTwoDocuments",
                   "[autorun]\r\nopen=notepad.exe a.txt b.txt\r\n",
                   {"a.txt", "b.txt"},
                   {"windows-program"},
                   "open=a.txt"},
        AdviceCase{"NotepadWithADocument",
                   "[autorun]\r\nopen=notepad.exe README.txt\r\n",
                   {"README.txt"},
                   {"windows-program"},
                   "open=README.txt",
                   false},
        AdviceCase{"WscriptNoExtension",
                   "[autorun]\r\nopen=WSCRIPT start.vbs\r\n",
                   {"start.vbs"},
                   {"windows-program"},
                   "open=start.vbs",
                   false},
        AdviceCase{"CmdWithAnOption",
                   "[autorun]\r\nopen=cmd.exe /c setup.bat\r\n",
                   {"setup.bat"},
                   {"windows-program"},
                   "open=setup.bat",
                   false},
        AdviceCase{"StartAlone", "[autorun]\r\nopen=start\r\n", {}, {"windows-program"}, "", false},
        AdviceCase{
            "CommandCom", "[autorun]\r\nopen=command.com\r\n", {}, {"windows-program"}, "", false},
        AdviceCase{"ADocumentNotThere",
                   "[autorun]\r\nopen=iexplore.exe index.htm\r\n",
                   {},
                   {"windows-program"},
                   "",
                   false},
        AdviceCase{"AtItsWindowsPath",
                   "[autorun]\r\nopen=C:\\Windows\\notepad.exe a.txt\r\n",
                   {"a.txt"},
                   {"windows-program"},
                   "open=a.txt",
                   false},
        AdviceCase{"AtItsWindowsPathWithSlashes",
                   "[autorun]\r\nopen=C:/Windows/notepad.exe a.txt\r\n",
                   {"a.txt"},
                   {"windows-program"},
                   "open=a.txt",
                   false},
        // A program of that name on the disc is the disc's own.
        AdviceCase{"OnTheDisc",
                   "[autorun]\r\nopen=explorer.exe\r\nopen=x\r\n",
                   {"explorer.exe"},
                   {"hidden-open"},
                   "",
                   false},
        // Quotation marks, a drive, a space: the cause, and no missing file.
        // A line that names what is not there would launch nothing either.
        // Fixes held to the launch and to the traps: a line that would
        // change what is opened, or bring another trap to light, is told in
        // words, with why.
        AdviceCase{"SpacedKeyAboveTheEntryWouldChangeTheLaunch",
                   "[autorun]\r\nOPEN = other.exe\r\nopen=setup.exe\r\n",
                   {"setup.exe", "other.exe"},
                   {"spaced-key"},
                   "",
                   false,
                   "",
                   "would change what the launcher opens"},
        AdviceCase{"SpacedKeyAfterTheEntryIsHiddenAnyway",
                   "[autorun]\r\nopen=setup.exe\r\nOPEN = setup.exe\r\n",
                   {"setup.exe"},
                   {"spaced-key"},
                   "",
                   false,
                   "hidden by line 2",
                   "keep one OPEN line"},
        AdviceCase{"HeaderThatWouldBringATrapToLight",
                   "[ autorun ]\r\nOPEN = setup.exe\r\n[autorun]\r\nopen=setup.exe\r\n",
                   {"setup.exe"},
                   {"look-alike-header"},
                   "",
                   false,
                   "",
                   "would bring another trap to light"},
        AdviceCase{"OpenAboveTheHeaderMovedUnderIt",
                   "open=setup.exe\r\n[autorun]\r\nicon=setup.exe\r\n",
                   {"setup.exe"},
                   {"open-above-header"},
                   "open=setup.exe",
                   false,
                   "",
                   "remove line 1, and add this line after line 2"},
        AdviceCase{"NoHeaderAtAll",
                   "open=setup.exe\r\n",
                   {"setup.exe"},
                   {"open-above-header"},
                   "[autorun]",
                   false},
        AdviceCase{"CommentAfterTheCommand",
                   "[autorun]\r\nopen=setup.exe /q ; the installer\r\n",
                   {"setup.exe"},
                   {"comment-in-value"},
                   "open=setup.exe /q",
                   false,
                   "\"; the installer\""},
        AdviceCase{"EmptyOpenWithOneProgram",
                   "[autorun]\r\nopen=\r\n",
                   {"setup.exe", "readme.txt"},
                   {"empty-open"},
                   "open=setup.exe",
                   false},
        AdviceCase{"EmptyOpenWithTwoPrograms",
                   "[autorun]\r\nopen=\r\n",
                   {"setup.exe", "other.exe"},
                   {"empty-open"},
                   "",
                   false,
                   "",
                   "write the line as open="},
        // Renamed into ASCII: each letter of Latin without its mark, "_"
        // kept, a character of four bytes (an emoji) left out whole; no fix
        // line where the parameters are outside ASCII too.
        AdviceCase{"AnEmojiLeftOutOfTheAsciiName",
                   "[autorun]\r\nopen=Caf\xC3\xA9\xF0\x9F\x98\x80.exe\r\n",
                   {"Caf\xC3\xA9\xF0\x9F\x98\x80.exe"},
                   {"bytes-outside-ascii"},
                   "open=Cafe.exe"},
        AdviceCase{"AnUnderscoreKeptInTheAsciiName",
                   "[autorun]\r\nopen=\xC3\x9C"
                   "ber_blick.exe\r\n",
                   {"\xC3\x9C"
                    "ber_blick.exe"},
                   {"bytes-outside-ascii"},
                   "open=Uber_blick.exe"},
        AdviceCase{"ParametersOutsideAscii",
                   "[autorun]\r\nopen=\xC3\x9C"
                   "ber.exe \xC3\xA9\r\n",
                   {"\xC3\x9C"
                    "ber.exe"},
                   {"bytes-outside-ascii"},
                   ""},
        // Only the first OPEN above the header is the one meant.
        AdviceCase{"TwoOpensAboveTheHeader",
                   "open=a.exe\r\nopen=b.exe\r\n[autorun]\r\nlabel=x\r\n",
                   {"a.exe", "b.exe"},
                   {"open-above-header", "open-above-header"},
                   "open=a.exe"},
        AdviceCase{"EmptyOpenWithAnInstallerPackage",
                   "[autorun]\r\nopen=\r\n",
                   {"setup.msi", "readme.txt"},
                   {"empty-open"},
                   "open=setup.msi"},
        // The one program has a space: OPEN cannot name it as it stands.
        AdviceCase{"EmptyOpenWithAProgramOfASpacedName",
                   "[autorun]\r\nopen=\r\n",
                   {"my setup.exe"},
                   {"empty-open"},
                   ""},
        AdviceCase{"EmptyOpenHidingOne",
                   "[autorun]\r\nopen=\r\nopen=setup.exe\r\n",
                   {"setup.exe", "other.exe"},
                   {"empty-open", "hidden-open"},
                   "open=setup.exe",
                   false},
        AdviceCase{"SectionForAnotherMachine",
                   "[autorun.amd64]\r\nopen=setup64.exe\r\n[autorun]\r\nopen=setup.exe\r\n",
                   {"setup.exe", "setup64.exe"},
                   {"other-machine-section"},
                   "",
                   true,
                   "[autorun] alone"},
        AdviceCase{"QuotedAndNotThereEither",
                   "[autorun]\r\nopen=\"setup.exe\"\r\n",
                   {},
                   {"quoted-name"},
                   "",
                   false},
        AdviceCase{"QuotedWithParameters",
                   "[autorun]\r\nopen=\"setup.exe\" /q\r\n",
                   {"setup.exe"},
                   {"quoted-name"},
                   "open=setup.exe /q",
                   false},
        AdviceCase{"QuotedSpacedNotThere",
                   "[autorun]\r\nopen=\"my setup.exe\"\r\n",
                   {},
                   {"quoted-name"},
                   "",
                   false},
        AdviceCase{"SpacedNameWithParameters",
                   "[autorun]\r\nopen=my setup.exe /q\r\n",
                   {"my setup.exe"},
                   {"name-with-space"},
                   "open=my_setup.exe /q",
                   false},
        AdviceCase{"DriveAndBackslash",
                   "[autorun]\r\nopen=E:\\bin\\go.exe -x\r\n",
                   {"bin/go.exe"},
                   {"drive-in-path"},
                   "open=bin\\go.exe -x",
                   false},
        AdviceCase{
            "PlainMissing", "[autorun]\r\nopen=setup.exe\r\n", {}, {"missing-file"}, "", false},
        // Sixteen of the bytes outside ASCII are shown, and the rest counted.
        AdviceCase{"ManyBytesOutsideAscii",
                   "[autorun]\r\nopen=" + std::string(17, '\xE9') + ".exe\r\n",
                   {},
                   {"bytes-outside-ascii", "missing-file"},
                   "",
                   false,
                   "the command holds letters outside ASCII"},
        // A byte-order mark hides only a header: before another line it is
        // part of that line.
        AdviceCase{"MarkBeforeALineThatIsNoHeader",
                   "\xEF\xBB\xBFlabel=x\r\n[autorun]\r\nopen=setup.exe\r\n",
                   {},
                   {"missing-file"},
                   "",
                   false},
        // A comment in [autorun] is no line without "=", to Windows' own
        // AutoRun either.
        AdviceCase{"ACommentInAutorun",
                   "[autorun]\r\n; the installer\r\nopen=setup.exe\r\n",
                   {},
                   {"missing-file"},
                   "",
                   false},
        AdviceCase{"SpacedKeyQuotedValue",
                   "[autorun]\r\nopen = \"setup.exe\"\r\n",
                   {"setup.exe"},
                   {"spaced-key"},
                   "open=setup.exe",
                   false},
        AdviceCase{"ValueAfterASpace",
                   "[autorun]\r\nopen= setup.exe\r\n",
                   {"setup.exe"},
                   {"value-starts-with-space"},
                   "open=setup.exe",
                   false},
        AdviceCase{"TabBeforeParameters",
                   "[autorun]\r\nopen=setup.exe\t/q\r\n",
                   {"setup.exe"},
                   {"tab-in-command"},
                   "open=setup.exe /q",
                   false},
        // Lines without "=".
        AdviceCase{"NoEqualsShellExecute",
                   "[autorun]\r\nShellexecute BadUSB.exe\r\n",
                   {"BadUSB.exe"},
                   {"no-equals"},
                   "open=BadUSB.exe",
                   false},
        AdviceCase{"NoEqualsIcon",
                   "[autorun]\r\nICON\tdisc.ico\r\nopen=a.exe\r\n",
                   {"a.exe"},
                   {"no-equals"},
                   "icon=disc.ico",
                   false},
        // Lines that change nothing the launcher does: one note for them all.
        AdviceCase{"NoEqualsUnknown",
                   "[autorun]\r\nrun setup\r\n# a comment\r\nopen=a.exe\r\n// more\r\n",
                   {"a.exe"},
                   {"passed-by"},
                   "",
                   true,
                   "3 lines, from this one on, are passed by"},
        AdviceCase{"NoEqualsOutsideAutorun",
                   "[other]\r\nrun setup\r\n[autorun]\r\nopen\r\n",
                   {},
                   {"passed-by"},
                   "",
                   true,
                   "1 line"},
        // A line of AutoRun's keys without "=", under the entry: it goes.
        AdviceCase{"NoEqualsUnderTheEntry",
                   "[autorun]\r\nopen=a.exe\r\nopen b.exe\r\n",
                   {"a.exe", "b.exe"},
                   {"no-equals"},
                   "",
                   false,
                   "",
                   "remove line 3"},
        // The first shellexecute= is the one Windows' own AutoRun takes.
        AdviceCase{"TwoShellExecutes",
                   "[autorun]\r\nshellexecute=a.exe\r\nshellexecute=b.exe\r\n",
                   {"a.exe", "b.exe"},
                   {"shellexecute-without-open"},
                   "open=a.exe",
                   false},
        AdviceCase{"ShellExecuteSpacedAndQuoted",
                   "[autorun]\r\nshellexecute = \"a b.exe\" /x\r\n",
                   {"a b.exe"},
                   {"shellexecute-without-open"},
                   "open=a_b.exe /x",
                   false},
        // Wide files: a warning when their text would launch, else a note.
        // Saved anew as the launcher reads it, and what it then says told at once.
        AdviceCase{"Utf16WouldLaunch",
                   Utf16("[autorun]\r\nopen=setup.exe\r\n", false),
                   {"setup.exe"},
                   {"utf-16-file"},
                   "[autorun]\r\nopen=setup.exe\r\n",
                   false,
                   "",
                   "save it in the code page"},
        AdviceCase{"Utf16ShellExecuteWouldLaunch",
                   Utf16("[AutoRun]\r\n ShellExecute = readme.txt \r\n", true),
                   {},
                   {"utf-16-file", "shellexecute-without-open"},
                   "[AutoRun]\r\n ShellExecute = readme.txt \r\n",
                   false},
        AdviceCase{"Utf16NameTheCodePageCannotSpell",
                   Utf16("[autorun]\r\nopen=", true) + std::string("\x65\xE5", 2) +
                       Utf16(".exe\r\n", true).substr(2),
                   {"\xe6\x97\xa5.exe"},
                   {"utf-16-file", "bytes-outside-ascii"},
                   "[autorun]\r\nopen=\xe6\x97\xa5.exe\r\n",
                   false,
                   "",
                   "save it as UTF-8"},
        AdviceCase{"Utf16LabelOnly",
                   Utf16("[autorun]\r\nlabel=Disc\r\nopen=\r\n", false),
                   {},
                   {"utf-16-file"},
                   "",
                   true},
        AdviceCase{"Utf16OpenInAnotherSection",
                   Utf16("[other]\r\nopen=x.exe\r\n", true),
                   {},
                   {"utf-16-file"},
                   "",
                   true},
        // A name's trailing spaces are the file's own name as Windows reads
        // it: two spaces after a file (a folder, the launcher) make no name
        // with a space, and nothing is renamed.
        AdviceCase{"TwoSpacesAfterTheFile",
                   "[autorun]\r\nopen=setup.exe  /x\r\n",
                   {"setup.exe"},
                   {"spaces-before-parameters"},
                   "",
                   true,
                   "\" /x\""},
        AdviceCase{"TwoSpacesAfterAFolder",
                   "[autorun]\r\nopen=data  /x\r\n",
                   {"data/readme.txt"},
                   {"spaces-before-parameters"},
                   "",
                   true},
        AdviceCase{"TwoSpacesAfterTheLauncher",
                   "[autorun]\r\nopen=launch.exe  /x\r\n",
                   {},
                   {"spaces-before-parameters", "opens-launcher"},
                   "",
                   true},
        // A name with a space in a folder under the launcher's: renamed there.
        AdviceCase{"ANameWithASpaceInASubfolder",
                   "[autorun]\r\nopen=sub\\my setup.exe /q\r\n",
                   {"sub/my setup.exe"},
                   {"name-with-space"},
                   "open=sub\\my_setup.exe /q",
                   false,
                   "",
                   "rename \"sub\\my setup.exe\" as sub\\my_setup.exe"},
        // A program of Windows reached by climbing out of the folder: the
        // climb is warned of too, since from a folder deeper on a disc it
        // reaches that machine's own programs.
        AdviceCase{"AWindowsProgramAboveTheFolder",
                   "[autorun]\r\nopen=..\\..\\windows\\system32\\cmd.exe /c start.htm\r\n",
                   {},
                   {"windows-program", "path-above-folder"},
                   "",
                   false,
                   "is a program of Windows",
                   "",
                   "path-above-folder",
                   ""},
        // A program of the author's own of a Windows program's name, found
        // under the name meant: its name's bytes are the trap, not Windows.
        AdviceCase{"TheAuthorsOwnProgramOfAWindowsName",
                   "[autorun]\r\nopen=T\xC3\xB6\xC3\xB6ls\\notepad.exe readme.txt\r\n",
                   {"T\xC3\xB6\xC3\xB6ls/notepad.exe", "readme.txt"},
                   {"bytes-outside-ascii"},
                   "",
                   false,
                   "not this machine's code page"},
        // A space in a folder on the way: no fix renames a folder, and none
        // offers a line that names nothing there.
        AdviceCase{"ASpaceInAFolder",
                   "[autorun]\r\nopen=my data\\setup.exe\r\n",
                   {"my data/setup.exe"},
                   {"name-with-space"},
                   "",
                   false,
                   "\"my data\\setup.exe\" has a space",
                   "rename the folder \"my data\" without spaces"},
        // A header's name is read as an author reads it: without its
        // blanks, tabs, "-" and "_", whatever their letter case.
        AdviceCase{
            "AHeaderWithATab", "[auto\trun]\r\nicon=disc.ico\r\n", {}, {"look-alike-header"}, ""},
        AdviceCase{"AHeaderWithAnUnderscore",
                   "[Auto_Run]\r\nicon=disc.ico\r\n",
                   {},
                   {"look-alike-header"},
                   ""},
        // Two letters changed are two slips, not one: another section.
        AdviceCase{"NoSlipButTwoChanges",
                   "[autouxx]\r\nopen=setup.exe\r\n",
                   {"setup.exe"},
                   {"open-in-other-section"},
                   ""},
        // A header with more after its "]" is told by what follows it.
        AdviceCase{"AHeaderWithMoreAfterIt",
                   "[autorun] ; main\r\nopen=setup.exe\r\n",
                   {"setup.exe"},
                   {"look-alike-header", "open-in-look-alike-section"},
                   "[autorun]",
                   false,
                   "(nothing may follow the \"]\")"},
        // An OPEN under a section after the look-alike's is in that section.
        AdviceCase{"AnOpenAfterTheLookAlikesSection",
                   "[autorun ]\r\nicon=disc.ico\r\n[other]\r\nopen=setup.exe\r\n",
                   {"setup.exe"},
                   {"look-alike-header", "open-in-other-section"},
                   ""},
        // Lines passed by: comments of other readers, lines without "=",
        // counted and told as they are.
        AdviceCase{"ACommentOfSlashes",
                   "[autorun]\r\nopen=setup.exe\r\n// the installer\r\n",
                   {"setup.exe"},
                   {"passed-by"},
                   "",
                   true,
                   "1 line, from this one, is passed by: comments of other programs (\"#\", "
                   "\"//\"), which"},
        AdviceCase{"CommentsAndLinesWithoutEquals",
                   "[autorun]\r\nopen=setup.exe\r\n# the installer\r\nthe disc of 2026\r\n",
                   {"setup.exe"},
                   {"passed-by"},
                   "",
                   true,
                   "2 lines, from this one on, are passed by: comments of other programs (\"#\", "
                   "\"//\") and lines without \"=\""},
        // A key without "=" whose value has tabs: written with spaces.
        AdviceCase{"NoEqualsWithTabs",
                   "[autorun]\r\nopen\tsetup.exe\t/q\r\n",
                   {"setup.exe"},
                   {"no-equals"},
                   "open=setup.exe /q"},
        AdviceCase{"ALabelWithoutEqualsWithTabs",
                   "[autorun]\r\nopen=setup.exe\r\nlabel\tMy\tDisc\r\n",
                   {"setup.exe"},
                   {"no-equals"},
                   "label=My Disc"},
        // A NUL cuts the text the shell gets: what it gets is named whole.
        AdviceCase{"ANulAfterTheParameters",
                   std::string("[autorun]\r\nopen=setup.exe /q\0junk\r\n", 36),
                   {"setup.exe"},
                   {"nul-in-command"},
                   "",
                   false,
                   "it is asked to open \"setup.exe\" with \"/q\", and nothing after the NUL"},
        // A program of Windows whose document is not in the folder: no
        // line names it.
        AdviceCase{"AWindowsProgramWithoutItsDocument",
                   "[autorun]\r\nopen=notepad.exe readme.txt\r\n",
                   {},
                   {"windows-program"},
                   "",
                   false,
                   "",
                   "put the program to start on the disc and name it in OPEN"},
        AdviceCase{"AnHtaApplication",
                   "[autorun]\r\nopen=mshta.exe menu.hta\r\n",
                   {"menu.hta"},
                   {"windows-program"},
                   "open=menu.hta"},
        // A folder of the name, written in UTF-8: that is the one meant.
        AdviceCase{"AFolderNamedInUtf8",
                   "[autorun]\r\nopen=T\xC3\xB6\xC3\xB6ls\r\n",
                   {"T\xC3\xB6\xC3\xB6ls/readme.txt"},
                   {"bytes-outside-ascii"},
                   "",
                   false,
                   "autorun.inf holds UTF-8"},
        // The ASCII name a fix gives: Latin letters without their marks,
        // "-" kept, "start" for a name of no Latin letters, and a number
        // where the name is taken.
        AdviceCase{"AnAsciiNameOfNoLatinLetters",
                   "[autorun]\r\nopen=\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA.exe\r\n",
                   {"\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA.exe"},
                   {"bytes-outside-ascii"},
                   "open=start.exe"},
        AdviceCase{"AnAsciiNameThatIsTaken",
                   "[autorun]\r\nopen=my-caf\xC3\xA9.exe\r\n",
                   {"my-caf\xC3\xA9.exe", "my-cafe.exe"},
                   {"bytes-outside-ascii"},
                   "open=my-cafe2.exe"},
        // Quotation marks of every kind, as UTF-8 writes them or as the
        // code page's bytes: what is within them is meant.
        AdviceCase{"SingleTypographicMarksInTheCodePage",
                   "[autorun]\r\nopen=\x91setup.exe\x92\r\n",
                   {"setup.exe"},
                   {"quoted-name"},
                   "open=setup.exe"},
        AdviceCase{"GuillemetsInUtf8",
                   "[autorun]\r\nopen=\xC2\xABsetup.exe\xC2\xBB /q\r\n",
                   {"setup.exe"},
                   {"quoted-name"},
                   "open=setup.exe /q"},
        // A program of Windows and the document it opens: the rules of each.
        AdviceCase{"StartWithATitle",
                   "[autorun]\r\nopen=start \"Photos\" album.htm\r\n",
                   {"album.htm"},
                   {"windows-program"},
                   "open=album.htm"},
        AdviceCase{"ExplorerOfASubfolder",
                   "[autorun]\r\nopen=explorer.exe photos\r\n",
                   {"photos/one.jpg"},
                   {"windows-program"},
                   "open=photos"},
        AdviceCase{"AnHtaWithItsParameters",
                   "[autorun]\r\nopen=mshta.exe menu.hta /full\r\n",
                   {"menu.hta"},
                   {"windows-program"},
                   "open=menu.hta /full"},
        AdviceCase{"ABatchFileThroughCmd",
                   "[autorun]\r\nopen=cmd /c install.bat /quiet\r\n",
                   {"install.bat"},
                   {"windows-program"},
                   "open=install.bat /quiet"},
        AdviceCase{"ADocumentWhoseProgramTakesNoParameters",
                   "[autorun]\r\nopen=notepad.exe readme.txt extra\r\n",
                   {"readme.txt"},
                   {"windows-program"},
                   "open=readme.txt"},
        AdviceCase{"ADocumentInQuotationMarks",
                   "[autorun]\r\nopen=notepad \"read me.txt\"\r\n",
                   {"read me.txt"},
                   {"windows-program"},
                   "open=read_me.txt",
                   false,
                   "",
                   "rename \"read me.txt\" as read_me.txt"},
        AdviceCase{"Rundll32OfAnEntryThatOpensNoDocument",
                   "[autorun]\r\nopen=rundll32 shell32.dll,Control_RunDLL desk.cpl\r\n",
                   {"desk.cpl"},
                   {"windows-program"},
                   ""},
        // Where no OPEN is, the drive menu's default verb or a key that
        // plainly means OPEN says what to start; a key naming nothing there
        // is no such key.
        AdviceCase{"TheVerbShellNames",
                   "[autorun]\r\nshell=play\r\nshell\\install\\command=setup.exe\r\n"
                   "shell\\play\\command=index.html\r\n",
                   {"setup.exe", "index.html"},
                   {"shell-verb-without-open"},
                   "open=index.html"},
        AdviceCase{
            "TheOpenVerbBeforeAnother",
            "[autorun]\r\nshell\\install\\command=setup.exe\r\nshell\\open\\command=play.exe\r\n",
            {"setup.exe", "play.exe"},
            {"shell-verb-without-open"},
            "open=play.exe"},
        AdviceCase{"AnEmptyOpenBesideAVerb",
                   "[autorun]\r\nopen=\r\nshell\\open\\command=play.exe /fast\r\n",
                   {"play.exe"},
                   {"empty-open"},
                   "open=play.exe /fast"},
        AdviceCase{"RunNamingAFileThere",
                   "[autorun]\r\nrun=setup.exe /s\r\n",
                   {"setup.exe"},
                   {"other-key-for-open"},
                   "open=setup.exe /s"},
        // A section on one line with a comment after its "]": the header alone.
        AdviceCase{"AHeaderWithAComment",
                   "[autorun] ; the disc\r\nopen=setup.exe\r\n",
                   {"setup.exe"},
                   {"look-alike-header", "open-in-look-alike-section"},
                   "[autorun]",
                   false,
                   "(nothing may follow the \"]\")"},
        // OPEN lines that compete, none under [autorun]: no fix makes either
        // the entry, and the report names both.
        AdviceCase{"OpensThatCompete",
                   "open=old.exe\r\n[autorun ]\r\nopen=setup.exe\r\n",
                   {"old.exe", "setup.exe"},
                   {"open-above-header", "competing-opens", "look-alike-header",
                    "open-in-look-alike-section"},
                   "",
                   false,
                   "",
                   "if line 1's is the OPEN you mean (lines 1 and 3 compete)",
                   "look-alike-header",
                   ""},
        AdviceCase{"TwoLookAlikesThatCompete",
                   "[autorun ]\r\nopen=a.exe\r\n[autorun] ; b\r\nopen=b.exe\r\n",
                   {"a.exe", "b.exe"},
                   {"look-alike-header", "open-in-look-alike-section", "competing-opens",
                    "look-alike-header", "open-in-look-alike-section"},
                   "",
                   false,
                   "\"[autorun ]\" is not the [autorun] header",
                   "if line 2's is the OPEN you mean (lines 2 and 4 compete)"},
        // The one under the [autorun] header is meant: its fix stands, and
        // the look-alike's, which would hide it, does not.
        AdviceCase{"TheOpenUnderTheHeaderIsMeant",
                   "[autorun ]\r\nopen=a.exe\r\n[autorun]\r\nopen =b.exe\r\n",
                   {"a.exe", "b.exe"},
                   {"look-alike-header", "open-in-look-alike-section", "spaced-key"},
                   "",
                   false,
                   "",
                   "would make the launcher open line 2's OPEN, not line 4's under [autorun]",
                   "spaced-key",
                   "open=b.exe"}),
    [](const auto& test) { return std::string(test.param.name); });

// Where no fix line is given for what is beside the file (a folder outside
// ASCII, parameters outside it, an empty entry above another), none is
// tried: the fix is the words alone, with nothing of one that failed.
TEST_F(CheckFolderTest, WhereNoLineHoldsTheFixIsTheWordsAlone) {
  const struct {
    const char* name;
    std::string settings;
    std::vector<std::string> files;
    const char* kind;
    const char* fix;
  } kCases[] = {
      {"a folder outside ASCII",
       "[autorun]\r\nopen=T\xC3\xB6\xC3\xB6ls\\setup.exe\r\n",
       {"T\xC3\xB6\xC3\xB6ls/setup.exe"},
       "bytes-outside-ascii",
       "name the file and its folders in ASCII letters only, and write OPEN so"},
      {"parameters outside ASCII",
       "[autorun]\r\nopen=caf\xC3\xA9.exe /\xC3\xA9\r\n",
       {"caf\xC3\xA9.exe"},
       "bytes-outside-ascii",
       "name the file and its folders in ASCII letters only, and write OPEN so"},
      {"an empty entry above another",
       "[autorun]\r\nopen=\r\nopen=setup.exe\r\n",
       {"setup.exe"},
       "hidden-open",
       "keep one OPEN line in [autorun]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    folder_.Write("launch.exe", LauncherBytes());
    folder_.Write("autorun.inf", c.settings);
    for (const std::string& file : c.files) folder_.Write(file, "a program\r\n");
    bool found = false;
    for (const CheckWarning& warning : Check().warnings) {
      if (InfoOf(warning.kind).name != std::string(c.kind)) continue;
      found = true;
      EXPECT_FALSE(warning.fix_line.Writes());
      EXPECT_EQ(warning.fix, c.fix);
    }
    EXPECT_TRUE(found) << c.kind;
  }
}

// A key that plainly means OPEN but names nothing in the folder is no sign
// of what to start; nor is a verb of the drive menu beside an OPEN.
TEST_F(CheckFolderTest, WhatNamesNothingThereSaysNothing) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  folder_.Write("autorun.inf", "[autorun]\r\nrun=missing.exe\r\nicon=setup.exe\r\n");
  EXPECT_EQ(KindsOf(Check()), std::vector<std::string>{});
  folder_.Write("autorun.inf",
                "[autorun]\r\nopen=setup.exe\r\nshell\\install\\command=other.exe\r\n");
  EXPECT_EQ(KindsOf(Check()), std::vector<std::string>{});
}

// No autorun.inf, and several files to start: none is chosen for the
// author, who is asked; the one chosen is then written.
TEST_F(CheckFolderTest, OfSeveralFilesToStartTheOneChosenIsWritten) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  folder_.Write("install.exe", "another program\r\n");
  CheckReport report = Check();
  EXPECT_EQ(report.start_candidates, (std::vector<std::string>{"install.exe", "setup.exe"}));
  EXPECT_TRUE(FixFolder(folder_.Path(), "launch.exe", 1252, true).changes.empty());
  FolderFixed fixed =
      FixFolder(folder_.Path(), "launch.exe", 1252, true, FixChoices{0, "SETUP.EXE"});
  EXPECT_EQ(fixed.failure, "");
  EXPECT_EQ(folder_.Read("autorun.inf"), "[autorun]\r\nopen=setup.exe\r\n");
  EXPECT_TRUE(fixed.report.start_candidates.empty());
}

// A ";" that does not follow a blank is part of the name or the
// parameters, not a comment.
TEST_F(CheckFolderTest, ASemicolonWithoutABlankBeforeItIsNoComment) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe /lang:en;de\r\n");
  EXPECT_EQ(KindsOf(Check()), std::vector<std::string>{});
}

// Fix all, planned as one and judged once: what the launcher opens after
// it, whatever the order of the fixes, is the OPEN the file plainly means,
// the one the author chose, or none where none is plain.
TEST_F(CheckFolderTest, FixAllWritesTheOpenPlainlyMeant) {
  const struct {
    const char* name;
    std::string settings;
    ReportLine chosen;
    std::string fixed;
  } kCases[] = {
      {"two that compete", "open=old.exe\r\n[autorun ]\r\nopen=setup.exe\r\n", 0,
       "open=old.exe\r\n[autorun ]\r\nopen=setup.exe\r\n"},
      {"two that compete, the second chosen", "open=old.exe\r\n[autorun ]\r\nopen=setup.exe\r\n", 3,
       "open=old.exe\r\n[autorun]\r\nopen=setup.exe\r\n"},
      {"two that compete, the first chosen", "open=old.exe\r\n[autorun ]\r\nopen=setup.exe\r\n", 1,
       "[autorun]\r\nopen=old.exe\r\n[autorun]\r\n"},
      {"the one under the header", "[autorun ]\r\nopen=old.exe\r\n[autorun]\r\nopen =setup.exe\r\n",
       0, "[autorun ]\r\nopen=old.exe\r\n[autorun]\r\nopen=setup.exe\r\n"},
      {"only the first above the headers moves",
       "open=setup.exe\r\nopen=old.exe\r\n[autorun]\r\nlabel=Disc\r\n", 0,
       "open=old.exe\r\n[autorun]\r\nopen=setup.exe\r\nlabel=Disc\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    folder_.Write("launch.exe", LauncherBytes());
    folder_.Write("old.exe", "a program\r\n");
    folder_.Write("setup.exe", "a program\r\n");
    folder_.Write("autorun.inf", c.settings);
    FolderFixed fixed =
        FixFolder(folder_.Path(), "launch.exe", 1252, true, FixChoices{c.chosen, ""});
    EXPECT_EQ(fixed.failure, "");
    EXPECT_EQ(folder_.Read("autorun.inf"), c.fixed);
    for (const std::string& name : folder_.Names()) {
      if (name.rfind("autorun.inf.bak", 0) == 0)
        std::filesystem::remove(folder_.Path() + "/" + name);
    }
  }
}

struct RenameCase {
  const char* name;
  std::string settings;
  std::vector<std::string> files;      // beside it, in the folder
  std::vector<std::string> launchers;  // copies of the launcher beside it
};

void PrintTo(const RenameCase& c, std::ostream* out) { *out << c.name; }

class RenameRefusedTest : public CheckFolderTest,
                          public ::testing::WithParamInterface<RenameCase> {};

// What a fix never renames: a folder, autorun.inf, a copy of the launcher,
// a file whose extension the new name would change. Its warning stays, with
// its fix in words.
TEST_P(RenameRefusedTest, NoFixRenamesIt) {
  const RenameCase& c = GetParam();
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("autorun.inf", c.settings);
  for (const std::string& file : c.files) folder_.Write(file, "a file\r\n");
  for (const std::string& copy : c.launchers) folder_.Write(copy, LauncherBytes());
  CheckReport report = CheckFolder(folder_.Path(), "launch.exe", 1252);
  ASSERT_FALSE(report.warnings.empty());
  for (const CheckWarning& warning : report.warnings) {
    EXPECT_EQ(warning.fix_line.rename_from, "") << InfoOf(warning.kind).name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameRefusedTest,
    ::testing::Values(
        RenameCase{
            "AFolder", "[autorun]\r\nopen=my data\\setup.exe\r\n", {"my data/setup.exe"}, {}},
        RenameCase{
            "ACopyOfTheLauncher", "[autorun]\r\nopen=my launch.exe\r\n", {}, {"my launch.exe"}},
        RenameCase{
            "TheExtensionChanged", "[autorun]\r\nopen=my setup.e xe\r\n", {"my setup.e xe"}, {}},
        RenameCase{"AnExtensionOutsideAscii",
                   "[autorun]\r\nopen=setup.\xC3\xA9xe\r\n",
                   {"setup.\xC3\xA9xe"},
                   {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

// The spellings of the header that authors write for [autorun]: with an
// OPEN under them, each is the [autorun] meant, and the fix writes it so;
// sections for other machines and other words stay as they are.
struct HeaderCase {
  const char* name;
  std::string header;
  std::vector<std::string> kinds;  // of the header's line and the OPEN's, warnings and notes
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class HeaderSpellingTest : public CheckFolderTest,
                           public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderSpellingTest, TheHeaderMeantIsFound) {
  const HeaderCase& c = GetParam();
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  folder_.Write("autorun.inf", c.header + "\r\nopen=setup.exe\r\n");
  CheckReport report = Check();
  EXPECT_EQ(KindsOf(report), c.kinds);
  if (c.kinds.empty() || c.kinds[0] != "look-alike-header") return;
  EXPECT_EQ(report.warnings[0].fix_line.text, "[autorun]");
  EXPECT_EQ(report.warnings[0].fix_line.line, 1u);
}

const std::vector<std::string> kMeant = {"look-alike-header", "open-in-look-alike-section"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSpellingTest,
    ::testing::Values(HeaderCase{"LetterLeftOut", "[autorn]", kMeant},
                      HeaderCase{"LetterChanged", "[autoran]", kMeant},
                      HeaderCase{"LastLetterChanged", "[autorum]", kMeant},
                      HeaderCase{"LettersSwapped", "[atuorun]", kMeant},
                      HeaderCase{"LetterAdded", "[autoruun]", kMeant},
                      HeaderCase{"TwoWords", "[auto run]", kMeant},
                      HeaderCase{"TwoWordsWithAHyphen", "[Auto-Run]", kMeant},
                      HeaderCase{"AnotherWord", "[autoplay]", kMeant},
                      HeaderCase{"AnotherWordInCapitals", "[AUTOSTART]", kMeant},
                      HeaderCase{"TheFileName", "[autorun.inf]", kMeant},
                      HeaderCase{"AnUnknownMachine", "[autorun.xyz]", kMeant},
                      HeaderCase{"Spaced", "[ autorun ]", kMeant},
                      HeaderCase{"Doubled", "[autorunn]", kMeant},
                      HeaderCase{"ADotAndNoMachine", "[autorun.]", kMeant},
                      HeaderCase{"AMachine", "[autorun.amd64]", {"other-machine-section"}},
                      HeaderCase{"AnotherMachine", "[AutoRun.Ia64]", {"other-machine-section"}},
                      HeaderCase{"ArmOf64Bits", "[autorun.arm64]", {"other-machine-section"}},
                      HeaderCase{"TwoSlips", "[autrn]", {"open-in-other-section"}},
                      HeaderCase{"AnotherSection", "[Setup]", {"open-in-other-section"}},
                      HeaderCase{"TheHeader", "[AutoRun]", {}}),
    [](const auto& test) { return std::string(test.param.name); });

// A slip of the header with no OPEN under it changes nothing: not told.
TEST_F(CheckFolderTest, ASlipOfTheHeaderWithNothingUnderItIsNotTold) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n[autoplay]\r\nlabel=Disc\r\n");
  EXPECT_EQ(KindsOf(Check()), std::vector<std::string>{});
}

namespace {

// The file a spaced name's fix renames is named as the folder spells it
// (UTF-8), whatever code page autorun.inf is read in.
TEST_F(CheckFolderTest, TheSpacedNameToRenameIsTheFoldersOwn) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("my caf\xC3\xA9.exe", "a program\r\n");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my caf\xE9.exe\r\n");
  CheckReport report = Check();
  ASSERT_EQ(KindsOf(report), (std::vector<std::string>{"bytes-outside-ascii", "name-with-space"}));
  const FixLine& fix = report.warnings[1].fix_line;
  EXPECT_EQ(fix.rename_from, "my caf\xC3\xA9.exe");
  EXPECT_EQ(fix.text, "open=my_caf\xE9.exe");
}

// What needs no warning at all.
TEST_F(CheckFolderTest, NothingIsWarnedOfWhatIsWell) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  for (const char* settings : {
           "[autorun]\r\nopen=setup.exe /a\tb\r\n",  // a tab among the parameters
           "[autorun]\r\nopen=setup.exe\r\n; a comment\r\n",
       }) {
    folder_.Write("autorun.inf", settings);
    EXPECT_EQ(KindsOf(Check()), std::vector<std::string>{}) << settings;
  }
}

// A fix is tried only on autorun.inf held whole: up to 1 MiB.
TEST_F(CheckFolderTest, FixesAreTriedOnAFileOfUpTo1MiB) {
  folder_.Write("launch.exe", LauncherBytes());
  folder_.Write("setup.exe", "a program\r\n");
  for (size_t size : {100u << 10, 1u << 20, (1u << 20) + 1}) {
    std::string settings = "[autorun]\r\nopen=setup.exe ; the installer\r\n";
    settings += std::string(size - settings.size() - 2, ' ') + "\r\n";
    folder_.Write("autorun.inf", settings);
    CheckReport report = Check();
    ASSERT_EQ(KindsOf(report), std::vector<std::string>{"comment-in-value"}) << size;
    EXPECT_EQ(report.warnings[0].fix_line.text, size <= (1u << 20) ? "open=setup.exe" : "") << size;
  }
}

}  // namespace
