// The seam to the author's files on the host: what it reads, what it
// refuses, and that what it writes takes nothing's place it should not.
#include "author_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "author_files_platform.h"
#include "file_controls.h"
#include "test_folder.h"

namespace {

class AuthorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFileCalls();
    FileError error;
    ASSERT_TRUE(held_.Hold(folder_.Path(), error)) << error.words;
  }
  void TearDown() override { ResetFileCalls(); }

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
  HeldFolder held_;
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
    EXPECT_FALSE(RenameToNew(held_, "my setup.exe", taken, error)) << taken;
    EXPECT_EQ(error.kind, FileError::kTaken) << taken;
  }
  EXPECT_EQ(folder_.Read("file"), "a file");
  ASSERT_TRUE(RenameToNew(held_, "my setup.exe", "my_setup.exe", error)) << error.words;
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
  EXPECT_FALSE(WriteNewFile(held_, "planted", "the disc's", nullptr, error));
  EXPECT_EQ(error.kind, FileError::kTaken);
  EXPECT_EQ(folder_.Read("outside"), "someone else's");
  // Without a file to stand for, the mode is the user's own default.
  for (mode_t mask : {022, 077, 002}) {
    std::string name = "new" + std::to_string(mask) + ".inf";
    mode_t was = umask(mask);
    EXPECT_TRUE(WriteNewFile(held_, name, "bytes", nullptr, error)) << error.words;
    umask(was);
    EXPECT_EQ(folder_.Read(name), "bytes");
    EXPECT_EQ(ModeOf(name), 0666u & ~mask) << "umask " << mask;
  }
}

// The file written has the mode of the one it stands for, whatever the
// umask says.
TEST_F(AuthorFilesTest, ANewFileTakesTheModeOfTheOneItStandsFor) {
  folder_.Write("autorun.inf", "old");
  ASSERT_EQ(chmod(At("autorun.inf").c_str(), 0664), 0);
  FileRead read = Read("autorun.inf");
  mode_t mask = umask(077);
  FileError error;
  EXPECT_TRUE(WriteNewFile(held_, "like.inf", "new", &read.state, error)) << error.words;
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
      ReplaceWhole(held_, "autorun.inf", read, "[autorun]\r\nopen=setup.exe\r\n", done, error);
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

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceModeTest,
    ::testing::Values(ModeCase{"shared", 0664, 022}, ModeCase{"private", 0600, 0},
                      ModeCase{"read_only", 0444, 022}, ModeCase{"umask_of_all", 0644, 0777},
                      ModeCase{"setgid", 02664, 022}, ModeCase{"sticky", 01644, 022}),
    [](const auto& test) { return std::string(test.param.name); });

// Names taken by anything send the copy on to the next free name.
TEST_F(AuthorFilesTest, AKeptCopyTakesNoNameThatIsTaken) {
  folder_.Write("autorun.inf", "old");
  folder_.MakeFolder("autorun.inf.bak");
  ASSERT_EQ(symlink("/nowhere", At("autorun.inf.bak2").c_str()), 0);
  ASSERT_EQ(mkfifo(At("autorun.inf.bak3").c_str(), 0600), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error)) << error.words;
  EXPECT_EQ(done.kept_as, "autorun.inf.bak4");
  EXPECT_EQ(folder_.Read("autorun.inf.bak4"), "old");
  EXPECT_EQ(KindOfPath(At("autorun.inf.bak")), PathKind::kFolder);
}

// A name this program would take for its own file, taken already (planted,
// or left by a run that was killed): the next one is taken, and the one
// there stays.
TEST_F(AuthorFilesTest, ANameOfItsOwnThatIsTakenIsPassedBy) {
  folder_.Write("autorun.inf", "old");
  std::string planted = TemporaryName("autorun.inf.launch", 0);
  folder_.Write(planted, "planted");
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error)) << error.words;
  EXPECT_EQ(folder_.Read("autorun.inf"), "new");
  EXPECT_EQ(folder_.Read(planted), "planted");
  EXPECT_EQ(Names().size(), 3u);
}

