// A change as one transaction, and Undo: what a change puts back when it is
// not committed, what Undo puts back and as it was, and what neither trusts.
// Each attack on the folder has a small fixture of its own.
#include "folder_change.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "check_platform.h"
#include "check_run.h"
#include "check_test_folder.h"
#include "file_controls.h"
#include "fingerprint.h"
#include "fix_folder.h"
#include "kit_launcher.h"
#include "source_paths.h"

namespace {

constexpr int64_t k2001 = 978307200LL * 1000000000;

// What a folder holds: each file's bytes, mode, owner and time of writing;
// a link as where it leads.
std::map<std::string, std::string> Contents(const TestFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : folder.Names()) {
    std::string path = folder.Path() + "/" + name;
    struct stat info {};
    lstat(path.c_str(), &info);
    if (S_ISLNK(info.st_mode)) {
      contents[name] = "a link to " + std::filesystem::read_symlink(path).string();
      continue;
    }
    std::string bytes = S_ISREG(info.st_mode) ? folder.Read(name) : "";
    contents[name] = FingerprintOf(bytes).substr(0, 12) + ", mode " +
                     std::to_string(info.st_mode & 07777) + ", owner " +
                     std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) +
                     (S_ISREG(info.st_mode) ? ", written " + std::to_string(info.st_mtim.tv_sec) +
                                                  "." + std::to_string(info.st_mtim.tv_nsec)
                                            : "");
  }
  return contents;
}

// The time `name` in `folder` was last written, set.
void SetWritten(const TestFolder& folder, const std::string& name, int64_t written) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {written / 1000000000, written % 1000000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder.Path() + "/" + name).c_str(), times, 0), 0);
}

// Each test with a state folder of its own, as a user's.
class ChangeTest : public CheckFolderTest {
 protected:
  void SetUp() override {
    CheckFolderTest::SetUp();
    const char* was = std::getenv("XDG_STATE_HOME");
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

  std::string Whole() const { return FolderMadeWhole(folder_.Path()); }
  FolderFixed Fix() { return FixFolder(folder_.Path(), "launch.exe", 1252, true); }
  UndoDone Undo() { return UndoLast(Whole()); }
  FileRead ReadNow(const std::string& name) {
    FileRead read;
    FileError error;
    EXPECT_TRUE(ReadWhole(folder_.Path() + "/" + name, 1 << 27, read, error)) << error.words;
    return read;
  }
  // The launchers of the folder as the check judges them, but `keep`.
  std::vector<JudgedLauncher> Others(const std::string& keep) {
    CheckReport report = Check();
    std::vector<JudgedLauncher> others;
    for (size_t i = 0; i < report.folder.launchers.size(); ++i) {
      if (report.folder.launchers[i] != keep) {
        others.push_back({report.folder.launchers[i], report.folder.launcher_states[i]});
      }
    }
    return others;
  }
  std::string JournalPath() const { return state_.Path() + "/launch/" + JournalName(Whole()); }

  TestFolder state_;
  std::string saved_;
  bool had_ = false;
};

// ---- What a change does, and puts back ----

TEST_F(ChangeTest, UndoPutsEveryFileBackAsItWas) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe /q\r\nlabel=Disc\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  chmod((folder_.Path() + "/autorun.inf").c_str(), 0640);
  auto before = Contents(folder_);
  FolderFixed fixed = Fix();
  ASSERT_TRUE(fixed.failure.empty()) << fixed.failure;
  ASSERT_TRUE(fixed.undoable) << fixed.no_undo;
  ASSERT_NE(Contents(folder_), before);
  EXPECT_TRUE(UndoPossible(Whole()));
  UndoDone done = Undo();
  EXPECT_EQ(done.refused, "");
  EXPECT_EQ(done.failure, "");
  EXPECT_EQ(Contents(folder_), before);
  EXPECT_EQ(done.said.size(), 2u);  // autorun.inf, then the rename
  // Once undone, there is nothing more to undo, nor anything kept for it.
  EXPECT_EQ(Undo().refused, "there is nothing to undo in this folder");
  EXPECT_EQ(std::filesystem::is_empty(state_.Path() + "/launch"), true);
}

