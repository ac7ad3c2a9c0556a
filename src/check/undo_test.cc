/*
 * Runs real fixes and hand-made journals in temporary folders, undoes them, and compares the
 * folder with what it held before. The fixture points XDG_STATE_HOME at a folder of its own, so
 * that journals and kept copies stay out of the user's, and puts the variable back afterwards.
 * Most comparisons go through Contents, taken before the change and again after Undo.
 */
#include "undo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "check_platform.h"
#include "check_run.h"
#include "check_test_folder.h"
#include "fix_folder.h"

namespace {

// What a folder holds: each file's name and bytes, and its mode.
std::map<std::string, std::string> Contents(const TestFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : folder.Names()) {
    struct stat info {};
    stat((folder.Path() + "/" + name).c_str(), &info);
    // Only a regular file is read; anything else counts as empty bytes. The mode is part of the
    // text, so a file that comes back with its bytes but other permissions fails the comparison.
    std::string bytes = S_ISREG(info.st_mode) ? folder.Read(name) : "";
    contents[name] =
        std::to_string(FingerprintOf(bytes)) + ", mode " + std::to_string(info.st_mode & 07777);
  }
  return contents;
}

// Each test with a state folder of its own, as a user's.
class UndoTest : public CheckFolderTest {
 protected:
  void SetUp() override {
    CheckFolderTest::SetUp();
    const char* was = std::getenv("XDG_STATE_HOME");
    // Copied at once, as the setenv below may make the pointer from getenv invalid. `had_` tells a
    // variable that was unset from one set to nothing, which TearDown must restore differently.
    saved_ = was != nullptr ? was : "";
    had_ = was != nullptr;
    setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
    folder_.Write("launch.exe", LauncherBytes());
  }
  void TearDown() override {
    if (had_) {
      setenv("XDG_STATE_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
    CheckFolderTest::TearDown();
  }

  FolderFixed Fix() { return FixFolder(folder_.Path(), "launch.exe", 1252, true); }
  // The folder is made whole because LoadJournal compares it, letter for letter, with the one
  // written in the journal.
  UndoDone Undo() { return UndoLast(FolderMadeWhole(folder_.Path())); }

  TestFolder state_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(UndoTest, PutsEveryFileBackAsItWas) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe /q\r\nlabel=Disc\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  // A mode unlike the usual default, so that the comparison at the end shows that undoing restores
  // it too.
  chmod((folder_.Path() + "/autorun.inf").c_str(), 0640);
  auto before = Contents(folder_);
  FolderFixed fixed = Fix();
  ASSERT_TRUE(fixed.failure.empty()) << fixed.failure;
  ASSERT_TRUE(fixed.undoable) << fixed.no_undo;
  // Without this, a Fix that wrote nothing would let the comparison after Undo pass.
  ASSERT_NE(Contents(folder_), before);
  EXPECT_TRUE(UndoPossible(FolderMadeWhole(folder_.Path())));
  UndoDone done = Undo();
  EXPECT_EQ(done.refused, "");
  EXPECT_EQ(done.failure, "");
  EXPECT_EQ(Contents(folder_), before);
  EXPECT_EQ(done.said.size(), 2u);  // autorun.inf, then the rename
  // Once undone, there is nothing more to undo.
  EXPECT_EQ(Undo().refused, "there is nothing to undo in this folder");
}

TEST_F(UndoTest, TakesBackAFileWrittenAndALauncherCopiedIn) {
  // SetUp put a launcher there; it must be gone for launch.exe to count as made by the change.
  std::filesystem::remove(folder_.Path() + "/launch.exe");
  folder_.Write("setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  UndoJournal journal;
  journal.folder = FolderMadeWhole(folder_.Path());
  journal.action = "the fixes were written";
  // As FixFolder records the two it makes.
  for (const char* name : {"launch.exe", "autorun.inf"}) {
    std::string bytes = std::string("made: ") + name;
    folder_.Write(name, bytes);
    UndoStep step;
    // Recorded after the write, with the very bytes written: their fingerprint is compared with
    // the file before it is removed.
    ASSERT_TRUE(RecordStep(UndoStep::kMade, folder_.Path() + "/" + name, "", &bytes, step));
    journal.steps.push_back(step);
  }
  std::string why;
  ASSERT_TRUE(SaveJournal(journal, why)) << why;
  UndoDone done = Undo();
  EXPECT_EQ(done.refused + done.failure, "");
  EXPECT_EQ(Contents(folder_), before);
}

// A change since, of any file the fixes wrote or renamed: nothing is undone.
TEST_F(UndoTest, AFolderChangedSinceIsLeftAsItIs) {
  // `make` alters the folder after the fixes, and `says` is a part of the refusal expected for it.
  struct Change {
    const char* name;
    std::function<void(const TestFolder&)> make;
    const char* says;
  };
  const Change changes[] = {
      {"autorun.inf saved again",
       [](const TestFolder& folder) { folder.Write("autorun.inf", "[autorun]\r\nopen=x.exe\r\n"); },
       "\"autorun.inf\" was changed since"},
      {"the file renamed, saved again",
       [](const TestFolder& folder) {
         // Removed and written anew, the file may or may not get the same index from the file
         // system, so the refusal may be "is another file now" or "was changed since". Only the
         // name is therefore expected.
         std::filesystem::remove(folder.Path() + "/my_setup.exe");
         folder.Write("my_setup.exe", "another program\r\n");
       },
       "\"my_setup.exe\""},
      {"the old name taken again",
       [](const TestFolder& folder) { folder.Write("my setup.exe", "a new one\r\n"); },
       "\"my setup.exe\" is there again"},
      {"the copy kept removed",
       [](const TestFolder& folder) {
         std::filesystem::remove(folder.Path() + "/autorun.inf.bak");
       },
       "the copy of \"autorun.inf\" as it was, autorun.inf.bak, is gone"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Each case starts from a folder built anew under the same path; the journal left by the case
    // before is replaced when Fix saves its own.
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    folder_.Write("launch.exe", LauncherBytes());
    folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
    folder_.Write("my setup.exe", "a program\r\n");
    ASSERT_TRUE(Fix().undoable);
    change.make(folder_);
    auto changed = Contents(folder_);
    EXPECT_FALSE(UndoPossible(FolderMadeWhole(folder_.Path())));
    UndoDone done = Undo();
    EXPECT_NE(done.refused.find(change.says), std::string::npos) << done.refused;
    EXPECT_TRUE(done.said.empty());
    // A refusal must leave the altered folder exactly as it was found, not only say so.
    EXPECT_EQ(Contents(folder_), changed);
  }
}

// Fix all keeping one launcher of three, then Undo: all three are back.
TEST_F(UndoTest, TheLaunchersRemovedComeBack) {
  // The third launcher is launch.exe, which SetUp wrote. The last of them has bytes added, so that
  // a copy restored from the wrong launcher would show.
  folder_.Write("Start.exe", LauncherBytes());
  folder_.Write("Setup Launcher.exe", LauncherBytes() + "another build");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  FolderRun run =
      RunFixKeeping(folder_.Path(), "Start.exe", {"launch.exe", "Setup Launcher.exe"}, 1252);
  EXPECT_EQ(run.fix_failure, "");
  ASSERT_TRUE(run.undoable) << run.no_undo;
  EXPECT_EQ(run.changes.front(), "removed launch.exe: one launcher stays on the disc, Start.exe");
  EXPECT_EQ(run.report.folder.launcher, "Start.exe");
  EXPECT_EQ(KindsOf(run.report), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/launch.exe"));
  EXPECT_EQ(Undo().failure, "");
  EXPECT_EQ(Contents(folder_), before);
}

// Only the last change is undone; a second Fix with nothing to write keeps it.
TEST_F(UndoTest, TheLastChangeIsTheOneUndone) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  ASSERT_TRUE(Fix().undoable);
  // The second Fix finds nothing to change and must leave the journal alone: an empty one saved
  // here would leave the Undo below with nothing to put back.
  EXPECT_TRUE(Fix().changes.empty());
  EXPECT_EQ(Undo().failure, "");
  EXPECT_EQ(Contents(folder_), before);
}

// Names with spaces, "%" and line feeds are written down and read back whole.
TEST_F(UndoTest, AnyNameComesBackWhole) {
  // In the journal this reads "100%25%20sure%0Aof%20it.exe". Left as it is, the line feed would
  // cut the step's line in two and the blanks would add words to it.
  const std::string name = "100% sure\nof it.exe";
  folder_.Write(name, "a program\r\n");
  std::string from = folder_.Path() + "/" + name, to = folder_.Path() + "/sure.exe";
  UndoJournal journal{FolderMadeWhole(folder_.Path()), "the fixes were written", {}};
  ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);
  UndoStep step;
  // The rename comes first, as RecordStep reads the file under its new name. No bytes are given,
  // since a rename is not checked by fingerprint.
  ASSERT_TRUE(RecordStep(UndoStep::kRenamed, to, from, nullptr, step));
  journal.steps.push_back(step);
  std::string why;
  ASSERT_TRUE(SaveJournal(journal, why)) << why;
  UndoJournal loaded;
  ASSERT_TRUE(LoadJournal(journal.folder, loaded));
  ASSERT_EQ(loaded.steps.size(), 1u);
  EXPECT_EQ(loaded.steps[0].other, from);
  EXPECT_EQ(Undo().failure, "");
  EXPECT_TRUE(std::filesystem::exists(from));
}

// Without a state folder, the fixes are written all the same, and say so.
TEST_F(UndoTest, WithoutAStateFolderTheFixesSayTheyCannotBeUndone) {
  unsetenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Copied before unsetenv, after which the pointer may no longer be read.
  std::string had_home = home != nullptr ? home : "";
  unsetenv("HOME");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  FolderFixed fixed = Fix();
  // HOME is put back before the expectations, as TearDown restores only XDG_STATE_HOME.
  if (home != nullptr) setenv("HOME", had_home.c_str(), 1);
  EXPECT_TRUE(fixed.failure.empty());
  EXPECT_FALSE(fixed.undoable);
  // Part of the reason KeepForUndo and SaveJournal give when there is no state folder.
  EXPECT_NE(fixed.no_undo.find("no folder"), std::string::npos) << fixed.no_undo;
  EXPECT_EQ(KindsOf(fixed.report), std::vector<std::string>{});
}

}  // namespace