// autorun.inf that is a link is left as it is, and so is what it leads to.
TEST_F(AuthorFilesTest, ALinkIsLeftAsItIs) {
  folder_.Write("outside.inf", "old");
  ASSERT_EQ(symlink(At("outside.inf").c_str(), At("autorun.inf").c_str()), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error));
  EXPECT_EQ(error.kind, FileError::kLink) << error.words;
  EXPECT_EQ(folder_.Read("outside.inf"), "old");
  folder_.Write("made.tmp", "new");
  EXPECT_FALSE(PutInPlace(held_, "made.tmp", "autorun.inf", &read, false, error));
  EXPECT_EQ(error.kind, FileError::kLink) << error.words;
  EXPECT_FALSE(ReadWholeIn(held_, "autorun.inf", 100, read, error));
  EXPECT_EQ(error.kind, FileError::kLink);
  EXPECT_EQ(Names(), (std::vector<std::string>{"autorun.inf", "made.tmp", "outside.inf"}));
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
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read, "fixed", done, error));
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
                                   FILE* file = fopen((path + ".new").c_str(), "w");
                                   fputs("read", file);
                                   fclose(file);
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
    [](const auto& test) { return std::string(test.param.name); });

// Run as root, a file of another user's stays that user's, and its copy too.
TEST_F(AuthorFilesTest, KeepsTheOwnerOfTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  folder_.Write("autorun.inf", "old");
  ASSERT_EQ(chown(At("autorun.inf").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(At("autorun.inf").c_str(), 0600), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error)) << error.words;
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
  EXPECT_FALSE(PutInPlace(held_, "made.tmp", "OUT.exe", nullptr, false, error));
  EXPECT_EQ(error.kind, FileError::kTaken);
  folder_.Write("OUT.exe", "changed");
  EXPECT_FALSE(PutInPlace(held_, "made.tmp", "OUT.exe", &read, false, error));
  EXPECT_EQ(error.kind, FileError::kChanged);
  EXPECT_EQ(folder_.Read("OUT.exe"), "changed");
  EXPECT_EQ(folder_.Read("made.tmp"), "new launcher");
  read = Read("OUT.exe");
  ASSERT_TRUE(PutInPlace(held_, "made.tmp", "OUT.exe", &read, false, error)) << error.words;
  EXPECT_EQ(folder_.Read("OUT.exe"), "new launcher");
  folder_.Write("made.tmp", "forced");
  ASSERT_TRUE(PutInPlace(held_, "made.tmp", "OUT.exe", nullptr, true, error)) << error.words;
  EXPECT_EQ(folder_.Read("OUT.exe"), "forced");
  EXPECT_EQ(Names(), std::vector<std::string>{"OUT.exe"});
}

// Run as root, a file of the user's own whose group is another keeps that group.
TEST_F(AuthorFilesTest, KeepsTheGroupOfTheUsersOwnFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file any group";
  folder_.Write("autorun.inf", "old");
  ASSERT_EQ(chown(At("autorun.inf").c_str(), geteuid(), 65534), 0);
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error)) << error.words;
  struct stat info;
  ASSERT_EQ(stat(At("autorun.inf").c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, 65534u);
}