// A change not committed puts back every step it did, newest first: each
// file as it was, its mode and time too.
TEST_F(ChangeTest, AChangeNotCommittedPutsEveryStepBack) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  folder_.Write("old.exe", "an old launcher\r\n");
  chmod((folder_.Path() + "/old.exe").c_str(), 0700);
  SetWritten(folder_, "old.exe", k2001);
  auto before = Contents(folder_);
  {
    FolderChange change(Whole(), "the fixes were written");
    FileError error;
    ASSERT_TRUE(change.Rename("my setup.exe", "my_setup.exe", error)) << error.words;
    ASSERT_TRUE(change.Make("new.exe", "made\r\n", error)) << error.words;
    // The file made renamed again: put back as it was made, then removed.
    ASSERT_TRUE(change.Rename("new.exe", "newer.exe", error)) << error.words;
    Replaced done;
    ASSERT_TRUE(change.Replace("autorun.inf", ReadNow("autorun.inf"),
                               "[autorun]\r\nopen=my_setup.exe\r\n", FolderChange::Keep::kBeside,
                               done, error))
        << error.words;
    ASSERT_TRUE(change.Remove("old.exe", ReadNow("old.exe"), error)) << error.words;
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/old.exe"));
  }
  EXPECT_EQ(Contents(folder_), before);
  // Nothing to undo: it never was.
  EXPECT_EQ(Undo().refused, "there is nothing to undo in this folder");
}

// What a change did and someone changed since is not put back over: it
// stays, and the words say so.
TEST_F(ChangeTest, ARollbackLeavesWhatChangedSince) {
  FolderChange change(Whole(), "the fixes were written");
  FileError error;
  ASSERT_TRUE(change.Make("new.exe", "made\r\n", error)) << error.words;
  folder_.Write("new.exe", "saved by the author since\r\n");
  std::vector<std::string> failed = change.Rollback();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("\"new.exe\" was changed since"), std::string::npos) << failed[0];
  EXPECT_EQ(folder_.Read("new.exe"), "saved by the author since\r\n");
}

// A file is removed only while it is the one read, and only with a copy
// kept for Undo: else it stays, and nothing is kept.
TEST_F(ChangeTest, AFileIsRemovedOnlyAsReadAndKept) {
  folder_.Write("old.exe", "an old launcher\r\n");
  FileRead read = ReadNow("old.exe");
  std::string copy = JournalName(Whole()).substr(0, 32) + "-1.kept";
  const struct {
    const char* name;
    std::function<void()> before;
    FileError::Kind kind;
  } kCases[] = {
      {"changed since it was read", [this] { folder_.Write("old.exe", "a new launcher\r\n"); },
       FileError::kChanged},
      {"no copy can be kept", [copy] { FailFileCall(FileCall::kCreate, copy, ENOSPC); },
       FileError::kSystem},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    folder_.Write("old.exe", "an old launcher\r\n");
    read = ReadNow("old.exe");
    c.before();
    std::string there = folder_.Read("old.exe");
    FolderChange change(Whole(), "the fixes were written");
    FileError error;
    EXPECT_FALSE(change.Remove("old.exe", read, error));
    EXPECT_EQ(error.kind, c.kind) << error.words;
    EXPECT_FALSE(change.HasSteps());
    EXPECT_EQ(folder_.Read("old.exe"), there);
    EXPECT_FALSE(std::filesystem::exists(state_.Path() + "/launch/" + copy));
    ResetFileCalls();
  }
}

// A launcher replaced whose copy cannot be kept: the change stands, says it
// cannot be undone, and leaves no journal that would undo half of it.
TEST_F(ChangeTest, AChangeThatCannotBeUndoneSaysSo) {
  folder_.Write("Start.exe", LauncherBytes());
  std::string copy = JournalName(Whole()).substr(0, 32) + "-1.kept";
  FailFileCall(FileCall::kCreate, copy, ENOSPC);
  {
    FolderChange change(Whole(), "the launcher was made");
    FileError error;
    Replaced done;
    ASSERT_TRUE(change.Replace("Start.exe", ReadNow("Start.exe"), LauncherBytes() + "stamped",
                               FolderChange::Keep::kForUndo, done, error))
        << error.words;
    EXPECT_NE(change.Commit().find("cannot keep a copy for undo"), std::string::npos);
  }
  EXPECT_EQ(folder_.Read("Start.exe"), LauncherBytes() + "stamped");
  EXPECT_EQ(Undo().refused, "there is nothing to undo in this folder");
}

