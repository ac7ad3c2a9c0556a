// The stand-in answers as the launcher expects Windows to.
#include "host_controls.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

using HostStandInTest = HostPlatformTest;

// Opens an existing file for reading through CreateFileA, so the bytes of `name` are read in the
// code page in force at the call. The caller closes the handle.
HANDLE Open(const char* name) {
  return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The error tells which part of the path is at fault: a missing last part gives
// ERROR_FILE_NOT_FOUND, while a missing folder, a file used as a folder or an unmapped drive gives
// ERROR_PATH_NOT_FOUND. A folder that exists is refused with ERROR_ACCESS_DENIED.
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
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.name), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // A failed open must not count as an open handle, or checks for leaked handles would go wrong.
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

TEST_F(HostStandInTest, ReadsThroughMappedDriveAndFailsAsPlanned) {
  folder_.Write("sub/file.inf", "abcdef");
  HANDLE file = Open("e:\\sub\\file.inf");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD got = 0;
  // The plan covers the second read alone. Of the six bytes, the first read takes "abcd", the
  // second fails, the third takes "ef" and the fourth finds the end.
  FailHostRead(1, 1117);
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "abcd");
  EXPECT_FALSE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), 1117u);
  // `got` held 4 from the read before, so the failing call itself must have set it to 0.
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr)) << "only one read fails";
  // The failed read did not move the file position: reading goes on right after "abcd".
  EXPECT_EQ(std::string(buffer, got), "ef");
  ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
  EXPECT_EQ(got, 0u) << "the end of the file is a read of no bytes";

  // A close that fails as planned still gives up the handle, so the count falls to 0 and a second
  // close of it fails too.
  FailHostClose(6);
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), 6u);
  EXPECT_EQ(HostOpenHandleCount(), 0);
  EXPECT_FALSE(CloseHandle(file)) << "a handle closes once";
}

TEST_F(HostStandInTest, ModuleFileNameIsCutShortAsWindowsDoes) {
  SetHostModuleFileName("E:\\Диск.exe");  // 11 UTF-16 units
  WCHAR buffer[16];
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 16), 11u);
  EXPECT_EQ(std::u16string(buffer), u"E:\\Диск.exe");
  // Ten units and the NUL fill the buffer, and the result equals the buffer's size. A caller knows
  // a cut path by that: with room for 16 the same path also gives 11, but there 11 is less than
  // the size.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 11), 11u) << "no room for the NUL: cut short";
  EXPECT_EQ(std::u16string(buffer), u"E:\\Диск.ex");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

struct ConversionCase {
  const char* name;
  UINT code_page;
  std::u16string wide;
  DWORD flags;
  bool ask_used_default;
  int result;  // 0: fails
  std::string bytes;
  bool used_default;
  DWORD error;  // when it fails
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of
// ConversionCase. Failures then show the case's name.
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class HostConversionTest : public HostPlatformTest,
                           public ::testing::WithParamInterface<ConversionCase> {};

// The code pages that the launcher's tests need, converted as Windows does.
TEST_P(HostConversionTest, SpellsAsTheCodePageDoes) {
  const ConversionCase& c = GetParam();
  SetHostCodePage(c.code_page);
  char bytes[32] = {};
  // Starts as neither TRUE nor FALSE. If the call left it alone it would count as true, and the
  // cases that expect false would fail.
  BOOL used_default = 7;
  // The length is passed outright, so no NUL is converted or counted: the 8 units of "Ascii" give
  // 8 bytes.
  int got =
      WideCharToMultiByte(CP_ACP, c.flags, c.wide.data(), static_cast<int>(c.wide.size()), bytes,
                          sizeof bytes, nullptr, c.ask_used_default ? &used_default : nullptr);
  EXPECT_EQ(got, c.result);
  if (c.result == 0) {
    EXPECT_EQ(GetLastError(), c.error);
    return;
  }
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(got)), c.bytes);
  if (c.ask_used_default) {
    EXPECT_EQ(used_default != 0, c.used_default);
  }
}

