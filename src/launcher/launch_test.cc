#include "launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "launcher_runs.h"

namespace {

// ---- The whole run, on the stand-in ----

struct RunCase {
  const char* name;
  std::string module_path;
  std::string settings_file;  // where autorun.inf is written, under E:
  std::string content;
  std::optional<HostShellCall> launch;  // nullopt: nothing is launched
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// Of this value the test compares only the file, the parameters and the directory; the null flags
// and the show command are checked on the recorded call itself.
HostShellCall Launch(std::string file, std::string parameters, std::string folder) {
  return HostShellCall{true, true, false, false, false, file, parameters, folder, 1};
}

const RunCase kRunCases[] = {
    {"Plain", "E:\\launch.exe", "autorun.inf", "[autorun]\r\nopen=setup.exe\r\n",
     Launch("E:\\setup.exe", "", "E:\\")},
    {"Parameters", "E:\\launch.exe", "autorun.inf", "[autorun]\nOPEN=setup.exe /q /x",
     Launch("E:\\setup.exe", "/q /x", "E:\\")},
    {"LeadingBackslash", "E:\\launch.exe", "autorun.inf", "[autorun]\nOPEN=\\bin\\setup.exe",
     Launch("E:\\bin\\setup.exe", "", "E:\\")},
    {"SpaceFirstOpensTheFolder", "E:\\launch.exe", "autorun.inf", "[autorun]\nOPEN= setup.exe",
     Launch("E:\\", "setup.exe", "E:\\")},
    {"Nested", "E:\\media\\disc1\\launch.exe", "media/disc1/autorun.inf",
     "[autorun]\nOPEN=setup.exe", Launch("E:\\media\\disc1\\setup.exe", "", "E:\\media\\disc1\\")},
    {"Renamed", "E:\\Setup.exe", "autorun.inf", "[autorun]\nOPEN=real\\setup.exe",
     Launch("E:\\real\\setup.exe", "", "E:\\")},
    {"ColonOnly", "E:launch.exe", "autorun.inf", "[autorun]\nOPEN=setup.exe",
     Launch("E:\\setup.exe", "", "E:\\")},
    {"NoEntry", "E:\\launch.exe", "autorun.inf", "[autorun]\nicon=a.ico\n", std::nullopt},
    {"EmptyEntry", "E:\\launch.exe", "autorun.inf", "[autorun]\nOPEN=\nOPEN=setup.exe\n",
     std::nullopt},
    {"NoSection", "E:\\launch.exe", "autorun.inf", "[other]\nOPEN=setup.exe\n", std::nullopt},
    {"EmptyFile", "E:\\launch.exe", "autorun.inf", "", std::nullopt},
};

class RunLauncherTest : public LauncherTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunLauncherTest, LaunchesAtMostOnceThenExitsWithZero) {
  const RunCase& run = GetParam();
  folder_.Write(run.settings_file, run.content);
  SetHostModuleFileName(run.module_path);
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_TRUE(HostMessageBoxes().empty());
  EXPECT_EQ(HostOpenHandleCount(), 0);
  if (!run.launch) {
    EXPECT_TRUE(HostShellCalls().empty());
    return;
  }
  // Must stop the test on failure: the next line indexes the list.
  ASSERT_EQ(HostShellCalls().size(), 1u);
  const HostShellCall& call = HostShellCalls()[0];
  EXPECT_TRUE(call.owner_null);
  EXPECT_TRUE(call.operation_null);
  EXPECT_FALSE(call.file_null || call.parameters_null || call.directory_null)
      << "empty texts go as empty strings, not null";
  EXPECT_EQ(call.file, run.launch->file);
  EXPECT_EQ(call.parameters, run.launch->parameters);
  EXPECT_EQ(call.directory, run.launch->directory);
  EXPECT_EQ(call.show, SW_SHOWNORMAL);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunLauncherTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& test) { return std::string(test.param.name); });

using RunLauncherFileTest = LauncherTest;

