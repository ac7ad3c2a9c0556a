// The host's failures carry the numbers Windows gives for the same condition.
#include "host_errors.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

// None of these is ENOENT, so the number comes from the table alone and the path plays no part.
// EXDEV has no row there and shows the fallback, ERROR_GEN_FAILURE.
TEST(HostErrorsTest, EachConditionHasWindowsNumber) {
  TestFolder folder;
  struct {
    int error;
    DWORD number;
  } cases[] = {{EACCES, ERROR_ACCESS_DENIED},
               {EPERM, ERROR_ACCESS_DENIED},
               {EISDIR, ERROR_ACCESS_DENIED},
               {ENOTDIR, ERROR_PATH_NOT_FOUND},
               {EIO, ERROR_NOT_READY},
               {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
               {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
               {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
               {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
               {EAGAIN, ERROR_NO_DATA},
               {ENOSPC, ERROR_DISK_FULL},
               {EXDEV, ERROR_GEN_FAILURE}};
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsErrorOf(c.error, folder.Path() + "/x"), c.number) << c.error;
  }
}

// The errno is handed in, so no file need be opened. Only the part up to the last slash is looked
// up: the test folder itself for "/missing", but the absent "gone/" for "/gone/missing".
TEST(HostErrorsTest, AMissingNameIsTheFilesOrAFoldersOnTheWay) {
  TestFolder folder;
  EXPECT_EQ(WindowsErrorOf(ENOENT, folder.Path() + "/missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WindowsErrorOf(ENOENT, folder.Path() + "/gone/missing"), ERROR_PATH_NOT_FOUND);
}

}  // namespace
