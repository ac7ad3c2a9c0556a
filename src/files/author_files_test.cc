// The seam to the author's files on the host: what it reads, what it
// refuses, and that what it writes takes nothing's place it should not.
#include "author_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "test_folder.h"

namespace {

class AuthorFilesTest : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return JoinPath(folder_.Path(), name); }
  std::vector<std::string> Names() const {
    std::vector<ListedName> listed;
    FileError error;
    EXPECT_TRUE(ListFolder(folder_.Path(), listed, error)) << error.words;
    std::vector<std::string> names;
    for (const ListedName& name : listed) names.push_back(name.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  mode_t ModeOf(const std::string& name) const {
    struct stat info;
    EXPECT_EQ(lstat(At(name).c_str(), &info), 0) << name;
    return info.st_mode & 07777;
  }
  FileRead Read(const std::string& name) const {
    FileRead read;
    FileError error;
    EXPECT_TRUE(ReadWhole(At(name), 1 << 20, read, error)) << name << ": " << error.words;
    return read;
  }

  TestFolder folder_;
};

TEST_F(AuthorFilesTest, ReadsAFileWholeWithinItsBound) {
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  FileRead read;
  FileError error;
  ASSERT_TRUE(ReadWhole(At("autorun.inf"), 27, read, error));
  EXPECT_EQ(read.bytes, "[autorun]\r\nopen=setup.exe\r\n");
  EXPECT_EQ(read.state.size, 27u);
  EXPECT_FALSE(ReadWhole(At("autorun.inf"), 26, read, error));
  EXPECT_EQ(error.kind, FileError::kTooLarge);
  EXPECT_EQ(error.size, 27u);
  EXPECT_FALSE(ReadWhole(At("nothing.inf"), 100, read, error));
  EXPECT_EQ(error.kind, FileError::kSystem);
  EXPECT_EQ(error.number, static_cast<unsigned long>(ENOENT));
}

// Nothing that is no file is read, and nothing keeps it waiting.
TEST_F(AuthorFilesTest, RefusesWhatIsNoFileWithoutWaiting) {
  folder_.MakeFolder("folder");
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  FileRead read;
  FileError error;
  for (const char* name : {"folder", "fifo"}) {
    EXPECT_FALSE(ReadWhole(At(name), 100, read, error)) << name;
    EXPECT_EQ(error.kind, FileError::kNotAFile) << name;
  }
  EXPECT_EQ(KindOfPath(At("fifo")), PathKind::kFifo);
  EXPECT_EQ(KindOfPath(At("folder")), PathKind::kFolder);
  EXPECT_EQ(KindOfPath(At("none")), PathKind::kNone);
  FilePart part;
  EXPECT_FALSE(part.Open(At("fifo"), error));
}

// A file whose size says 0 gives bytes without end: it reads as empty.
TEST_F(AuthorFilesTest, AFileThatSaysItIsEmptyIsReadAsEmpty) {
  FileRead read;
  FileError error;
  ASSERT_TRUE(ReadWhole("/proc/self/status", 100, read, error)) << error.words;
  EXPECT_EQ(read.bytes, "");
}

TEST_F(AuthorFilesTest, ReadsPartsOfAFile) {
  folder_.Write("launch.exe", "MZ0123456789");
  FilePart part;
  FileError error;
  ASSERT_TRUE(part.Open(At("launch.exe"), error));
  EXPECT_EQ(part.Size(), 12u);
  std::string bytes;
  ASSERT_TRUE(part.ReadAt(2, 4, bytes, error));
  EXPECT_EQ(bytes, "0123");
  EXPECT_FALSE(part.ReadAt(10, 4, bytes, error)) << "it ends before";
}

TEST_F(AuthorFilesTest, ListsAFolderWithoutItsDots) {
  folder_.Write("a.exe", "x");
  folder_.MakeFolder("sub");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.exe", "sub"}));
  std::vector<ListedName> listed;
  FileError error;
  EXPECT_FALSE(ListFolder(At("gone"), listed, error));
  EXPECT_EQ(error.number, static_cast<unsigned long>(ENOENT));
}

// A rename never takes the place of anything: a file, a folder, a link
// that leads nowhere.
TEST_F(AuthorFilesTest, RenamesNeverOverAnything) {
  folder_.Write("my setup.exe", "the program");
  folder_.Write("file", "a file");
  folder_.MakeFolder("folder");
  ASSERT_EQ(symlink("nowhere", At("link").c_str()), 0);
  FileError error;
  for (const char* taken : {"file", "folder", "link"}) {
    EXPECT_FALSE(RenameToNew(At("my setup.exe"), At(taken), error)) << taken;
    EXPECT_EQ(error.kind, FileError::kTaken) << taken;
  }
  EXPECT_EQ(folder_.Read("file"), "a file");
  ASSERT_TRUE(RenameToNew(At("my setup.exe"), At("my_setup.exe"), error)) << error.words;
  EXPECT_EQ(folder_.Read("my_setup.exe"), "the program");
  EXPECT_FALSE(NameIsTaken(At("my setup.exe")));
}

// A new file is made where nothing is: a link planted under its name is not
// followed, and what it leads to is not written.
TEST_F(AuthorFilesTest, WritesANewFileOnlyWhereNothingIs) {
  folder_.Write("outside", "someone else's");
  ASSERT_EQ(chmod(At("outside").c_str(), 0600), 0);
  ASSERT_EQ(symlink(At("outside").c_str(), At("planted").c_str()), 0);
  FileError error;
  EXPECT_FALSE(WriteNewFile(At("planted"), "the disc's", nullptr, error));
  EXPECT_EQ(error.kind, FileError::kTaken);
  EXPECT_EQ(folder_.Read("outside"), "someone else's");
  mode_t mask = umask(022);
  EXPECT_TRUE(WriteNewFile(At("new.inf"), "bytes", nullptr, error)) << error.words;
  umask(mask);
  EXPECT_EQ(folder_.Read("new.inf"), "bytes");
  EXPECT_EQ(ModeOf("new.inf"), 0644u);
}

// The file written has the mode of the one it stands for, whatever the
// umask says.
TEST_F(AuthorFilesTest, ANewFileTakesTheModeOfTheOneItStandsFor) {
  folder_.Write("autorun.inf", "old");
  ASSERT_EQ(chmod(At("autorun.inf").c_str(), 0664), 0);
  FileRead read = Read("autorun.inf");
  mode_t mask = umask(077);
  FileError error;
  EXPECT_TRUE(WriteNewFile(At("like.inf"), "new", &read.state, error)) << error.words;
  umask(mask);
  EXPECT_EQ(ModeOf("like.inf"), 0664u);
}

struct ModeCase {
  const char* name;
  mode_t mode;
  mode_t umask;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class ReplaceModeTest : public AuthorFilesTest, public ::testing::WithParamInterface<ModeCase> {};

// The new autorun.inf has the old one's mode, and the old one is kept as it
// was, its mode its own: a file no one else may read stays so, copy and all.
TEST_P(ReplaceModeTest, KeepsTheModeOfTheFileAndOfItsCopy) {
  const ModeCase& c = GetParam();
  folder_.Write("autorun.inf", "[autorun]\r\nopen=setup.exe ; x\r\n");
  ASSERT_EQ(chmod(At("autorun.inf").c_str(), c.mode), 0);
  FileRead read = Read("autorun.inf");
  mode_t mask = umask(c.umask);
  Replaced done;
  FileError error;
  bool replaced =
      ReplaceWhole(At("autorun.inf"), read, "[autorun]\r\nopen=setup.exe\r\n", done, error);
  umask(mask);
  ASSERT_TRUE(replaced) << error.words;
  EXPECT_EQ(done.kept_as, "autorun.inf.bak");
  EXPECT_FALSE(done.written_meanwhile);
  EXPECT_EQ(folder_.Read("autorun.inf"), "[autorun]\r\nopen=setup.exe\r\n");
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "[autorun]\r\nopen=setup.exe ; x\r\n");
  EXPECT_EQ(ModeOf("autorun.inf"), c.mode);
  EXPECT_EQ(ModeOf("autorun.inf.bak"), c.mode);
  EXPECT_EQ(Names(), (std::vector<std::string>{"autorun.inf", "autorun.inf.bak"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceModeTest,
                         ::testing::Values(ModeCase{"shared", 0664, 022},
                                           ModeCase{"private", 0600, 0},
                                           ModeCase{"read_only", 0444, 022},
                                           ModeCase{"umask_of_all", 0644, 0777}),
                         [](const auto& info) { return std::string(info.param.name); });

// Names taken by anything send the copy on to the next free name.
TEST_F(AuthorFilesTest, AKeptCopyTakesNoNameThatIsTaken) {
  folder_.Write("autorun.inf", "old");
  folder_.MakeFolder("autorun.inf.bak");
  ASSERT_EQ(symlink("/nowhere", At("autorun.inf.bak2").c_str()), 0);
  ASSERT_EQ(mkfifo(At("autorun.inf.bak3").c_str(), 0600), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(At("autorun.inf"), read, "new", done, error)) << error.words;
  EXPECT_EQ(done.kept_as, "autorun.inf.bak4");
  EXPECT_EQ(folder_.Read("autorun.inf.bak4"), "old");
  EXPECT_EQ(KindOfPath(At("autorun.inf.bak")), PathKind::kFolder);
}

// A name this program would take for its own file, taken already (planted,
// or left by a run that was killed): the next one is taken, and the one
// there stays.
TEST_F(AuthorFilesTest, ANameOfItsOwnThatIsTakenIsPassedBy) {
  folder_.Write("autorun.inf", "old");
  std::string planted = TemporaryNameBeside(At("autorun.inf"), "autorun.inf.launch", 0);
  folder_.Write(LastPartOf(planted), "planted");
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(At("autorun.inf"), read, "new", done, error)) << error.words;
  EXPECT_EQ(folder_.Read("autorun.inf"), "new");
  EXPECT_EQ(folder_.Read(LastPartOf(planted)), "planted");
  EXPECT_EQ(Names().size(), 3u);
}

// autorun.inf that is a link: the file it leads to stays as it is.
TEST_F(AuthorFilesTest, ALinkIsReplacedAndWhatItLeadsToStays) {
  folder_.Write("outside.inf", "old");
  ASSERT_EQ(symlink(At("outside.inf").c_str(), At("autorun.inf").c_str()), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(At("autorun.inf"), read, "new", done, error)) << error.words;
  EXPECT_EQ(folder_.Read("outside.inf"), "old");
  EXPECT_EQ(folder_.Read("autorun.inf"), "new");
}

// What changes after the read: saved in place, or as a new file in its
// place, or removed. Nothing is replaced, and nothing of ours is left.
struct ChangeCase {
  const char* name;
  void (*change)(const std::string& path);
  const char* now;  // what autorun.inf holds after, or null: nothing
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ReplaceChangedTest : public AuthorFilesTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ReplaceChangedTest, ReplacesNothingThatChangedSinceItWasRead) {
  const ChangeCase& c = GetParam();
  folder_.Write("autorun.inf", "read");
  FileRead read = Read("autorun.inf");
  c.change(At("autorun.inf"));
  Replaced done;
  FileError error;
  EXPECT_FALSE(ReplaceWhole(At("autorun.inf"), read, "fixed", done, error));
  EXPECT_EQ(error.kind, c.now != nullptr ? FileError::kChanged : FileError::kSystem) << error.words;
  if (c.now != nullptr) {
    EXPECT_EQ(folder_.Read("autorun.inf"), c.now);
    EXPECT_EQ(Names(), std::vector<std::string>{"autorun.inf"});
  } else {
    EXPECT_EQ(Names(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceChangedTest,
    ::testing::Values(ChangeCase{"saved_in_place",
                                 [](const std::string& path) {
                                   FILE* file = fopen(path.c_str(), "r+");
                                   fputs("edit", file);
                                   fclose(file);
                                 },
                                 "edit"},
                      ChangeCase{"saved_as_a_new_file",
                                 [](const std::string& path) {
                                   FileError error;
                                   ASSERT_TRUE(WriteNewFile(path + ".new", "read", nullptr, error));
                                   ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
                                 },
                                 "read"},
                      ChangeCase{"grown",
                                 [](const std::string& path) {
                                   FILE* file = fopen(path.c_str(), "a");
                                   fputs("+", file);
                                   fclose(file);
                                 },
                                 "read+"},
                      ChangeCase{"removed", [](const std::string& path) { unlink(path.c_str()); },
                                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Run as root, a file of another user's stays that user's, and its copy too.
TEST_F(AuthorFilesTest, KeepsTheOwnerOfTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  folder_.Write("autorun.inf", "old");
  ASSERT_EQ(chown(At("autorun.inf").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(At("autorun.inf").c_str(), 0600), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(At("autorun.inf"), read, "new", done, error)) << error.words;
  for (const char* name : {"autorun.inf", "autorun.inf.bak"}) {
    struct stat info;
    ASSERT_EQ(stat(At(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << name;
    EXPECT_EQ(info.st_gid, 65534u) << name;
    EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
  }
}

// A file made whole elsewhere takes the place of the one read, of nothing,
// or of whatever is there, as asked; else it waits where it is.
TEST_F(AuthorFilesTest, PutsAFileInPlaceOnlyAsAsked) {
  folder_.Write("OUT.exe", "old launcher");
  FileRead read = Read("OUT.exe");
  folder_.Write("made.tmp", "new launcher");
  FileError error;
  EXPECT_FALSE(PutInPlace(At("made.tmp"), At("OUT.exe"), nullptr, false, error));
  EXPECT_EQ(error.kind, FileError::kTaken);
  folder_.Write("OUT.exe", "changed");
  EXPECT_FALSE(PutInPlace(At("made.tmp"), At("OUT.exe"), &read, false, error));
  EXPECT_EQ(error.kind, FileError::kChanged);
  EXPECT_EQ(folder_.Read("OUT.exe"), "changed");
  EXPECT_EQ(folder_.Read("made.tmp"), "new launcher");
  read = Read("OUT.exe");
  ASSERT_TRUE(PutInPlace(At("made.tmp"), At("OUT.exe"), &read, false, error)) << error.words;
  EXPECT_EQ(folder_.Read("OUT.exe"), "new launcher");
  folder_.Write("made.tmp", "forced");
  ASSERT_TRUE(PutInPlace(At("made.tmp"), At("OUT.exe"), nullptr, true, error)) << error.words;
  EXPECT_EQ(folder_.Read("OUT.exe"), "forced");
  EXPECT_EQ(Names(), std::vector<std::string>{"OUT.exe"});
}

TEST(PathPartsTest, TakesPathsApartAsTheyAreWritten) {
  EXPECT_EQ(JoinPath("disc", "autorun.inf"), "disc/autorun.inf");
  EXPECT_EQ(JoinPath("disc/", "autorun.inf"), "disc/autorun.inf");
  EXPECT_EQ(JoinPath("", "autorun.inf"), "autorun.inf");
  EXPECT_EQ(LastPartOf("disc/sub/my setup.exe"), "my setup.exe");
  EXPECT_EQ(LastPartOf("setup.exe"), "setup.exe");
  EXPECT_EQ(FolderPartOf("disc/sub/setup.exe"), "disc/sub");
  EXPECT_EQ(FolderPartOf("/setup.exe"), "/");
  EXPECT_EQ(FolderPartOf("setup.exe"), "");
  EXPECT_NE(TemporaryNameBeside("disc/autorun.inf", "launch-stamp", 0),
            TemporaryNameBeside("disc/autorun.inf", "launch-stamp", 1));
  EXPECT_EQ(FolderPartOf(TemporaryNameBeside("disc/autorun.inf", "launch-stamp", 0)), "disc");
}

}  // namespace