TEST_F(RunLauncherFileTest, ReadsTheSettingsFileInItsOwnFolder) {
  SetHostModuleFileName("E:\\media\\disc1\\launch.exe");
  folder_.Write("media/disc1/autorun.inf", "[autorun]\n");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  // Exactly one open: no other place is tried for the settings file.
  ASSERT_EQ(HostOpenCalls().size(), 1u);
  EXPECT_EQ(HostOpenCalls()[0].name, "E:\\media\\disc1\\autorun.inf");
}

TEST_F(RunLauncherFileTest, PathWithoutFolderUsesTheCurrentFolderAndEmptyStrings) {
  SetHostModuleFileName("launch.exe");
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe /q\n");
  std::string here = std::filesystem::current_path().string();
  // With no folder in the program's path the file is opened by its bare name, so the working
  // directory has to be the test folder. It belongs to the whole process and is put back before
  // the checks, so that a failed one cannot leave it changed for later tests.
  std::filesystem::current_path(folder_.Path());
  long code = ExitCodeOf(RunLauncher);
  std::filesystem::current_path(here);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(HostOpenCalls().at(0).name, "autorun.inf");
  ASSERT_EQ(HostShellCalls().size(), 1u);
  EXPECT_EQ(HostShellCalls()[0].file, "setup.exe");
  EXPECT_EQ(HostShellCalls()[0].parameters, "/q");
  EXPECT_FALSE(HostShellCalls()[0].directory_null);
  EXPECT_EQ(HostShellCalls()[0].directory, "");
}

