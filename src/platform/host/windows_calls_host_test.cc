// The stand-in answers as the launcher expects Windows to.
#include <gtest/gtest.h>

#include "host_controls.h"
#include "test_folder.h"

namespace {

using HostStandInTest = HostPlatformTest;

// Takes only files that already exist, since OPEN_EXISTING creates nothing, so a failure comes
// from the name alone.
HANDLE Open(const char* name) {
  return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(HostStandInTest, OpenFailuresCarryWindowsErrorNumbers) {
  folder_.MakeFolder("folder");
  folder_.Write("file", "x");
  struct {
    const char* name;
    DWORD error;
  } cases[] = {{"E:\\missing", ERROR_FILE_NOT_FOUND},
               {"E:\\gone\\missing", ERROR_PATH_NOT_FOUND},
               {"E:\\file\\below", ERROR_PATH_NOT_FOUND},
               {"E:\\folder", ERROR_ACCESS_DENIED},
               {"Q:\\unmapped", ERROR_PATH_NOT_FOUND}};
  // A missing last part gives "file not found", while a missing folder, a file used as a folder or
  // an unmapped drive gives "path not found".
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.name), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

TEST_F(HostStandInTest, ReadsThroughMappedDriveAndFailsAsPlanned) {
  folder_.Write("sub/file.inf", "abcdef");
  HANDLE file = Open("e:\\sub\\file.inf");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD got = 0;
  // The plan lets one read through and fails the next. The failed read takes no bytes, so the read
  // after it goes on at offset 4 and gets "ef".
  FailHostRead(1, 1117);
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "abcd");
  EXPECT_FALSE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), 1117u);
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr)) << "only one read fails";
  EXPECT_EQ(std::string(buffer, got), "ef");
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(got, 0u) << "the end of the file is a read of no bytes";

  FailHostClose(6);
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), 6u);
  // A close that reports failure still gives the handle up, so a caller must not try again.
  EXPECT_EQ(HostOpenHandleCount(), 0);
  EXPECT_FALSE(CloseHandle(file)) << "a handle closes once";
}

TEST_F(HostStandInTest, ModuleFileNameIsCutShortAsWindowsDoes) {
  SetHostModuleFileName("E:\\launch.exe");  // 13 characters
  char buffer[16];
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 16), 13u);
  EXPECT_STREQ(buffer, "E:\\launch.exe");
  // Both calls return 13, so the result shows a cut only when compared with the buffer size: 12
  // characters and the NUL fill 13 bytes.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 13), 13u) << "no room for the NUL: cut short";
  EXPECT_STREQ(buffer, "E:\\launch.ex");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(HostStandInTest, AllocationsFailAfterThePlannedNumber) {
  FailHostAllocations(2);
  void* a = HeapAlloc(GetProcessHeap(), 0, 8);
  // Growing a block counts as an allocation too, so this uses up the second one allowed. From then
  // on each request fails, not just one.
  void* b = HeapReAlloc(GetProcessHeap(), 0, a, 16);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 8), nullptr);
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 8), nullptr);
  HeapFree(GetProcessHeap(), 0, b);
}

TEST_F(HostStandInTest, RecordsShellCallsKeepingNullApartFromEmpty) {
  ShellExecuteA(nullptr, nullptr, "E:\\x.exe", "", nullptr, SW_SHOWNORMAL);
  ASSERT_EQ(HostShellCalls().size(), 1u);
  const HostShellCall& call = HostShellCalls()[0];
  EXPECT_FALSE(call.parameters_null);
  EXPECT_TRUE(call.directory_null);
  EXPECT_EQ(call.file, "E:\\x.exe");
}

TEST(HostStandInDeathTest, ExitProcessEndsTheProcessWithTheCode) {
  ResetHostPlatform();
  // EXPECT_EXIT runs the call in a child process, which must really end: an exception leaving the
  // statement would fail the test.
  EXPECT_EXIT(ExitProcess(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
