#include "launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "self_guard.h"
#include "test_folder.h"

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

// Runs of the whole launcher: AppFolder is emptied after each.
class LauncherTest : public HostPlatformTest {
 protected:
  void TearDown() override {
    AppFolder.Clear();
    HostPlatformTest::TearDown();
  }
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
                         [](const auto& info) { return std::string(info.param.name); });

using RunLauncherFileTest = LauncherTest;

TEST_F(RunLauncherFileTest, ReadsTheSettingsFileInItsOwnFolder) {
  SetHostModuleFileName("E:\\media\\disc1\\launch.exe");
  folder_.Write("media/disc1/autorun.inf", "[autorun]\n");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  ASSERT_EQ(HostOpenCalls().size(), 1u);
  EXPECT_EQ(HostOpenCalls()[0].name, "E:\\media\\disc1\\autorun.inf");
}

TEST_F(RunLauncherFileTest, PathWithoutFolderUsesTheCurrentFolderAndEmptyStrings) {
  SetHostModuleFileName("launch.exe");
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe /q\n");
  std::string here = std::filesystem::current_path().string();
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
  SetHostShortName("E:\\\u00DCberblick", "E:\\BERBLI~1");
  SetHostModuleFileName("E:\\\u00DCberblick\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_EQ(HostOpenCalls().at(0).name,
            "E:\\\xDC"
            "berblick\\autorun.inf");
  ASSERT_EQ(HostShellCalls().size(), 1u);
  EXPECT_EQ(HostShellCalls()[0].file,
            "E:\\\xDC"
            "berblick\\setup.exe");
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
  SetHostModuleFileName("E:\\gone\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 3);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error   3 at 00000001");
  EXPECT_TRUE(HostShellCalls().empty());
}

// A folder that the ANSI code page cannot spell, and has no short form: the
// report, before any file is opened, and never another folder's settings.
TEST_F(RunLauncherFailureTest, UnspeltFolderReportsAndOpensNothing) {
  folder_.Write("P\u0142yta/autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  folder_.Write("Plyta/autorun.inf", "[autorun]\nOPEN=wrong.exe\n");
  SetHostModuleFileName("E:\\P\u0142yta\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 1113);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 1113 at 00000005");
  EXPECT_TRUE(HostOpenCalls().empty());
  EXPECT_TRUE(HostShellCalls().empty());
}

TEST_F(RunLauncherFailureTest, FolderTooDeepWithoutShortFormReports206) {
  std::string name(150, 'd');
  SetHostModuleFileName("E:\\" + name + "\\" + name + "\\launch.exe");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 206);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 206 at 00000005");
  EXPECT_TRUE(HostOpenCalls().empty());
}

TEST_F(RunLauncherFailureTest, FailedReadLaunchesNothing) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  FailHostRead(0, 1117);
  EXPECT_EQ(ExitCodeOf(RunLauncher), 1117);
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 1117 at 00000002");
  EXPECT_TRUE(HostShellCalls().empty());
}

TEST_F(RunLauncherFailureTest, ExhaustedMemoryAnywhereIsRuntimeError203) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // Memory runs out after 0, 1, 2, ... allocations: each run either ends with
  // the report and launches nothing, or has had enough and launches.
  for (long allowed = 0;; ++allowed) {
    ResetHostPlatform();
    TrapHostExits(true);
    MapHostDrive('E', folder_.Path());
    FailHostAllocations(allowed);
    long code = ExitCodeOf(RunLauncher);
    AppFolder.Clear();
    if (code == 0) {
      EXPECT_EQ(HostShellCalls().size(), 1u);
      EXPECT_GT(allowed, 3) << "the own folder and the lookup need memory";
      break;
    }
    ASSERT_EQ(code, 203) << allowed << " allocations";
    EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 203 at 00000004");
    EXPECT_TRUE(HostShellCalls().empty());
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
  HostLacksDllDirectories(true);
  FailHostComInit(static_cast<HRESULT>(0x80004005));  // E_FAIL
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_TRUE(HostDllDirectoryFlags().empty());
  EXPECT_EQ(HostShellCalls().size(), 1u);
  EXPECT_EQ(std::count(HostCallLog().begin(), HostCallLog().end(), "CoUninitialize"), 0)
      << "COM is left alone when it did not start";
}

TEST_F(RunLauncherGuardTest, NothingToLaunchStartsNoCom) {
  folder_.Write("autorun.inf", "[autorun]\n");
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_TRUE(HostComInitFlags().empty());
}

struct SelfLaunchCase {
  const char* name;
  std::string launcher;  // under E:, with slashes
  std::string entry;
  std::vector<std::string> copies;  // other files, each a different program
  std::vector<std::string> links;   // other names for the launcher's own file
  bool launched;
  std::vector<std::string> folders = {};
};

void PrintTo(const SelfLaunchCase& c, std::ostream* out) { *out << c.name; }

class SelfLaunchTest : public LauncherTest, public ::testing::WithParamInterface<SelfLaunchCase> {};

