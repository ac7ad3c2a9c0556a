// The host's own file calls, as the shipped host tools use them: real files,
// Windows' numbers. (The stand-in, reset here, only hands the calls on.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "host_code_pages.h"
#include "host_controls.h"
#include "test_folder.h"
#include "windows_calls.h"

namespace {

// Exercises opening, reading, attributes, name matching and file identity on real files. The
// fixture maps drive E to a temporary folder: tests create files there by host path, then reach
// them by Windows path, so drive lookup, trimming and case matching all run before the POSIX call.
// Two tests stand outside the fixture because capitals and short paths need no files.
class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostPlatform();
    MapHostDrive('E', folder_.Path());
  }
  // Runs while folder_ still exists, and closes the handles of a test that stopped at a failed
  // ASSERT before its own CloseHandle.
  void TearDown() override { ResetHostPlatform(); }

  // Takes the name in UTF-8, so tests can use letters outside the ANSI code page. An access of 0
  // asks only for the file's identity, not for its contents.
  static HANDLE Open(const std::string& name, DWORD access = GENERIC_READ) {
    return CreateFileW(HostWideOfBytes(CP_UTF8, name).c_str(), access, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  TestFolder folder_;
};

TEST_F(HostFilesTest, FailuresCarryTheNumbersWindowsGives) {
  folder_.MakeFolder("folder");
  folder_.Write("file", "x");
  ASSERT_EQ(symlink("loop2", (folder_.Path() + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (folder_.Path() + "/loop2").c_str()), 0);
  // Three rows give ERROR_PATH_NOT_FOUND by different ways: a folder missing on the way (ENOENT),
  // a file used as a folder (ENOTDIR), and an unmapped drive, which is refused before any POSIX
  // call.
  struct {
    std::string name;
    DWORD error;
  } cases[] = {{"E:\\missing", ERROR_FILE_NOT_FOUND},
               {"E:\\gone\\missing", ERROR_PATH_NOT_FOUND},
               {"E:\\file\\below", ERROR_PATH_NOT_FOUND},
               {"E:\\folder", ERROR_ACCESS_DENIED},
               {"E:\\loop1", ERROR_CANT_RESOLVE_FILENAME},
               {"E:\\" + std::string(300, 'n'), ERROR_FILENAME_EXCED_RANGE},
               {"Q:\\unmapped", ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.name), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(HostFilesTest, ReadsAFileToItsEnd) {
  folder_.Write("sub/file.inf", "abcdef");
  // The small drive letter finds the mapping made with 'E', because both are folded to one case.
  HANDLE file = Open("e:\\sub\\file.inf");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Smaller than the six-byte file, so the reads give 4, then the 2 left, then 0. No NUL is added,
  // hence the strings built from buffer and got.
  char buffer[4];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "abcd");
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "ef");
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(got, 0u) << "the end of the file is a read of no bytes";
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(HostFilesTest, NamesDifferingOnlyInLetterCaseAreOneName) {
  folder_.Write("Disc/Setup.EXE", "x");
  folder_.Write("\u00DCber/\u0434\u0438\u0441\u043A.exe", "x");
  EXPECT_EQ(GetFileAttributesW(HostWideOfBytes(CP_UTF8, "E:\\DISC\\setup.exe").c_str()),
            FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("E:\\disc"), FILE_ATTRIBUTE_DIRECTORY);
  // The number shows that the folder was matched first: disc becomes the stored Disc, whose folder
  // exists, so only the file is missing. Left as disc, it would give ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA("E:\\disc\\setup.com"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Every letter, not a to z alone.
  EXPECT_EQ(GetFileAttributesW(
                HostWideOfBytes(CP_UTF8, "E:\\\u00FCBER\\\u0414\u0418\u0421\u041A.EXE").c_str()),
            FILE_ATTRIBUTE_NORMAL);
}

// Capitals as Windows makes them: a length of -1 is the text and its NUL.
TEST(HostLetterCaseTest, CapitalsOfATextEndedByItsNul) {
  const WCHAR text[] = u"setup\u00E9";
  WCHAR capitals[8] = {};
  // Six letters and the NUL make 7. A size of 0 only asks for the count, so the null destination
  // is not written.
  EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text, -1, nullptr, 0), 7);
  ASSERT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text, -1, capitals, 8), 7);
  // The explicit length keeps the NUL in the comparison; a string built from the pointer alone
  // would end before it.
  EXPECT_EQ(std::u16string(capitals, 7), std::u16string(u"SETUP\u00C9\0", 7));
  EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text, 3, capitals, 8), 3);
}

