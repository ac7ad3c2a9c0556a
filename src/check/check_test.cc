// CheckFolder where an example folder cannot show it: failures of this
// machine, copies of the launcher, and a flood of warnings.
#include "check.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

class CheckFolderTest : public HostPlatformTest {
 protected:
  CheckReport Check() { return CheckFolder(folder_.Path(), "launch.exe", 1252); }

  static std::vector<std::string> KindsOf(const CheckReport& report) {
    std::vector<std::string> kinds;
    for (const CheckWarning& warning : report.warnings) kinds.push_back(warning.kind);
    return kinds;
  }
};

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

struct LauncherCopyCase {
  std::string name;
  std::string launcher;  // the bytes of launch.exe in the folder; empty: none there
  std::string target;    // the bytes of sub\launch.exe, which OPEN names
  bool warned;
};

void PrintTo(const LauncherCopyCase& c, std::ostream* out) { *out << c.name; }

std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// A program with version information naming it launch, as a String holds it:
// key, NUL, padding, value.
const std::string kStamped = "MZ...." + Utf16("InternalName") + std::string(4, '\0') +
                             Utf16("launch") + std::string(2, '\0');

class LauncherCopyTest : public HostPlatformTest,
                         public ::testing::WithParamInterface<LauncherCopyCase> {};

TEST_P(LauncherCopyTest, WarnsOfAChainOfLaunchers) {
  const LauncherCopyCase& c = GetParam();
  folder_.Write("autorun.inf", "[autorun]\r\nopen=sub\\launch.exe\r\n");
  if (!c.launcher.empty()) folder_.Write("launch.exe", c.launcher);
  folder_.Write("sub/launch.exe", c.target);
  folder_.Write("sub/autorun.inf", "[autorun]\r\nopen=..\\launch.exe\r\n");
  CheckReport report = CheckFolder(folder_.Path(), "launch.exe", 1252);
  EXPECT_EQ(report.outcome, CheckReport::kLaunches);
  bool warned = false;
  for (const CheckWarning& warning : report.warnings) {
    warned = warned || warning.kind == "opens-another-launcher";
  }
  EXPECT_EQ(warned, c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherCopyTest,
    ::testing::Values(LauncherCopyCase{"same bytes", "MZ launcher", "MZ launcher", true},
                      LauncherCopyCase{"stamped copy", "MZ launcher", kStamped, true},
                      LauncherCopyCase{"stamped, no launcher here", "", kStamped, true},
                      LauncherCopyCase{"another program", "MZ launcher", "MZ setup", false},
                      // The version's strings in a file that is no program.
                      LauncherCopyCase{"no program", "", kStamped.substr(2), false}));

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
    if (warning.kind != "more-warnings") continue;
    EXPECT_EQ(warning.line, 3 + kMostWarningsOfAKind);
    EXPECT_NE(warning.message.find("980 more warnings of the kind hidden-open"), std::string::npos);
  }
}

}  // namespace