TEST_F(ChangeTest, AChangeCommittedIsUndoneAsAWhole) {
  std::filesystem::remove(folder_.Path() + "/launch.exe");
  folder_.Write("setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  {
    FolderChange change(Whole(), "the fixes were written");
    FileError error;
    ASSERT_TRUE(change.Make("launch.exe", LauncherBytes(), error)) << error.words;
    ASSERT_TRUE(change.Make("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n", error));
    EXPECT_EQ(change.Commit(), "");
  }
  ASSERT_NE(Contents(folder_), before);
  UndoDone done = Undo();
  EXPECT_EQ(done.refused + done.failure, "");
  EXPECT_EQ(Contents(folder_), before);
}

// Only the last change is undone; a second Fix with nothing to write keeps it.
TEST_F(ChangeTest, TheLastChangeIsTheOneUndone) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  ASSERT_TRUE(Fix().undoable);
  EXPECT_TRUE(Fix().changes.empty());
  EXPECT_EQ(Undo().failure, "");
  EXPECT_EQ(Contents(folder_), before);
}

// A second change takes the place of the first in the journal: what the
// first kept in the state folder goes, but the copy beside autorun.inf is
// the author's from then on, and stays.
TEST_F(ChangeTest, ASecondChangeLeavesTheAuthorsCopyOfTheFirst) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  folder_.Write("Start.exe", LauncherBytes() + "another build");
  FolderRun kept = RunFixKeeping(folder_.Path(), "launch.exe", Others("launch.exe"), 1252);
  ASSERT_TRUE(kept.undoable) << kept.stopped.why << kept.no_undo;
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my_setup.exe ; the installer\r\n");
  FolderFixed second = Fix();
  ASSERT_TRUE(second.undoable) << second.failure << second.no_undo;
  EXPECT_EQ(second.kept_as, "autorun.inf.bak2");
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "[autorun]\r\nopen=my setup.exe\r\n");
  // The state folder holds the second change's journal alone: Start.exe's
  // copy went with the first.
  std::vector<std::string> kept_files;
  for (const auto& entry : std::filesystem::directory_iterator(state_.Path() + "/launch")) {
    kept_files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(kept_files, std::vector<std::string>{JournalName(Whole())});
}

// Names with spaces, "%", "-" and line feeds are written down and read back whole.
TEST_F(ChangeTest, AnyNameComesBackWhole) {
  for (const std::string name : {"100% sure\nof it.exe", "-"}) {
    SCOPED_TRACE(name);
    folder_.Write(name, "a program\r\n");
    {
      FolderChange change(Whole(), "the fixes were written");
      FileError error;
      ASSERT_TRUE(change.Rename(name, "sure.exe", error)) << error.words;
      EXPECT_EQ(change.Commit(), "");
    }
    HeldFolder state;
    std::string why;
    ChangeJournal loaded;
    ASSERT_TRUE(HoldStateFolder(state, why)) << why;
    ASSERT_TRUE(LoadJournal(state, Whole(), loaded, why)) << why;
    ASSERT_EQ(loaded.steps.size(), 1u);
    EXPECT_EQ(loaded.steps[0].kept_as, name);
    EXPECT_EQ(Undo().failure, "");
    EXPECT_EQ(folder_.Read(name), "a program\r\n");
  }
}

// Without a state folder, the fixes are written all the same, and say so.
TEST_F(ChangeTest, WithoutAStateFolderTheFixesSayTheyCannotBeUndone) {
  unsetenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  std::string had_home = home != nullptr ? home : "";
  unsetenv("HOME");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  FolderFixed fixed = Fix();
  if (home != nullptr) setenv("HOME", had_home.c_str(), 1);
  EXPECT_TRUE(fixed.failure.empty());
  EXPECT_FALSE(fixed.undoable);
  EXPECT_NE(fixed.no_undo.find("no folder"), std::string::npos) << fixed.no_undo;
  EXPECT_EQ(KindsOf(fixed.report), std::vector<std::string>{});
}