// A folder under the one held is reached one folder at a time, and never
// through a link: one on the way is said, and nothing is written there.
TEST_F(AuthorFilesTest, AFolderUnderTheOneHeldIsReachedWithoutALink) {
  TestFolder elsewhere;
  elsewhere.Write("my setup.exe", "someone else's");
  folder_.MakeFolder("disc/real");
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), At("disc/sub").c_str()), 0);
  folder_.Write("disc/file", "a file");
  HeldFolder disc, under;
  FileError error;
  ASSERT_TRUE(disc.HoldUnder(held_, "disc", error)) << error.words;
  EXPECT_EQ(disc.Path(), At("disc"));
  EXPECT_FALSE(under.HoldUnder(disc, "sub", error));
  EXPECT_EQ(error.kind, FileError::kLink) << error.words;
  EXPECT_NE(error.words.find("\"sub\""), std::string::npos) << error.words;
  EXPECT_FALSE(under.HoldUnder(held_, "disc/sub", error));
  EXPECT_EQ(error.kind, FileError::kLink);
  EXPECT_FALSE(under.HoldUnder(disc, "file", error));
  EXPECT_EQ(error.kind, FileError::kNotAFile);
  for (const char* outside : {"..", "disc/../..", ".", "disc//real", "/etc"}) {
    EXPECT_FALSE(under.HoldUnder(held_, outside, error)) << outside;
  }
  EXPECT_EQ(elsewhere.Read("my setup.exe"), "someone else's");
  ASSERT_TRUE(under.HoldUnder(held_, "disc/real", error)) << error.words;
  EXPECT_TRUE(WriteNewFile(under, "new.exe", "x", nullptr, error)) << error.words;
  EXPECT_EQ(folder_.Read("disc/real/new.exe"), "x");
}

// A folder held stays the one reached: a link put in its place meanwhile
// leads no write elsewhere.
TEST_F(AuthorFilesTest, ALinkPlantedMeanwhileLeadsNoWriteElsewhere) {
  TestFolder elsewhere;
  elsewhere.Write("my setup.exe", "someone else's");
  folder_.Write("sub/my setup.exe", "the disc's");
  HeldFolder sub;
  FileError error;
  ASSERT_TRUE(sub.HoldUnder(held_, "sub", error)) << error.words;
  ASSERT_EQ(rename(At("sub").c_str(), At("moved").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), At("sub").c_str()), 0);
  ASSERT_TRUE(RenameToNew(sub, "my setup.exe", "my_setup.exe", error)) << error.words;
  EXPECT_EQ(elsewhere.Read("my setup.exe"), "someone else's");
  EXPECT_EQ(folder_.Read("moved/my_setup.exe"), "the disc's");
}

// What only this user may write is trusted; a file others may write, or
// another user's, is not, nor a link.
TEST_F(AuthorFilesTest, TellsWhatOnlyThisUserWrites) {
  folder_.Write("own", "x");
  folder_.Write("shared", "x");
  ASSERT_EQ(chmod(At("own").c_str(), 0600), 0);
  ASSERT_EQ(chmod(At("shared").c_str(), 0620), 0);
  ASSERT_EQ(symlink(At("own").c_str(), At("link").c_str()), 0);
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0700), 0);
  FileError error;
  EXPECT_TRUE(OnlyThisUserWrites(held_, "", error)) << error.words;
  EXPECT_TRUE(OnlyThisUserWrites(held_, "own", error)) << error.words;
  EXPECT_FALSE(OnlyThisUserWrites(held_, "shared", error));
  EXPECT_EQ(error.kind, FileError::kNotOwn);
  EXPECT_FALSE(OnlyThisUserWrites(held_, "link", error));
  EXPECT_EQ(error.kind, FileError::kLink);
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0777), 0);
  EXPECT_FALSE(OnlyThisUserWrites(held_, "", error));
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0700), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(At("own").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(OnlyThisUserWrites(held_, "own", error));
    EXPECT_NE(error.words.find("another user's"), std::string::npos) << error.words;
  }
}

// A file put back gets the time it was written.
TEST_F(AuthorFilesTest, GivesAFileItsTime) {
  folder_.Write("old.exe", "x");
  FileState like;
  like.written = 978307200LL * 1000000000 + 5;  // 2001
  FileError error;
  ASSERT_TRUE(GiveTimeAndAttributes(held_, "old.exe", like, error)) << error.words;
  FileState state;
  ASSERT_TRUE(StateIn(held_, "old.exe", state, error));
  EXPECT_EQ(state.written, like.written);
}