// Results count bytes, not letters: "Katakana" is 3 letters of 2 bytes, "Utf8" is 1 + 2 + 4 = 7.
// The second byte of the first katakana letter is 5C, the same as a backslash. "\xDC" stands apart
// from "ber" because b and e would be read as further hex digits. The names become parts of test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostConversionTest,
    ::testing::Values(ConversionCase{"Ascii", 1252, u"E:\\disc\\", WC_NO_BEST_FIT_CHARS, true, 8,
                                     "E:\\disc\\", false, 0},
                      ConversionCase{"Latin", 1252, u"\u00DCber", WC_NO_BEST_FIT_CHARS, true, 4,
                                     "\xDC"
                                     "ber",
                                     false, 0},
                      ConversionCase{"BestFit", 1252, u"P\u0142yta", 0, true, 5, "Plyta", false, 0},
                      ConversionCase{"NoBestFit", 1252, u"P\u0142yta", WC_NO_BEST_FIT_CHARS, true,
                                     5, "P?yta", true, 0},
                      ConversionCase{"Cyrillic", 1252, u"\u0414\u0438", WC_NO_BEST_FIT_CHARS, true,
                                     2, "??", true, 0},
                      ConversionCase{"Katakana", 932, u"\u30BD\u30D5\u30C8", WC_NO_BEST_FIT_CHARS,
                                     true, 6, "\x83\x5C\x83\x74\x83\x67", false, 0},
                      ConversionCase{"Utf8", 65001, u"D\u0438\U0001F4BF", WC_ERR_INVALID_CHARS,
                                     false, 7, "D\xD0\xB8\xF0\x9F\x92\xBF", false, 0},
                      ConversionCase{"Utf8BrokenPair", 65001, u"a\xD800", WC_ERR_INVALID_CHARS,
                                     false, 0, "", false, ERROR_NO_UNICODE_TRANSLATION},
                      ConversionCase{"Utf8TakesNoUsedDefault", 65001, u"a", 0, true, 0, "", false,
                                     ERROR_INVALID_PARAMETER},
                      ConversionCase{"Utf8TakesNoBestFitFlag", 65001, u"a", WC_NO_BEST_FIT_CHARS,
                                     false, 0, "", false, ERROR_INVALID_PARAMETER}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(HostStandInTest, ShortNamesStandForTheLongOnes) {
  folder_.Write("Płyta/autorun.inf", "x");
  SetHostShortName("E:\\Płyta", "E:\\PYTA~1");
  WCHAR buffer[64];
  // The short name was set without a trailing backslash, yet the one asked for is kept: 9 units
  // and the backslash make 10. On success the NUL is not counted, but when the buffer is too small
  // it is, hence 11 below.
  EXPECT_EQ(GetShortPathNameW(u"E:\\Płyta\\", buffer, 64), 10u);
  EXPECT_EQ(std::u16string(buffer), u"E:\\PYTA~1\\");
  EXPECT_EQ(GetShortPathNameW(u"E:\\Płyta\\", buffer, 5), 11u) << "the size needed, NUL and all";
  EXPECT_EQ(GetShortPathNameW(u"E:\\other\\", buffer, 64), 9u) << "no short name: as it stands";
  HANDLE file = Open("E:\\PYTA~1\\autorun.inf");
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  FailHostShortPaths(5);
  EXPECT_EQ(GetShortPathNameW(u"E:\\Płyta\\", buffer, 64), 0u);
  EXPECT_EQ(GetLastError(), 5u);
}

TEST_F(HostStandInTest, NamesAreReadInTheCodePage) {
  folder_.Write("\u00DCberblick.exe", "x");  // Überblick.exe
  folder_.Write("\u30BD\u30D5\u30C8/a", "x");
  HANDLE latin = Open(
      "E:\\\xDC"
      "berblick.exe");
  EXPECT_NE(latin, INVALID_HANDLE_VALUE);
  CloseHandle(latin);
  // The Latin name had to be opened before this switch, as byte DC is another letter in 932.
  SetHostCodePage(932);
  // The 5C after the first 83 is half of a letter here and must not split the path.
  HANDLE katakana = Open("E:\\\x83\x5C\x83\x74\x83\x67\\a");
  EXPECT_NE(katakana, INVALID_HANDLE_VALUE);
  CloseHandle(katakana);
  EXPECT_EQ(GetFileAttributesA("E:\\\x83\x5C\x83\x74\x83\x67"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("E:\\none"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HostStandInTest, KeepsTheEnvironment) {
  EXPECT_EQ(GetEnvironmentVariableA("LAUNCH_TEST", nullptr, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  SetEnvironmentVariableA("LAUNCH_TEST", "12345");
  char value[4];
  // Five characters and the NUL do not fit in 4 bytes, so the result is 6. Once the value fits,
  // the result is its length without the NUL, 5.
  EXPECT_EQ(GetEnvironmentVariableA("LAUNCH_TEST", value, sizeof value), 6u) << "the size needed";
  char whole[8];
  EXPECT_EQ(GetEnvironmentVariableA("LAUNCH_TEST", whole, sizeof whole), 5u);
  EXPECT_STREQ(whole, "12345");
}

TEST_F(HostStandInTest, AllocationsFailAfterThePlannedNumber) {
  // A HeapReAlloc counts against the plan like a HeapAlloc, so these two calls use it up and both
  // later ones fail.
  FailHostAllocations(2);
  void* a = HeapAlloc(GetProcessHeap(), 0, 8);
  void* b = HeapReAlloc(GetProcessHeap(), 0, a, 16);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 8), nullptr);
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 8), nullptr);
  // Only `b` is freed: the successful HeapReAlloc took over the block of `a`.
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

// EXPECT_EXIT runs the call in a child process, so the test program outlives it. A plain TEST has
// no fixture to set the platform up, so the reset is made here.
TEST(HostStandInDeathTest, ExitProcessEndsTheProcessWithTheCode) {
  ResetHostPlatform();
  EXPECT_EXIT(ExitProcess(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