// Two folders whose names differ by letter case alone are two folders on
// the host, with a journal each.
TEST_F(ChangeTest, FoldersOfNamesInOtherLettersHaveJournalsOfTheirOwn) {
  for (const char* name : {"Disc", "disc"}) {
    folder_.Write(std::string(name) + "/autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
    folder_.Write(std::string(name) + "/my setup.exe", "a program\r\n");
    FolderFixed fixed = FixFolder(folder_.Path() + "/" + name, "launch.exe", 1252, true);
    ASSERT_TRUE(fixed.undoable) << fixed.failure << fixed.no_undo;
  }
  EXPECT_EQ(UndoLast(Whole() + "/Disc").failure, "");
  EXPECT_EQ(folder_.Read("Disc/autorun.inf"), "[autorun]\r\nopen=my setup.exe\r\n");
  EXPECT_EQ(folder_.Read("disc/autorun.inf"), "[autorun]\r\nopen=my_setup.exe\r\n");
  EXPECT_TRUE(UndoPossible(Whole() + "/disc"));
}

// A folder of the same name that is another (another disc in the drive,
// a folder made anew): its journal is none of this one's, and nothing is
// said of it.
TEST_F(ChangeTest, AnotherFolderOfTheNameHasNothingToUndo) {
  folder_.Write("disc/autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("disc/my setup.exe", "a program\r\n");
  std::string disc = folder_.Path() + "/disc";
  ASSERT_TRUE(FixFolder(disc, "launch.exe", 1252, true).undoable);
  std::filesystem::rename(disc, folder_.Path() + "/elsewhere");
  folder_.Write("disc/autorun.inf", "[autorun]\r\nopen=my_setup.exe\r\n");
  folder_.Write("disc/my_setup.exe", "another program\r\n");
  UndoState undo = UndoStateOf(FolderMadeWhole(disc));
  EXPECT_FALSE(undo.possible);
  EXPECT_EQ(undo.why_not, "");
  EXPECT_EQ(UndoLast(FolderMadeWhole(disc)).refused, "there is nothing to undo in this folder");
}

// ---- What is put back is as it was ----

// Keep X, then Undo: the launchers removed are back with their bytes, mode,
// time and, where the user may give it, owner.
TEST_F(ChangeTest, TheLaunchersRemovedComeBackAsTheyWere) {
  folder_.Write("Start.exe", LauncherBytes());
  folder_.Write("Setup Launcher.exe", LauncherBytes() + "another build");
  chmod((folder_.Path() + "/Setup Launcher.exe").c_str(), 0700);
  SetWritten(folder_, "Setup Launcher.exe", k2001);
  if (geteuid() == 0) {
    ASSERT_EQ(chown((folder_.Path() + "/Setup Launcher.exe").c_str(), 65534, 65534), 0);
  }
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  FolderRun run = RunFixKeeping(folder_.Path(), "Start.exe", Others("Start.exe"), 1252);
  EXPECT_EQ(run.fix_failure, "");
  ASSERT_TRUE(run.undoable) << run.no_undo;
  for (const char* removed : {"launch.exe", "Setup Launcher.exe"}) {
    EXPECT_NE(std::find(run.changes.begin(), run.changes.end(),
                        std::string("removed ") + removed +
                            ": one launcher stays on the disc, Start.exe"),
              run.changes.end())
        << removed;
  }
  EXPECT_EQ(run.report.folder.launcher, "Start.exe");
  EXPECT_EQ(KindsOf(run.report), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/launch.exe"));
  EXPECT_EQ(Undo().failure, "");
  EXPECT_EQ(Contents(folder_), before);
}

// Keep X looks at the folder again: a launcher that is no longer the one
// judged (another file now, or no launcher) is not removed, nor anything else.
TEST_F(ChangeTest, KeepLooksAgainBeforeItRemoves) {
  const struct {
    const char* name;
    std::function<void(const TestFolder&)> change;
  } kChanges[] = {
      {"saved again", [](const TestFolder& f) { f.Write("Start.exe", LauncherBytes() + "new"); }},
      {"no launcher now", [](const TestFolder& f) { f.Write("Start.exe", "MZ a program"); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    folder_.Write("Start.exe", LauncherBytes());
    folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
    folder_.Write("my setup.exe", "a program\r\n");
    std::vector<JudgedLauncher> others = Others("launch.exe");
    c.change(folder_);
    auto changed = Contents(folder_);
    FolderRun run = RunFixKeeping(folder_.Path(), "launch.exe", others, 1252);
    EXPECT_NE(run.fix_failure.find("Start.exe changed since the folder was checked"),
              std::string::npos)
        << run.fix_failure;
    EXPECT_NE(run.fix_failure.find("nothing is changed"), std::string::npos) << run.fix_failure;
    EXPECT_EQ(Contents(folder_), changed);
  }
}

// ---- What Undo does not trust ----

// A change since, of any file the change wrote, renamed, removed or kept:
// nothing is undone, and the words say what changed.
TEST_F(ChangeTest, AFolderChangedSinceIsLeftAsItIs) {
  struct Change {
    const char* name;
    std::function<void(const TestFolder&)> make;
    const char* says;
  };
  const Change changes[] = {
      {"autorun.inf saved again",
       [](const TestFolder& folder) { folder.Write("autorun.inf", "[autorun]\r\nopen=x.exe\r\n"); },
       "\"autorun.inf\" was changed since"},
      {"autorun.inf edited, its size and time as they were",
       [](const TestFolder& folder) {
         struct stat info {};
         stat((folder.Path() + "/autorun.inf").c_str(), &info);
         std::string bytes = folder.Read("autorun.inf");
         bytes[bytes.size() - 3] = 'X';
         folder.Write("autorun.inf", bytes);
         SetWritten(folder, "autorun.inf",
                    info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec);
       },
       "\"autorun.inf\" was changed since"},
      {"the file renamed, saved again",
       [](const TestFolder& folder) {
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
      {"the copy kept edited, its size and time as they were",
       [](const TestFolder& folder) {
         struct stat info {};
         stat((folder.Path() + "/autorun.inf.bak").c_str(), &info);
         std::string bytes = folder.Read("autorun.inf.bak");
         bytes[1] = 'A';
         FILE* file = fopen((folder.Path() + "/autorun.inf.bak").c_str(), "r+");
         fwrite(bytes.data(), 1, bytes.size(), file);
         fclose(file);
         SetWritten(folder, "autorun.inf.bak",
                    info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec);
       },
       "autorun.inf.bak, was changed since"},
      {"the copy kept made a link",
       [](const TestFolder& folder) {
         std::filesystem::remove(folder.Path() + "/autorun.inf.bak");
         std::filesystem::create_symlink("/etc/passwd", folder.Path() + "/autorun.inf.bak");
       },
       "autorun.inf.bak, is a link now"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    folder_.Write("launch.exe", LauncherBytes());
    folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
    folder_.Write("my setup.exe", "a program\r\n");
    ASSERT_TRUE(Fix().undoable);
    change.make(folder_);
    auto changed = Contents(folder_);
    EXPECT_FALSE(UndoPossible(Whole()));
    UndoDone done = Undo();
    EXPECT_NE(done.refused.find(change.says), std::string::npos) << done.refused;
    EXPECT_NE(done.refused.find("nothing is undone"), std::string::npos) << done.refused;
    EXPECT_TRUE(done.said.empty());
    EXPECT_EQ(Contents(folder_), changed);
  }
}

// What Keep X kept in the state folder is checked too; a launcher's name
// taken again stops Undo before it does anything.
TEST_F(ChangeTest, ACopyKeptForUndoIsCheckedBeforeItIsPutBack) {
  struct Change {
    const char* name;
    std::function<void(const TestFolder& folder, const std::string& kept)> make;
    const char* says;
  };
  const Change changes[] = {
      {"the name taken again",
       [](const TestFolder& folder, const std::string&) {
         folder.Write("Start.exe", "the author's own Start.exe");
       },
       "\"Start.exe\" is there again"},
      {"the copy edited",
       [](const TestFolder&, const std::string& kept) {
         FILE* file = fopen(kept.c_str(), "r+");
         fputs("XX", file);
         fclose(file);
       },
       "the copy kept of \"Start.exe\" was changed since it was kept"},
      {"the copy made a link",
       [](const TestFolder&, const std::string& kept) {
         std::filesystem::remove(kept);
         std::filesystem::create_symlink(InSource("tests/data/launch.exe"), kept);
       },
       "the copy kept of \"Start.exe\" is a link now"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    folder_.Write("launch.exe", LauncherBytes());
    folder_.Write("Start.exe", LauncherBytes() + "another build");
    folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
    folder_.Write("my setup.exe", "a program\r\n");
    ASSERT_TRUE(RunFixKeeping(folder_.Path(), "launch.exe", Others("launch.exe"), 1252).undoable);
    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(state_.Path() + "/launch")) {
      if (entry.path().extension() == ".kept") kept = entry.path().string();
    }
    ASSERT_FALSE(kept.empty());
    change.make(folder_, kept);
    auto changed = Contents(folder_);
    UndoDone done = Undo();
    EXPECT_NE(done.refused.find(change.says), std::string::npos) << done.refused;
    EXPECT_TRUE(done.said.empty());
    // Nothing is undone, the fixes neither.
    EXPECT_EQ(Contents(folder_), changed);
  }
}

// A change of a folder made anew under the same name replaces the record of
// the old one, and the copies kept for it go: none is left behind.
TEST_F(ChangeTest, CopiesOfAFolderMadeAnewGoWithItsRecord) {
  for (int round = 0; round < 3; ++round) {
    // The old folder stays until the new one is made, so that the new one
    // cannot have its number.
    std::filesystem::rename(folder_.Path(), folder_.Path() + ".old");
    std::filesystem::create_directories(folder_.Path());
    std::filesystem::remove_all(folder_.Path() + ".old");
    folder_.Write("launch.exe", LauncherBytes());
    folder_.Write("Start.exe", LauncherBytes() + "another build");
    folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
    folder_.Write("my setup.exe", "a program\r\n");
    ASSERT_TRUE(RunFixKeeping(folder_.Path(), "launch.exe", Others("launch.exe"), 1252).undoable);
  }
  int copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(state_.Path() + "/launch")) {
    copies += entry.path().extension() == ".kept";
  }
  EXPECT_EQ(copies, 1);
}

// A journal is followed only when it is whole, in its form, this user's, in
// a state folder only this user may write, and leads nowhere outside the
// folder.
TEST_F(ChangeTest, AJournalNotToBeTrustedIsNotFollowed) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  TestFolder outside;
  outside.Write("victim.txt", "outside the folder");
  ASSERT_TRUE(Fix().undoable);
  std::string journal = JournalPath();
  std::string text = TestFolder::ReadPath(journal);
  auto replaced = [&text](const std::string& from, const std::string& to) {
    std::string changed = text;
    size_t at = changed.find(from);
    if (at != std::string::npos) changed.replace(at, from.size(), to);
    return changed;
  };
  std::string victim = "../" + LastPartOf(outside.Path()) + "/victim.txt";
  const struct {
    const char* name;
    std::function<void()> make;
    const char* says;
  } kJournals[] = {
      {"a path that climbs out",
       [&] {
         TestFolder::WritePath(journal,
                               replaced("step renamed my_setup.exe", "step renamed " + victim));
       },
       "damaged"},
      {"a path from the root",
       [&] {
         TestFolder::WritePath(journal, replaced("step renamed my_setup.exe",
                                                 "step renamed " + outside.Path() + "/victim.txt"));
       },
       "damaged"},
      {"a journal cut short",
       [&] { TestFolder::WritePath(journal, text.substr(0, text.size() - 2)); }, "damaged"},
      {"others may write it",
       [&] {
         TestFolder::WritePath(journal, text);
         chmod(journal.c_str(), 0666);
       },
       "others may write it"},
      {"the state folder others may write",
       [&] {
         TestFolder::WritePath(journal, text);
         chmod(journal.c_str(), 0600);
         chmod((state_.Path() + "/launch").c_str(), 0777);
       },
       "is not to be trusted"},
      {"another user's",
       [&] {
         chmod((state_.Path() + "/launch").c_str(), 0700);
         if (geteuid() == 0) chown(journal.c_str(), 65534, 65534);
       },
       "another user's"},
  };
  for (const auto& c : kJournals) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "another user's" && geteuid() != 0) continue;
    c.make();
    auto changed = Contents(folder_);
    UndoDone done = Undo();
    EXPECT_NE(done.refused.find(c.says), std::string::npos) << done.refused;
    EXPECT_FALSE(UndoPossible(Whole()));
    EXPECT_EQ(Contents(folder_), changed);
    EXPECT_EQ(outside.Read("victim.txt"), "outside the folder");
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"victim.txt"});
  }
}

// A step that could not be undone stays in the journal, with those before
// it: Undo, once the way is clear, takes them back.
TEST_F(ChangeTest, AStepNotUndoneStaysToBeUndone) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  ASSERT_TRUE(Fix().undoable);
  FailFileCall(FileCall::kRenameToNew, "my setup.exe", EIO);
  UndoDone first = Undo();
  EXPECT_NE(first.failure.find("\"my_setup.exe\""), std::string::npos) << first.failure;
  EXPECT_EQ(first.said.size(), 1u);  // autorun.inf
  EXPECT_TRUE(UndoPossible(Whole()));
  UndoDone second = Undo();
  EXPECT_EQ(second.failure + second.refused, "");
  EXPECT_EQ(second.said,
            std::vector<std::string>{"renamed \"my_setup.exe\" back as \"my setup.exe\""});
  EXPECT_EQ(Contents(folder_), before);
}

// ---- Fix all, one change: a failure puts back what it did ----

// Each step of Fix all that fails, at its own step: the folder is as it was,
// and the words say so.
TEST_F(ChangeTest, AFixThatCannotBeWrittenPutsBackWhatItDid) {
  const struct {
    const char* name;
    FileCall call;
    std::string on;
    std::vector<std::pair<std::string, std::string>> files;
  } kFailures[] = {
      {"the launcher not copied in",
       FileCall::kCreate,
       TemporaryName("launch.exe", 0).c_str(),
       {{"autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n"}, {"my setup.exe", "a program"}}},
      {"the launcher copied, not named",
       FileCall::kRenameToNew,
       "launch.exe",
       {{"autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n"}, {"my setup.exe", "a program"}}},
      {"autorun.inf not made",
       FileCall::kCreate,
       TemporaryName("autorun.inf", 0).c_str(),
       {{"setup.exe", "a program"}}},
      {"autorun.inf made, not named",
       FileCall::kRenameToNew,
       "autorun.inf",
       {{"setup.exe", "a program"}}},
      {"autorun.inf not replaced",
       FileCall::kExchange,
       "autorun.inf",
       {{"autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n"}, {"my setup.exe", "a program"}}},
  };
  SetHostKitLauncher(InSource("tests/data/launch.exe"));
  for (const auto& c : kFailures) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    for (const auto& [name, bytes] : c.files) folder_.Write(name, bytes);
    auto before = Contents(folder_);
    FailFileCall(c.call, c.on, ENOSPC);
    FolderFixed fixed = Fix();
    ResetFileCalls();
    EXPECT_NE(fixed.failure.find("nothing is changed"), std::string::npos) << fixed.failure;
    EXPECT_FALSE(fixed.undoable);
    EXPECT_EQ(Contents(folder_), before);
  }
}