TEST_P(SelfLaunchTest, NeverStartsItselfAgain) {
  const SelfLaunchCase& c = GetParam();
  std::string folder = std::filesystem::path(c.launcher).parent_path().string();
  folder_.Write(c.launcher, "MZ the launcher");
  for (const std::string& copy : c.copies) folder_.Write(copy, "MZ another program");
  for (const std::string& folder : c.folders) folder_.MakeFolder(folder);
  for (const std::string& link : c.links) {
    std::filesystem::create_hard_link(folder_.Path() + "/" + c.launcher,
                                      folder_.Path() + "/" + link);
  }
  folder_.Write((folder.empty() ? "" : folder + "/") + "autorun.inf", "[autorun]\nopen=" + c.entry);
  std::string windows = "E:\\" + c.launcher;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  SetHostModuleFileName(windows);

  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_EQ(HostShellCalls().size(), c.launched ? 1u : 0u);
  EXPECT_TRUE(HostMessageBoxes().empty());
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfLaunchTest,
    ::testing::Values(
        SelfLaunchCase{"OwnName", "launch.exe", "launch.exe", {}, {}, false},
        SelfLaunchCase{"DotFolder", "launch.exe", ".\\launch.exe /again", {}, {}, false},
        SelfLaunchCase{"LeadingBackslash", "launch.exe", "\\launch.exe", {}, {}, false},
        SelfLaunchCase{"WithoutExtension", "launch.exe", "launch", {}, {}, false},
        SelfLaunchCase{
            "WithoutExtensionComFirst", "launch.exe", "launch", {"launch.com"}, {}, true},
        SelfLaunchCase{"Renamed", "autorun.exe", "autorun.exe", {}, {}, false},
        SelfLaunchCase{"Nested", "media/disc1/launch.exe", "launch.exe", {}, {}, false},
        SelfLaunchCase{
            "UpAndBackIn", "media/disc1/launch.exe", "..\\disc1\\launch.exe", {}, {}, false},
        SelfLaunchCase{"HardLink", "launch.exe", "start.exe", {}, {"start.exe"}, false},
        SelfLaunchCase{
            "SameNameElsewhere", "launch.exe", "sub\\launch.exe", {"sub/launch.exe"}, {}, true},
        SelfLaunchCase{"AnotherProgram", "launch.exe", "setup.exe", {"setup.exe"}, {}, true},
        SelfLaunchCase{"MissingProgram", "launch.exe", "setup.exe", {}, {}, true},
        // What exists under the name as it stands, a folder too, is what the shell opens.
        SelfLaunchCase{"FolderOfTheName", "docs.exe", "docs", {}, {}, true, {"docs"}},
        SelfLaunchCase{"FolderBesideItsOwnName", "docs.exe", "docs.exe", {}, {}, false, {"docs"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunLauncherGuardTest, TheSameIndexOnAnotherVolumeIsAnotherFile) {
  // E:\mnt is another volume mounted in a folder, which holds the same files
  // by index: a file there is not the launcher, though its index is the same.
  folder_.Write("launch.exe", "MZ the launcher");
  folder_.Write("autorun.inf", "[autorun]\nopen=mnt\\launch.exe");
  std::filesystem::create_directory_symlink(folder_.Path(), folder_.Path() + "/mnt");
  SetHostVolumeSerial("E:", 1);
  SetHostVolumeSerial("E:\\mnt", 2);
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_EQ(HostShellCalls().size(), 1u);

  ResetHostPlatform();
  TrapHostExits(true);
  MapHostDrive('E', folder_.Path());
  SetHostVolumeSerial("E:", 1);
  SetHostVolumeSerial("E:\\mnt", 1);  // the same volume after all: the launcher itself
  AppFolder.Clear();
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_TRUE(HostShellCalls().empty());
}

struct ChainCase {
  const char* name;
  const char* inherited;  // null: not set
  bool launched;
  const char* passed_on;  // what the variable holds for what the shell starts
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class ChainTest : public LauncherTest, public ::testing::WithParamInterface<ChainCase> {};

// However the shell resolves a name, and through whatever programs, a chain of
// launchers ends: each counts itself, and the one that inherits the limit
// does nothing at all.
TEST_P(ChainTest, CountsTheLaunchersBeforeItAndStopsAtTheLimit) {
  const ChainCase& c = GetParam();
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  SetHostEnvironment(kChainVariable, c.inherited);
  EXPECT_EQ(ExitCodeOf(RunLauncher), 0);
  EXPECT_EQ(HostShellCalls().size(), c.launched ? 1u : 0u);
  EXPECT_TRUE(HostMessageBoxes().empty());
  if (!c.launched) {
    EXPECT_TRUE(HostOpenCalls().empty()) << "not even autorun.inf is read";
    return;
  }
  ASSERT_NE(HostEnvironment(kChainVariable), nullptr);
  EXPECT_STREQ(HostEnvironment(kChainVariable), c.passed_on);
  const std::vector<std::string>& calls = HostCallLog();
  EXPECT_LT(std::find(calls.begin(), calls.end(), "SetEnvironmentVariableA"),
            std::find(calls.begin(), calls.end(), "ShellExecuteA"))
      << "counted before the shell is asked";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainTest,
    ::testing::Values(ChainCase{"First", nullptr, true, "1"}, ChainCase{"Second", "1", true, "2"},
                      ChainCase{"LastThatLaunches", "3", true, "4"},
                      ChainCase{"AtTheLimit", "4", false, nullptr},
                      ChainCase{"AboveTheLimit", "17", false, nullptr},
                      ChainCase{"HugeNumber", "99999999999999999999", false, nullptr},
                      ChainCase{"NoNumber", "x", true, "1"}, ChainCase{"Empty", "", true, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real end of the process, without the trap.
TEST(RunLauncherDeathTest, ExitsWithZeroAfterTheLaunch) {
  TestFolder folder;
  folder.Write("autorun.inf", "[autorun]\nOPEN=setup.exe /q\n");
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
  EXPECT_EXIT(RunLauncher(), ::testing::ExitedWithCode(2),
              "MessageBoxA caption=\\[Error\\] text=\\[Runtime error   2 at 00000001\\]");
}

}  // namespace