TEST_F(RunLauncherFileTest, DeepFolderIsUsedByItsShortForm) {
  // 150 x 3 characters: too long for the ANSI calls, but its short form is not.
  std::string name(150, 'd');
  folder_.Write(name + "/" + name + "/" + name + "/autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // The folder has 3 + 3 x 151 = 456 units with its closing backslash, and the 11 of autorun.inf
  // come on top, far over the limit of 260. The short form takes 3 + 3 x 9 = 30, or 41 with the
  // file name.
  std::string deep = "E:\\" + name + "\\" + name + "\\" + name;
  SetHostShortName(deep, "E:\\DDDDDD~1\\DDDDDD~1\\DDDDDD~1");
  SetHostModuleFileName(deep + "\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_EQ(HostOpenCalls().at(0).name, "E:\\DDDDDD~1\\DDDDDD~1\\DDDDDD~1\\autorun.inf");
  ASSERT_EQ(HostShellCalls().size(), 1u);
  EXPECT_EQ(HostShellCalls()[0].file, "E:\\DDDDDD~1\\DDDDDD~1\\DDDDDD~1\\setup.exe");
  EXPECT_EQ(HostShellCalls()[0].directory, "E:\\DDDDDD~1\\DDDDDD~1\\DDDDDD~1\\");
}

TEST_F(RunLauncherFileTest, FolderNamedInTheCodePageIsUsedAsItIs) {
  folder_.Write("\u00DCberblick/autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // A short name is on offer here, so using it without need would show in the names below.
  SetHostShortName("E:\\\u00DCberblick", "E:\\BERBLI~1");
  SetHostModuleFileName("E:\\\u00DCberblick\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  // The literal is split after \xDC because the b and e that follow are hex digits and would be
  // read as part of the escape.
  EXPECT_EQ(HostOpenCalls().at(0).name,
            "E:\\\xDC"
            "berblick\\autorun.inf");
  ASSERT_EQ(HostShellCalls().size(), 1u);
  EXPECT_EQ(HostShellCalls()[0].file,
            "E:\\\xDC"
            "berblick\\setup.exe");
}

// ---- A folder the ANSI code page cannot spell, on a volume without short names ----

struct WideRunCase {
  const char* name;
  UINT code_page;
  std::string folder;   // UTF-8, under E:
  // Kept apart from `folder` because UTF-8 cannot hold half of a surrogate pair: in
  // BrokenPair65001 the program's path has the unit D800, while the folder on disk and in the
  // expected texts is spelt with U+FFFD.
  std::u16string wide;  // the same, as Windows gives it
  std::string entry;    // the value of OPEN
  std::string file;     // what ShellExecuteW is asked to open, in UTF-8
  std::string parameters;
};

void PrintTo(const WideRunCase& c, std::ostream* out) { *out << c.name; }

class WideRunTest : public LauncherTest, public ::testing::WithParamInterface<WideRunCase> {};

// The folder is named in UTF-16 throughout: the settings file opened by
// CreateFileW, the entry's bytes read in the ANSI code page, the shell asked
// by ShellExecuteW with the folder as the file's prefix and working folder.
// Never another folder's settings: the look-alike beside it is not read.
TEST_P(WideRunTest, ReadsAndLaunchesInUtf16) {
  const WideRunCase& c = GetParam();
  SetHostCodePage(c.code_page);
  folder_.Write(c.folder + "/autorun.inf", "[autorun]\r\nopen=" + c.entry + "\r\n");
  folder_.Write("Plyta/autorun.inf", "[autorun]\r\nopen=wrong.exe\r\n");
  SetHostModuleFileName(u"E:\\" + c.wide + u"\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_TRUE(HostMessageBoxes().empty());
  EXPECT_TRUE(HostOpenCalls().empty()) << "no ANSI open";
  ASSERT_EQ(HostShellCalls().size(), 1u);
  const HostShellCall& call = HostShellCalls()[0];
  EXPECT_TRUE(call.wide);
  EXPECT_TRUE(call.owner_null && call.operation_null);
  EXPECT_EQ(call.file, "E:\\" + c.folder + "\\" + c.file);
  EXPECT_EQ(call.parameters, c.parameters);
  EXPECT_EQ(call.directory, "E:\\" + c.folder + "\\");
  EXPECT_EQ(call.show, SW_SHOWNORMAL);
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WideRunTest,
    ::testing::Values(WideRunCase{"Polish1252", 1252, "P\u0142yta", u"P\u0142yta", "setup.exe /q",
                                  "setup.exe", "/q"},
                      WideRunCase{"Cyrillic1252", 1252, "\u0414\u0438\u0441\u043A",
                                  u"\u0414\u0438\u0441\u043A",
                                  "\xDC"
                                  "ber.exe /\xE9",
                                  "\u00DCber.exe", "/\u00E9"},
                      WideRunCase{"Emoji932", 932, "disc \U0001F4BF", u"disc \U0001F4BF",
                                  "\x83\x5C\x83\x74\x83\x67.exe", "\u30BD\u30D5\u30C8.exe", ""},
                      // UTF-8 spells every letter but half of a pair.
                      WideRunCase{"BrokenPair65001", 65001, "a\uFFFD", u"a\xD800", "\xC3\x9C.exe",
                                  "\u00DC.exe", ""}),
    [](const auto& test) { return std::string(test.param.name); });

using WideFailureTest = LauncherTest;

// On this road, what goes wrong with the settings file ends as on the others.
TEST_F(WideFailureTest, SettingsFailuresEndAsOnTheOtherRoads) {
  SetHostModuleFileName("E:\\P\u0142yta\\launch.exe");
  // The folder exists but holds no settings file, so the error is 2, file not found, rather than
  // 3, path not found.
  folder_.MakeFolder("P\u0142yta");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 2);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error   2 at 00000001");

  folder_.Write("P\u0142yta/autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // The number after "at" tells the step: 1 for opening the file, 2 for reading it, 3 for closing
  // it. A failed close ends the run too, although the content has been read by then.
  for (const auto& [plan, report] : std::vector<std::pair<int, std::string>>{
           {0, "Runtime error  23 at 00000002"}, {1, "Runtime error   6 at 00000003"}}) {
    ResetHostPlatform();
    TrapHostExits(true);
    MapHostDrive('E', folder_.Path());
    // A run that ends with a report does not reach the Clear at the end of RunLauncher, so the
    // folder of the round before would still be set.
    AppFolder.Clear();
    SetHostModuleFileName("E:\\P\u0142yta\\launch.exe");
    if (plan == 0) FailHostRead(0, 23);
    if (plan == 1) FailHostClose(6);
    ExitCodeOf(RunLauncher);
    ASSERT_EQ(HostMessageBoxes().size(), 1u);
    EXPECT_EQ(HostMessageBoxes()[0].text, report);
    EXPECT_TRUE(HostShellCalls().empty());
  }
}

// The guard, on this road: the launcher by its own name, or without its
// extension, is not started again; another program is.
TEST_F(WideFailureTest, TheGuardComparesByTheUtf16Name) {
  folder_.Write("P\u0142yta/launch.exe", "MZ the launcher");
  folder_.Write("P\u0142yta/setup.exe", "MZ a program");
  // LAUNCH differs from the program's name in case and lacks the extension, and .\launch.exe /x
  // adds a folder part and a parameter; all of these still name the launcher. Only setup.exe may
  // reach the shell.
  for (const auto& [entry, launched] :
       std::vector<std::pair<std::string, bool>>{{"launch.exe", false},
                                                 {"LAUNCH", false},
                                                 {".\\launch.exe /x", false},
                                                 {"setup.exe", true}}) {
    ResetHostPlatform();
    TrapHostExits(true);
    MapHostDrive('E', folder_.Path());
    AppFolder.Clear();
    folder_.Write("P\u0142yta/autorun.inf", "[autorun]\r\nopen=" + entry + "\r\n");
    SetHostModuleFileName("E:\\P\u0142yta\\launch.exe");
    // A refused entry is no error: the run ends with 0 and simply asks nothing of the shell.
    EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
    EXPECT_EQ(HostShellCalls().size(), launched ? 1u : 0u) << entry;
  }
}

using RunLauncherFailureTest = LauncherTest;

TEST_F(RunLauncherFailureTest, MissingSettingsFileReportsAndLaunchesNothing) {
  EXPECT_EQ(ExitCodeOf(RunLauncher), 2);
  ASSERT_EQ(HostMessageBoxes().size(), 1u);
  EXPECT_EQ(HostMessageBoxes()[0].text, "Runtime error   2 at 00000001");
  EXPECT_EQ(HostMessageBoxes()[0].caption, "Error");
  EXPECT_TRUE(HostShellCalls().empty());
}

TEST_F(RunLauncherFailureTest, MissingFolderReportsThree) {
  // The folder itself is missing, which the platform tells apart from a missing file by the number
  // 3.
  SetHostModuleFileName("E:\\gone\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 3);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error   3 at 00000001");
  EXPECT_TRUE(HostShellCalls().empty());
}

TEST_F(RunLauncherFailureTest, FolderTooDeepWithoutShortFormReports206) {
  std::string name(150, 'd');
  // The folder has 3 + 2 x 151 = 305 units. Naming it in UTF-16 does not help, because the wide
  // calls are held to the same limit of 260. The run therefore ends while looking for its own
  // folder, before any file is opened.
  SetHostModuleFileName("E:\\" + name + "\\" + name + "\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 206);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 206 at 00000005");
  EXPECT_TRUE(HostOpenCalls().empty());
}

TEST_F(RunLauncherFailureTest, FailedReadLaunchesNothing) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  FailHostRead(0, 1117);
  EXPECT_EQ(ExitCodeOf(RunLauncher), 1117);
  // The error number is padded with spaces to three places, and a longer one such as 1117 is
  // written in full.
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 1117 at 00000002");
  EXPECT_TRUE(HostShellCalls().empty());
}

TEST_F(RunLauncherFailureTest, ExhaustedMemoryAnywhereIsRuntimeError203) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // Memory runs out after 0, 1, 2, ... allocations: each run either ends with
  // the report and launches nothing, or has had enough and launches.
  for (long allowed = 0;; ++allowed) {
    // Each round starts afresh, because the limit on allocations and the recorded calls belong to
    // the round before. The settings file stays on disk.
    ResetHostPlatform();
    TrapHostExits(true);
    MapHostDrive('E', folder_.Path());
    FailHostAllocations(allowed);
    long code = ExitCodeOf(RunLauncher);
    // Needed after every round: a run cut short may leave AppFolder filled, and the next one must
    // not start with it.
    AppFolder.Clear();
    if (code == 0) {
      EXPECT_EQ(HostShellCalls().size(), 1u);
      // Guards the test itself: if the limit had no effect, the very first round would succeed and
      // nothing would have been tested.
      EXPECT_GT(allowed, 3) << "the own folder and the lookup need memory";
      break;
    }
    ASSERT_EQ(code, 203) << allowed << " allocations";
    // This must hold with no allocation allowed at all, so the report cannot depend on getting
    // memory.
    EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 203 at 00000004");
    EXPECT_TRUE(HostShellCalls().empty());
    // Bounds the loop in case no number of allocations is ever enough.
    ASSERT_LT(allowed, 100);
  }
}

// ---- Behaving well on a stranger's machine ----

using RunLauncherGuardTest = LauncherTest;

TEST_F(RunLauncherGuardTest, RestrictsDllsFirstAndStartsComJustBeforeTheShell) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  const std::vector<std::string>& calls = HostCallLog();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "SetDefaultDllDirectories") << "before anything else";
  EXPECT_EQ(HostDllDirectoryFlags(), std::vector<DWORD>{LOAD_LIBRARY_SEARCH_SYSTEM32});
  auto shell = std::find(calls.begin(), calls.end(), "ShellExecuteA");
  // Both ends are checked before the neighbours are read, since stepping outside the log would be
  // undefined. COM has to be up during the shell call, so the three calls must stand side by side.
  ASSERT_NE(shell, calls.end());
  ASSERT_NE(shell, calls.begin());
  EXPECT_EQ(*(shell - 1), "CoInitializeEx");
  EXPECT_EQ(HostComInitFlags(),
            std::vector<DWORD>{COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE});
  ASSERT_NE(shell + 1, calls.end());
  EXPECT_EQ(*(shell + 1), "CoUninitialize");
}

TEST_F(RunLauncherGuardTest, LaunchesWithoutDllDirectoriesOrCom) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // The lookup of the function then finds nothing, and the launcher has to go on without the
  // restriction.
  HostLacksDllDirectories(true);
  FailHostComInit(static_cast<HRESULT>(0x80004005));  // E_FAIL
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_TRUE(HostDllDirectoryFlags().empty());
  EXPECT_EQ(HostShellCalls().size(), 1u);
  // CoUninitialize may only balance a CoInitializeEx that succeeded.
  EXPECT_EQ(std::count(HostCallLog().begin(), HostCallLog().end(), "CoUninitialize"), 0)
      << "COM is left alone when it did not start";
}