// Keep X whose fixes cannot be written: the launchers removed are back,
// and the words say nothing of their going.
TEST_F(ChangeTest, KeepXThatCannotBeWrittenPutsTheLaunchersBack) {
  folder_.Write("Start.exe", LauncherBytes() + "another build");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  auto before = Contents(folder_);
  FailFileCall(FileCall::kExchange, "autorun.inf", EIO);
  FolderRun run = RunFixKeeping(folder_.Path(), "launch.exe", Others("launch.exe"), 1252);
  EXPECT_NE(run.fix_failure.find("nothing is changed"), std::string::npos) << run.fix_failure;
  for (const std::string& line : run.changes) {
    EXPECT_EQ(line.find("removed"), std::string::npos) << line;
  }
  EXPECT_EQ(Contents(folder_), before);
}

// Where a step cannot be put back, the words say which, not that nothing
// is changed.
TEST_F(ChangeTest, AStepThatCannotBePutBackIsSaid) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  FailFileCall(FileCall::kExchange, "autorun.inf", EIO);
  FailFileCall(FileCall::kRenameToNew, "my setup.exe", EIO);
  FolderFixed fixed = Fix();
  EXPECT_NE(fixed.failure.find("put back, but for this"), std::string::npos) << fixed.failure;
  EXPECT_NE(fixed.failure.find("\"my_setup.exe\""), std::string::npos) << fixed.failure;
  EXPECT_EQ(fixed.failure.find("nothing is changed"), std::string::npos) << fixed.failure;
}