// The file flushed before it takes the old one's place, and the folder
// after, each at its step.
TEST_F(AuthorFilesTest, TheNewFileIsOnTheDiskBeforeItTakesThePlace) {
  folder_.Write("autorun.inf", "old");
  FileRead read = Read("autorun.inf");
  Replaced done;
  FileError error;
  ResetFileCalls();
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error)) << error.words;
  std::string made = TemporaryName("autorun.inf.launch", 0);
  const std::vector<std::string>& log = FileCallLog();
  auto at = [&log](const std::string& line) {
    return std::find(log.begin(), log.end(), line) - log.begin();
  };
  std::string folder = LastPartOf(folder_.Path());
  ASSERT_LT(at("sync " + made), static_cast<long>(log.size())) << ::testing::PrintToString(log);
  EXPECT_LT(at("sync " + made), at("exchange " + made + " autorun.inf"));
  EXPECT_LT(at("exchange " + made + " autorun.inf"), at("sync " + folder));
}

// Where the file system gives no second name and renames over what is
// there (FAT), each step's failure ends as its own: a name taken meanwhile
// stands, the file read is kept; a rename refused puts the file read back.
class ReplaceOnFatTest : public AuthorFilesTest {
 protected:
  void SetUp() override {
    AuthorFilesTest::SetUp();
    FailFileCall(FileCall::kLink, "", EPERM, 1000);
    FailFileCall(FileCall::kRenameToNew, "", EINVAL, 1000);
    FailFileCall(FileCall::kExchange, "", EINVAL, 1000);
    folder_.Write("autorun.inf", "read");
    read_ = Read("autorun.inf");
  }
  FileRead read_;
  Replaced done_;
  FileError error_;
};

TEST_F(ReplaceOnFatTest, ReplacesByMovingTheFileAside) {
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read_, "new", done_, error_)) << error_.words;
  EXPECT_EQ(folder_.Read("autorun.inf"), "new");
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "read");
}

TEST_F(ReplaceOnFatTest, AFileChangedSinceItWasReadIsNotReplaced) {
  folder_.Write("autorun.inf", "edited");
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read_, "new", done_, error_));
  EXPECT_EQ(error_.kind, FileError::kChanged) << error_.words;
  EXPECT_EQ(folder_.Read("autorun.inf"), "edited");
  EXPECT_EQ(Names(), std::vector<std::string>{"autorun.inf"});
}

TEST_F(ReplaceOnFatTest, ANameTakenMeanwhileStands) {
  BeforeFileCall(FileCall::kRenameToNew, "autorun.inf",
                 [this] { folder_.Write("autorun.inf", "saved meanwhile"); });
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read_, "new", done_, error_));
  EXPECT_EQ(error_.kind, FileError::kChanged) << error_.words;
  EXPECT_EQ(done_.kept_as, "autorun.inf.bak");
  EXPECT_EQ(folder_.Read("autorun.inf"), "saved meanwhile");
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "read");
  EXPECT_EQ(Names(), (std::vector<std::string>{"autorun.inf", "autorun.inf.bak"}));
}

TEST_F(ReplaceOnFatTest, ARenameRefusedPutsTheFileBack) {
  BeforeFileCall(FileCall::kRename, "autorun.inf.bak",
                 [] { FailFileCall(FileCall::kRename, "autorun.inf", EIO, 1); });
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read_, "new", done_, error_));
  EXPECT_EQ(error_.kind, FileError::kSystem) << error_.words;
  EXPECT_EQ(error_.number, static_cast<unsigned long>(EIO));
  EXPECT_EQ(folder_.Read("autorun.inf"), "read");
  EXPECT_EQ(Names(), std::vector<std::string>{"autorun.inf"});
}