TEST_F(RunLauncherGuardTest, NothingToLaunchStartsNoCom) {
  folder_.Write("autorun.inf", "[autorun]\n");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  // An empty plan returns before COM is started, so a disc without an entry does not pay for it.
  EXPECT_TRUE(HostComInitFlags().empty());
}

// The real end of the process, without the trap.
TEST(RunLauncherDeathTest, ExitsWithZeroAfterTheLaunch) {
  TestFolder folder;
  folder.Write("autorun.inf", "[autorun]\nOPEN=setup.exe /q\n");
  // No trap is set after the reset, so ExitProcess ends the process. EXPECT_EXIT runs the launcher
  // in a child process whose records this one cannot see, which is why the shell call is checked
  // by the text the child prints to stderr.
  ResetHostPlatform();
  MapHostDrive('E', folder.Path());
  EXPECT_EXIT(
      RunLauncher(), ::testing::ExitedWithCode(0),
      "ShellExecuteA file=\\[E:\\\\setup.exe\\] parameters=\\[/q\\] directory=\\[E:\\\\\\]");
}

TEST(RunLauncherDeathTest, ExitsWithTheErrorNumberWhenTheFileIsMissing) {
  TestFolder folder;
  ResetHostPlatform();
  MapHostDrive('E', folder.Path());
  // The exit code is the error number itself, 2 for a missing file, and the same number appears in
  // the report.
  EXPECT_EXIT(RunLauncher(), ::testing::ExitedWithCode(2),
              "MessageBoxA caption=\\[Error\\] text=\\[Runtime error   2 at 00000001\\]");
}

}  // namespace