// A launcher's name with a path: nothing is copied outside the folder, and
// no fix says it would be.
TEST_F(ChangeTest, NothingIsCopiedOutsideTheFolder) {
  SetHostKitLauncher(InSource("tests/data/launch.exe"));
  std::filesystem::remove(folder_.Path() + "/launch.exe");
  folder_.Write("disc/autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  folder_.Write("disc/setup.exe", "a program");
  auto before = Contents(folder_);
  FolderFixed fixed = FixFolder(folder_.Path() + "/disc", "../x.exe", 1252, true);
  EXPECT_EQ(Contents(folder_), before);
  for (const CheckWarning& warning : fixed.report.warnings) {
    EXPECT_EQ(warning.fix.find("copy ../x.exe"), std::string::npos) << warning.fix;
  }
  EXPECT_TRUE(fixed.changes.empty());
  FolderChange change(FolderMadeWhole(folder_.Path() + "/disc"), "the fixes were written");
  FileError error;
  EXPECT_FALSE(change.Make("../x.exe", "MZ", error));
  EXPECT_FALSE(change.Rename("setup.exe", "../setup.exe", error));
  EXPECT_EQ(Contents(folder_), before);
}

// ---- Links: nothing is written through one ----

// A file to rename behind a link to a folder elsewhere: the link is said,
// and nothing is written there, nor in the folder.
TEST_F(ChangeTest, NothingIsRenamedThroughALink) {
  TestFolder elsewhere;
  elsewhere.Write("my setup.exe", "someone else's");
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), (folder_.Path() + "/sub").c_str()), 0);
  folder_.Write("autorun.inf", "[autorun]\r\nopen=sub\\my setup.exe\r\n");
  auto before = Contents(folder_);
  FolderFixed fixed = Fix();
  EXPECT_NE(fixed.failure.find("symbolic link"), std::string::npos) << fixed.failure;
  EXPECT_NE(fixed.failure.find("nothing is changed"), std::string::npos) << fixed.failure;
  EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"my setup.exe"});
  EXPECT_EQ(Contents(folder_), before);
}

