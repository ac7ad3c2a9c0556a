// The kit window's words, decided apart from the window.
#include "kit_words.h"

#include <gtest/gtest.h>

#include "report.h"

namespace {

TEST(KitWordsTest, TheTitleNamesTheFolderAsAPersonWritesIt) {
  // No folder chosen yet gives the bare name, with no dash left hanging after it.
  EXPECT_EQ(KitTitle(""), "launch-kit");
  EXPECT_EQ(KitTitle("E:\\"), "launch-kit \u2014 E:\\");
  EXPECT_EQ(KitTitle("E:\\\u0414\u0438\u0441\u043a"),
            "launch-kit \u2014 E:\\\u0414\u0438\u0441\u043a");
  // A name that turns the text around, or holds a control, is shown as text.
  EXPECT_EQ(KitTitle("E:\\abc\u202Eexe.txt"), "launch-kit \u2014 E:\\abc\\u{202E}exe.txt");
  // The escape byte turns into the four visible characters \x1B, while the "[2J" after it is
  // ordinary text and stays as it was.
  EXPECT_EQ(FolderShown("E:\\a\x1b[2Jb"), "E:\\a\\x1B[2Jb");
}

TEST(KitWordsTest, ProgressIsToldInMebibytesOfALargeFile) {
  // 1000 bytes are far less than one mebibyte, so the figures are left out and the sentence stands
  // without them.
  EXPECT_EQ(ProgressInWords(0, 1000, true), "Checking\u2026 Cancel stops it.");
  // Sizes are passed in bytes: 1 << 30 divided by 1 << 20 is 1,024 MiB, and four times that is
  // 4,096, with a comma at the thousands.
  EXPECT_EQ(ProgressInWords(1ull << 30, 4ull << 30, true),
            "Checking\u2026 1,024 of 4,096 MiB of autorun.inf read. Cancel stops it.");
  // For a large file a start at 0 is still told in figures. The last argument, false here, takes
  // away the sentence about Cancel.
  EXPECT_EQ(ProgressInWords(0, 4ull << 30, false),
            "Checking\u2026 0 of 4,096 MiB of autorun.inf read.");
}

TEST(KitWordsTest, AfterFixAllTheWindowSaysWhereTheOldFileIsAndHowToUndo) {
  FolderRun run;
  // A run that changed nothing has nothing to explain or undo, so the list is empty and must not
  // be indexed.
  EXPECT_TRUE(AfterFixInWords(run).empty());
  run.changes = {"kept autorun.inf as it was, as autorun.inf.bak2"};
  run.kept_as = "autorun.inf.bak2";
  run.undoable = true;
  std::vector<std::string> words = AfterFixInWords(run);
  // This has to be an ASSERT: the lines below index words[0] and words[1], which a shorter list
  // would not hold.
  ASSERT_EQ(words.size(), 2u);
  EXPECT_NE(words[0].find("kept beside it, as autorun.inf.bak2: the disc does not need it"),
            std::string::npos);
  // rfind with position 0 can match at the start alone, so this tests how the sentence begins and
  // leaves its ending free.
  EXPECT_EQ(words[1].rfind("Undo puts the folder back", 0), 0u);
  run.undoable = false;
  run.no_undo = "this user has no folder for what is kept to undo";
  // The reason in no_undo is joined on unchanged, so it must read well after the colon.
  EXPECT_EQ(AfterFixInWords(run)[1], "this cannot be undone: " + run.no_undo);
}

// Fix all is for the author to press wherever it has a question to ask:
// which launcher stays, or which OPEN is meant, with no fix line beside.
TEST(KitWordsTest, FixAllAsksWhatNoFixLineSays) {
  FolderRun run;
  EXPECT_FALSE(HasFixToWrite(run));
  // Two launchers make a question even though the report holds no warning with a fix line; one
  // launcher, further down, asks nothing.
  run.report.folder.launchers = {"Start.exe", "launch.exe"};
  EXPECT_TRUE(HasFixToWrite(run));
  EXPECT_EQ(KeepChoices(run.report),
            (std::vector<std::string>{"Keep Start.exe", "Keep launch.exe"}));
  run.report.folder.launchers = {"launch.exe"};
  EXPECT_FALSE(HasFixToWrite(run));
  // The number in each pair is the line in autorun.inf, not a place in this list, so the choices
  // say 1 and 3. A control character in the command is escaped in the caption too.
  run.report.competing_opens = {{1, "old.exe /q"}, {3, "set\x1bup.exe"}};
  EXPECT_TRUE(HasFixToWrite(run));
  EXPECT_EQ(OpenChoices(run.report),
            (std::vector<std::string>{"Open old.exe /q (line 1)", "Open set\\x1Bup.exe (line 3)"}));
  EXPECT_EQ(CompetingOpensInWords(run.report).rfind("Lines 1 and 3 of autorun.inf", 0), 0u);
  // Emptied so that the start candidates alone must account for the next answer.
  run.report.competing_opens.clear();
  run.report.start_candidates = {"install.exe", "setup.exe"};
  EXPECT_TRUE(HasFixToWrite(run));
  EXPECT_EQ(StartChoices(run.report),
            (std::vector<std::string>{"Start install.exe", "Start setup.exe"}));
  // The candidates are still in the report here: a stop outweighs whatever questions are left in
  // it.
  run.stopped = {4, "there is no folder"};
  EXPECT_FALSE(HasFixToWrite(run));
}

// A folder gone before Fix all: the stop says so, once; no word of fixes.
TEST(KitWordsTest, AFolderGoneIsSaidOnce) {
  // Runs the real check on a path expected not to exist, so the stop comes from RunOnFolder itself
  // and is not set by hand as in the other tests.
  FolderRun run = RunOnFolder("/nonexistent/launch-kit-test", "launch.exe", 1252, true, true);
  EXPECT_EQ(run.stopped.code, 4);
  EXPECT_TRUE(FixesInWords(run).empty());
  EXPECT_TRUE(AfterFixInWords(run).empty());
  std::string shown = ShownText("/nonexistent/launch-kit-test", run, "Fix all", FixesInWords(run));
  // "nothing to fix" would suggest that the folder had been looked at.
  EXPECT_EQ(shown.find("nothing to fix"), std::string::npos) << shown;
  EXPECT_NE(shown.find("there is no folder"), std::string::npos) << shown;
}

// The window shows the report for the author: not what only a script
// looks for (the launcher's exit code).
TEST(KitWordsTest, TheWindowLeavesTheExitCodeOut) {
  FolderRun run;
  run.report.outcome = CheckReport::kFatalReport;
  run.report.report = "Runtime error   2 at 00000001";
  run.report.launcher_exit_code = 2;
  // The full report does name the exit code, which proves that its absence from the window's text
  // below is a choice and not a code that was never set.
  EXPECT_NE(ReportText("E:\\", run.report).find("exit code 2"), std::string::npos);
  std::string shown = ShownText("E:\\", run, "", {});
  EXPECT_EQ(shown.find("exit code"), std::string::npos) << shown;
}

TEST(KitWordsTest, AFolderThatAZipProgramMadeIsToldApart) {
  const std::string temp = "C:\\Users\\Ann\\AppData\\Local\\Temp";
  struct Case {
    std::string own;
    bool inside;
  } cases[] = {
      {temp + "\\Temp1_launch-1.1.0-win32.zip", true},
      {temp + "\\Temp2_kit.zip\\launch-1.1.0-win32", true},
      {"c:\\users\\ann\\appdata\\local\\temp\\Temp1_kit.zip", true},  // any letter case
      {temp + "\\7zO4A8C2F1B", true},
      {temp + "\\Rar$EXa1234.5678", true},
      {temp + "\\kit.zip", true},
      {temp + "\\setup-files", false},    // a folder of Temp, not of a zip
      {temp + "\\Temporary_x", false},    // no number before the underscore
      {temp + "\\Temp_x", false},         // nor here
      {temp, false},                      // Temp itself
      {"E:\\launch-1.1.0-win32", false},  // unzipped, as it should be
      {"D:\\Temp1_kit.zip", false},       // such a name, but not in Temp
  };
  // The temporary folder is passed with its closing backslash, though the cases are built from it
  // without one; the row for Temp itself depends on that difference.
  for (const Case& c : cases) EXPECT_EQ(InsideAnArchive(c.own, temp + "\\"), c.inside) << c.own;
  // With no temporary folder known the answer is false, even for a name that would match inside
  // one.
  EXPECT_FALSE(InsideAnArchive(temp + "\\Temp1_kit.zip", ""));
}

TEST(KitWordsTest, ALauncherNameIsANameThatEndsInExe) {
  // `problem` is a fragment that the message must contain; an empty one means that the name is
  // accepted.
  struct Case {
    std::string name, problem;
  } cases[] = {
      {"Start.exe", ""},
      {"launch.EXE", ""},
      {"\u0421\u0442\u0430\u0440\u0442.exe", ""},
      {"", "give the launcher a name"},
      {"Start", "must end in .exe, as Start.exe"},
      {".exe", "must end in .exe, as Start.exe"},
      {"Start.exe.", "may not end in a space or a dot"},
      {"E:\\Start.exe", "a name alone"},
      {"disc/Start.exe", "a name alone"},
      {"St?rt.exe", "a name alone"},
      {"Start\t.exe", "control character"},
  };
  for (const Case& c : cases) {
    std::string problem = LauncherNameProblem(c.name);
    // The empty case needs its own comparison, since find("") succeeds at 0 in any message and
    // would let a wrong refusal pass.
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.name;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
  }
}

TEST(KitWordsTest, TheTextShowsWhatWasDoneThenTheReportInLinesOfCrLf) {
  FolderRun run;
  run.stopped = {4, "there is no folder 'E:\\nowhere'"};
  EXPECT_EQ(TopLine(run), "Nothing is checked: there is no folder 'E:\\nowhere'.");
  // With no changes given, the label "Fix all" does not appear, and no blank line or report
  // follows the top line.
  EXPECT_EQ(ShownText("E:\\nowhere", run, "Fix all", {}),
            "Nothing is checked: there is no folder 'E:\\nowhere'.\r\n");
  EXPECT_FALSE(HasFixToWrite(run));
  // A run that stopped offers nothing to write, whatever an earlier report held.
  FixLine line;
  line.text = "open=setup.exe";
  line.line = 2;
  run.report.warnings.push_back(
      {2, WarningKind::kCommentInValue, "m", "f", line, false, std::string(), std::string()});
  EXPECT_FALSE(HasFixToWrite(run));
  // A default Failure lifts the stop. The same warning now counts, so it was the stop that hid it
  // and not the warning's own content.
  run.stopped = Failure();
  EXPECT_TRUE(HasFixToWrite(run));

  FolderRun failed;
  failed.changes = {"kept autorun.inf as it was, as autorun.inf.bak"};
  failed.fix_failure = "Access denied (error 5)";
  failed.stopped = {7, "--fix cannot write in 'E:\\': Access denied (error 5)"};
  // Both failure fields are set, and the words come from fix_failure: the window speaks of its
  // button, not of the --fix option in stopped.
  EXPECT_EQ(TopLine(failed),
            "Fix all cannot write in the folder: Access denied (error 5); the changes above "
            "stand.");
  std::string text = ShownText("E:\\", failed, "Fix all", failed.changes);
  // What was done comes first, under the label of the button, so the top line can speak of "the
  // changes above".
  EXPECT_EQ(text.rfind("Fix all: kept autorun.inf as it was, as autorun.inf.bak\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("the changes above stand.\r\n\r\n"), std::string::npos) << text;
  // Lines ending in CR LF have a CR between two line feeds even around a blank line, so two
  // adjacent line feeds betray a bare one.
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << "a line feed without its CR";
}

TEST(KitWordsTest, WordsFromANameAreShownAsText) {
  FolderRun run;
  run.stopped = {4, "there is no folder"};
  // The raw escape byte arrives in the list of changes, so ShownText must escape that list as well
  // as the folder's name.
  std::string text = ShownText("E:\\", run, "Fix all", {"renamed \"a\x1b[2Jb.exe\" as ab.exe"});
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find("a\\x1B[2Jb.exe"), std::string::npos) << text;
}

}  // namespace