// As Windows takes a path: each part without its trailing dots and spaces.
TEST_F(HostFilesTest, TrailingDotsAndSpacesAreNoPartOfAName) {
  folder_.Write("sub/setup.exe", "x");
  EXPECT_EQ(GetFileAttributesA("E:\\sub\\setup.exe."), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("E:\\sub.\\setup.exe"), FILE_ATTRIBUTE_NORMAL);
  // Dots and spaces are dropped in any mixture from the end: space, dot, space, until the final e
  // of exe.
  EXPECT_EQ(GetFileAttributesA("E:\\sub \\setup.exe . "), FILE_ATTRIBUTE_NORMAL);
  // A part that is just "." is kept whole and left for the host to resolve; trimming it would
  // leave an empty name.
  EXPECT_EQ(GetFileAttributesA("E:\\sub\\.\\setup.exe"), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(HostFilesTest, TellsWhichFileAPathNamesWithoutReadingIt) {
  folder_.Write("program.exe", "x");
  ASSERT_EQ(
      link((folder_.Path() + "/program.exe").c_str(), (folder_.Path() + "/other.exe").c_str()), 0);
  // The mode belongs to the inode, so this takes reading away from both hard links, not from
  // program.exe alone.
  ASSERT_EQ(chmod((folder_.Path() + "/program.exe").c_str(), 0), 0);
  BY_HANDLE_FILE_INFORMATION first, second;
  HANDLE a = Open("E:\\program.exe", 0), b = Open("E:\\OTHER.exe", 0);
  ASSERT_NE(a, INVALID_HANDLE_VALUE) << "no reading asked, none refused";
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(GetFileInformationByHandle(a, &first));
  ASSERT_TRUE(GetFileInformationByHandle(b, &second));
  // An index identifies a file only within its volume, so the volume numbers have to match as
  // well.
  EXPECT_EQ(first.nFileIndexLow, second.nFileIndexLow);
  EXPECT_EQ(first.dwVolumeSerialNumber, second.dwVolumeSerialNumber);
  EXPECT_EQ(first.nNumberOfLinks, 2u);
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(HostFilesTest, AFifoNeverKeepsItWaiting) {
  std::string fifo = folder_.Path() + "/autorun.inf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto start = std::chrono::steady_clock::now();
  // An ordinary open for reading would wait here until a writer came; the host opens without
  // blocking.
  HANDLE file = Open("E:\\autorun.inf");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[16];
  // Starts at a value other than 0, so that the 0 expected below must have been written by
  // ReadFile.
  DWORD got = 7;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u) << "a FIFO nobody writes to has ended";
  CloseHandle(file);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(GetFileAttributesA("E:\\autorun.inf"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "as Wine answers for one";
}

// A file that gives bytes without end while its size says 0 (as those of
// /proc do) is read as what its size says: an empty file.
TEST_F(HostFilesTest, AFileHoldsWhatItsSizeSays) {
  // The open follows the link, so the size consulted is that of the /proc file: 0, which leaves
  // nothing to read and ends in success with no bytes.
  ASSERT_EQ(symlink("/proc/self/pagemap", (folder_.Path() + "/autorun.inf").c_str()), 0);
  HANDLE file = Open("E:\\autorun.inf");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[4096];
  DWORD got = 7;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u);
  CloseHandle(file);
}

TEST(HostProcessTest, ShortFormsAreThePathsAsTheyStand) {
  WCHAR buffer[16];
  // The path is 9 UTF-16 units, with U+0142 counting as one. When it fits, the result leaves out
  // the NUL; when it does not, as with 5 below, the result is 9 + 1 = 10.
  EXPECT_EQ(GetShortPathNameW(u"E:\\P\u0142yta\\", buffer, 16), 9u);
  EXPECT_EQ(std::u16string(buffer), u"E:\\P\u0142yta\\");
  EXPECT_EQ(GetShortPathNameW(u"E:\\P\u0142yta\\", buffer, 5), 10u) << "the size needed";
}

}  // namespace