// Where the names are swapped at once: a file saved just before the swap,
// as a new file in the place, stands, and the file read is kept; another
// run's replacement that kept the file read already leaves no second copy;
// a swap refused leaves the file as it was.
TEST_F(AuthorFilesTest, ASaveJustBeforeTheSwapStands) {
  folder_.Write("autorun.inf", "read");
  FileRead read = Read("autorun.inf");
  BeforeFileCall(FileCall::kExchange, "autorun.inf", [this] {
    folder_.Write("saved.tmp", "saved meanwhile");
    ASSERT_EQ(rename(At("saved.tmp").c_str(), At("autorun.inf").c_str()), 0);
  });
  Replaced done;
  FileError error;
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error));
  EXPECT_EQ(error.kind, FileError::kChanged) << error.words;
  EXPECT_EQ(done.kept_as, "autorun.inf.bak");
  EXPECT_EQ(folder_.Read("autorun.inf"), "saved meanwhile");
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "read");
  EXPECT_EQ(Names(), (std::vector<std::string>{"autorun.inf", "autorun.inf.bak"}));
}

TEST_F(AuthorFilesTest, AnotherRunsReplacementKeepsTheOneCopy) {
  folder_.Write("autorun.inf", "read");
  FileRead read = Read("autorun.inf");
  BeforeFileCall(FileCall::kExchange, "autorun.inf", [this] {
    ASSERT_EQ(link(At("autorun.inf").c_str(), At("autorun.inf.bak2").c_str()), 0);
    folder_.Write("theirs.tmp", "their fix");
    ASSERT_EQ(rename(At("theirs.tmp").c_str(), At("autorun.inf").c_str()), 0);
  });
  Replaced done;
  FileError error;
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error));
  EXPECT_EQ(error.kind, FileError::kChanged) << error.words;
  EXPECT_EQ(folder_.Read("autorun.inf"), "their fix");
  EXPECT_EQ(folder_.Read("autorun.inf.bak2"), "read");
  EXPECT_EQ(Names(), (std::vector<std::string>{"autorun.inf", "autorun.inf.bak2"}));
}

TEST_F(AuthorFilesTest, ASwapRefusedLeavesTheFileAsItWas) {
  folder_.Write("autorun.inf", "read");
  FileRead read = Read("autorun.inf");
  FailFileCall(FileCall::kExchange, "autorun.inf", EIO);
  Replaced done;
  FileError error;
  EXPECT_FALSE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error));
  EXPECT_EQ(error.number, static_cast<unsigned long>(EIO));
  EXPECT_EQ(folder_.Read("autorun.inf"), "read");
  EXPECT_EQ(Names(), std::vector<std::string>{"autorun.inf"});
}

// An editor that had the file open writes to it after the swap: what it
// wrote is kept, and said to be.
TEST_F(AuthorFilesTest, AFileWrittenToAsItIsReplacedIsSaidToBe) {
  folder_.Write("autorun.inf", "read");
  FileRead read = Read("autorun.inf");
  FILE* editor = fopen(At("autorun.inf").c_str(), "r+");
  ASSERT_NE(editor, nullptr);
  BeforeFileCall(FileCall::kSync, LastPartOf(folder_.Path()), [editor] {
    fputs("edit", editor);
    fclose(editor);
  });
  Replaced done;
  FileError error;
  ASSERT_TRUE(ReplaceWhole(held_, "autorun.inf", read, "new", done, error)) << error.words;
  EXPECT_TRUE(done.written_meanwhile);
  EXPECT_EQ(folder_.Read("autorun.inf"), "new");
  EXPECT_EQ(folder_.Read("autorun.inf.bak"), "edit");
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
  EXPECT_NE(TemporaryName("launch-stamp", 0), TemporaryName("launch-stamp", 1));
  EXPECT_TRUE(IsPlainName(TemporaryName("launch-stamp", 0)));
  for (const char* name : {"", ".", "..", "sub/x", "/x"}) EXPECT_FALSE(IsPlainName(name)) << name;
  EXPECT_TRUE(IsPlainName("..x"));
}

}  // namespace
