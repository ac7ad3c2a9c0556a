// On Windows, the launcher sits in the folder itself.
#include "check_platform.h"
#include "folder.h"

Text AppFolderForCheck(const std::string& folder) {
  // The launcher's own folder always comes with backslashes.
  Text app_folder(folder.data(), folder.size());
  for (size_t i = 1; i <= app_folder.Length(); ++i) {
    if (app_folder.At(i) == '/') app_folder.SetAt(i, '\\');
  }
  EndWithBackslash(app_folder);
  return app_folder;
}
