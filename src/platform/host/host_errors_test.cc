// The host's failures carry the numbers Windows gives for the same
// condition: each condition made for real on the host, the file then opened
// by the host's own CreateFileW.
#include "host_errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_code_pages.h"
#include "test_folder.h"

namespace {

// Checks that each way an open can fail ends in the right error number, from the path given to
// CreateFileW through to GetLastError. A table row holds a function that prepares the folder, a
// path below that folder and the expected number, and one parameterized body runs every row with a
// TestFolder of its own. Refusal by permissions has a separate test, since it has to be skipped
// for root.
struct ConditionCase {
  const char* name;
  void (*make)(const TestFolder& folder);  // lays the condition out in the folder
  const char* opened;                      // the path opened, under the folder
  DWORD number;                            // what Windows gives for it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConditionCase; failures then show the row's name instead of the struct's raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.name; }

class HostErrorsTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(HostErrorsTest, EachConditionHasWindowsNumber) {
  const ConditionCase& c = GetParam();
  TestFolder folder;
  c.make(folder);
  std::u16string path = HostWideOfBytes(CP_UTF8, folder.Path() + "/" + c.opened);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // Stops here if the open succeeded: a successful open does not clear the last error, so the
  // number compared next could be a stale one.
  ASSERT_EQ(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostErrorsTest,
    ::testing::Values(
        ConditionCase{"no_such_file", [](const TestFolder&) {}, "autorun.inf",
                      ERROR_FILE_NOT_FOUND},
        ConditionCase{"no_such_folder_on_the_way", [](const TestFolder&) {}, "disc/autorun.inf",
                      ERROR_PATH_NOT_FOUND},
        ConditionCase{"a_file_where_a_folder_should_be",
                      [](const TestFolder& f) { f.Write("disc", "a file"); }, "disc/autorun.inf",
                      ERROR_PATH_NOT_FOUND},
        ConditionCase{"a_folder_opened_as_a_file",
                      [](const TestFolder& f) { f.MakeFolder("autorun.inf"); }, "autorun.inf",
                      ERROR_ACCESS_DENIED},
        ConditionCase{"links_round_in_a_circle",
                      [](const TestFolder& f) {
                        // The targets are relative, so a leads to b and b back to a within the
                        // folder. The lookup of names uses lstat and finds the link itself; only
                        // the open follows it and fails with ELOOP.
                        ASSERT_EQ(symlink("b", (f.Path() + "/a").c_str()), 0);
                        ASSERT_EQ(symlink("a", (f.Path() + "/b").c_str()), 0);
                      },
                      "a", ERROR_CANT_RESOLVE_FILENAME},
        ConditionCase{
            "a_name_too_long", [](const TestFolder&) {},
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
            ERROR_FILENAME_EXCED_RANGE}),
    [](const auto& test) { return std::string(test.param.name); });

// Refused by its permissions: as root nothing is, so run as anyone else.
TEST(HostErrorsPermissionTest, AFileNoOneMayReadIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read every file";
  TestFolder folder;
  folder.Write("autorun.inf", "[autorun]\r\n");
  ASSERT_EQ(chmod((folder.Path() + "/autorun.inf").c_str(), 0), 0);
  std::u16string path = HostWideOfBytes(CP_UTF8, folder.Path() + "/autorun.inf");
  // Finding the name takes only the folder's permissions, so the refusal comes from open itself,
  // as EACCES.
  EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
