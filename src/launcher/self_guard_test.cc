// The guard, on whole runs of the launcher: it never starts itself again,
// by whatever name, and a chain of launchers ends.
#include "self_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "launcher_runs.h"

namespace {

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
  for (const std::string& inside : c.folders) folder_.MakeFolder(inside);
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
        SelfLaunchCase{"FolderBesideItsOwnName", "docs.exe", "docs.exe", {}, {}, false, {"docs"}},
        // A slash ends a folder's name as a backslash does: "launch" has no
        // extension, and the shell finds the launcher under it.
        SelfLaunchCase{
            "SlashEndsAFolderName", "launch.exe", "sub.d/../launch", {}, {}, false, {"sub.d"}}),
    [](const auto& test) { return std::string(test.param.name); });

using SelfGuardVolumeTest = LauncherTest;

TEST_F(SelfGuardVolumeTest, TheSameIndexOnAnotherVolumeIsAnotherFile) {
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
                      ChainCase{"EveryDigitCounts", "9", false, nullptr},
                      ChainCase{"NoNumber", "x", true, "1"}, ChainCase{"Empty", "", true, "1"},
                      // Zeros before the digits are no digits of the number.
                      ChainCase{"LeadingZeros", "0000000000003", true, "4"},
                      ChainCase{"ManyLeadingZeros", "000000000000000000000000000000002", true, "3"},
                      ChainCase{"LeadingZerosAtTheLimit", "0000000000004", false, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
