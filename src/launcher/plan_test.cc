// What the launcher decides to do, from its entry and its folder.
#include "plan.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

IniLookup Entry(const std::string& value, size_t line = 2) {
  return IniLookup{ToText(value), line, RuntimeError{}};
}

// Leaves `wide` unset, so that the plan takes the ANSI calls.
FolderName Ansi(const char* folder) {
  FolderName name;
  name.ansi = Text(folder);
  return name;
}

// A folder named in UTF-16 (given in UTF-8), its names read in `code_page`.
FolderName Wide(const std::string& folder, UINT code_page = CP_ACP) {
  FolderName name;
  // The folder itself is converted from UTF-8, whatever `code_page` is: that one is kept for the
  // names joined to it later. `ansi` stays empty, and with it the folder of the launch.
  name.wide = WideJoin(WidePath(), folder.c_str(), CP_UTF8);
  name.code_page = code_page;
  return name;
}

struct PlanCase {
  const char* name;
  IniLookup entry;
  LaunchPlan::Action action;
  // Not compared for kReport and kNothing, whose cases leave them empty.
  std::string file, parameters;  // for a launch, or the launcher itself
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class PlanForEntryTest : public HostPlatformTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(PlanForEntryTest, DecidesOnceWhatHappens) {
  const PlanCase& c = GetParam();
  folder_.Write("launch.exe", "MZ the launcher");
  folder_.Write("setup.exe", "MZ a program");
  // The entry is passed in ready-made, so no autorun.inf is written. The launcher's file has to
  // exist, though, or its identity could not be taken and the case Itself would come out as
  // kLaunch.
  LaunchPlan plan = PlanForEntry(Ansi("E:\\"), c.entry, u"E:\\launch.exe");
  EXPECT_EQ(plan.action, c.action);
  EXPECT_EQ(plan.failure.number, c.entry.failure.number);
  if (c.action == LaunchPlan::kLaunch || c.action == LaunchPlan::kItself) {
    EXPECT_EQ(ToString(plan.launch.file), c.file);
    EXPECT_EQ(ToString(plan.launch.parameters), c.parameters);
    EXPECT_EQ(ToString(plan.launch.folder), "E:\\");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanForEntryTest,
    ::testing::Values(
        PlanCase{"NotRead", IniLookup{Text(), 0, RuntimeError{5, kLocationOpen}},
                 LaunchPlan::kReport, "", ""},
        PlanCase{"NoEntry", Entry("", 0), LaunchPlan::kNothing, "", ""},
        PlanCase{"EmptyEntry", Entry(""), LaunchPlan::kNothing, "", ""},
        PlanCase{"Launch", Entry("setup.exe /q /x"), LaunchPlan::kLaunch, "E:\\setup.exe", "/q /x"},
        PlanCase{"AMissingFileIsLaunchedAllTheSame", Entry("gone.exe"), LaunchPlan::kLaunch,
                 "E:\\gone.exe", ""},
        PlanCase{"Itself", Entry("LAUNCH /again"), LaunchPlan::kItself, "E:\\LAUNCH", "/again"}),
    [](const auto& test) { return std::string(test.param.name); });

using PlanLaunchTest = HostPlatformTest;

TEST_F(PlanLaunchTest, ReadsTheSettingsFileOfItsFolder) {
  // The section and key are written in another case than kAutorunSection and kOpenKey, and must be
  // found all the same.
  folder_.Write("sub/autorun.inf", "[AutoRun]\r\nopen=setup.exe\r\n");
  folder_.Write("sub/setup.exe", "MZ a program");
  folder_.Write("sub/launch.exe", "MZ the launcher");
  LaunchPlan plan = PlanLaunch(Ansi("E:\\sub\\"), u"E:\\sub\\launch.exe");
  EXPECT_EQ(plan.action, LaunchPlan::kLaunch);
  EXPECT_EQ(ToString(plan.launch.file), "E:\\sub\\setup.exe");
  // The launcher's own file is opened too, but by its UTF-16 name, and so does not count among
  // these ANSI opens.
  ASSERT_EQ(HostOpenCalls().size(), 2u) << "autorun.inf, then what would be launched";
  EXPECT_EQ(HostOpenCalls()[0].name, "E:\\sub\\autorun.inf");
  EXPECT_EQ(HostOpenCalls()[1].name, "E:\\sub\\setup.exe");
  EXPECT_EQ(HostOpenCalls()[1].access, 0u) << "only to tell whether it is the launcher";
  EXPECT_EQ(ToString(SettingsPathIn(Text())), "autorun.inf");
}

TEST_F(PlanLaunchTest, ALauncherThatCannotBeToldIsNeverItself) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=launch.exe\r\n");
  folder_.Write("launch.exe", "MZ");
  // The entry does name the launcher, but `own_program` names a file that does not exist: without
  // an identity, OpensProgram is not even asked. The next call differs only in that name, and
  // gives kItself.
  EXPECT_EQ(PlanLaunch(Ansi("E:\\"), u"E:\\gone\\launch.exe").action, LaunchPlan::kLaunch);
  EXPECT_EQ(PlanLaunch(Ansi("E:\\"), u"E:\\launch.exe").action, LaunchPlan::kItself);
}

// A folder named in UTF-16: the same plan, its file named under the folder,
// its names read in the folder's code page.
TEST_F(PlanLaunchTest, AFolderNamedInUtf16IsReadAndGuardedInUtf16) {
  // The literal is split after \xDC because the "be" that follows are hex digits too, and would be
  // read as part of the escape. The program is not written to the folder: a missing file is still
  // launched.
  folder_.Write("\u0414\u0438\u0441\u043A/autorun.inf",
                "[autorun]\r\nopen=\xDC"
                "ber.exe /\xE9\r\n");
  folder_.Write("\u0414\u0438\u0441\u043A/launch.exe", "MZ the launcher");
  FolderName folder = Wide("E:\\\u0414\u0438\u0441\u043A\\", 1252);
  LaunchPlan plan = PlanLaunch(folder, u"E:\\\u0414\u0438\u0441\u043A\\launch.exe");
  ASSERT_EQ(plan.action, LaunchPlan::kLaunch);
  EXPECT_EQ(ToString(plan.launch.file),
            "\xDC"
            "ber.exe")
      << "named under the folder";
  // PlanForEntry builds the launch from the empty `ansi`, so neither the file nor the working
  // folder holds the UTF-16 name.
  EXPECT_TRUE(plan.launch.folder.IsEmpty());
  EXPECT_TRUE(HostOpenCalls().empty()) << "no ANSI call names the folder";

  // Only the entry changes: joined to the UTF-16 folder, LAUNCH is found as LAUNCH.exe, so the
  // guard works there too.
  folder_.Write("\u0414\u0438\u0441\u043A/autorun.inf", "[autorun]\r\nopen=LAUNCH\r\n");
  EXPECT_EQ(PlanLaunch(folder, u"E:\\\u0414\u0438\u0441\u043A\\launch.exe").action,
            LaunchPlan::kItself);
}

}  // namespace