// A link planted in the place of a folder after it was reached: the rename
// is made in the folder reached, never where the link leads.
TEST_F(ChangeTest, ALinkPlantedMeanwhileLeadsNoWriteElsewhere) {
  TestFolder elsewhere;
  elsewhere.Write("my setup.exe", "someone else's");
  folder_.Write("sub/my setup.exe", "the disc's");
  folder_.Write("autorun.inf", "[autorun]\r\nopen=sub\\my setup.exe\r\n");
  std::string sub = folder_.Path() + "/sub", link_to = elsewhere.Path();
  BeforeFileCall(FileCall::kRenameToNew, "my_setup.exe", [sub, link_to] {
    ASSERT_EQ(rename(sub.c_str(), (sub + ".moved").c_str()), 0);
    ASSERT_EQ(symlink(link_to.c_str(), sub.c_str()), 0);
  });
  Fix();
  EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"my setup.exe"});
  EXPECT_EQ(elsewhere.Read("my setup.exe"), "someone else's");
}

// Two fixes at once, the other one just ahead: the one behind names the
// file it lost, and leaves what the other wrote.
TEST_F(ChangeTest, TheFixBehindNamesTheFileItLost) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=my setup.exe\r\n");
  folder_.Write("my setup.exe", "a program\r\n");
  BeforeFileCall(FileCall::kRenameToNew, "my_setup.exe", [this] {
    std::filesystem::rename(folder_.Path() + "/my setup.exe", folder_.Path() + "/my_setup.exe");
    folder_.Write("autorun.inf", "[autorun]\r\nopen=my_setup.exe\r\n");
  });
  FolderFixed fixed = Fix();
  EXPECT_NE(fixed.failure.find("\"my setup.exe\" is gone since the folder was checked"),
            std::string::npos)
      << fixed.failure;
  EXPECT_EQ(fixed.failure.find("\"\""), std::string::npos) << fixed.failure;
  EXPECT_EQ(folder_.Read("autorun.inf"), "[autorun]\r\nopen=my_setup.exe\r\n");
  EXPECT_EQ(folder_.Read("my_setup.exe"), "a program\r\n");
}

}  // namespace
