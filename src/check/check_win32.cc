// On Windows, the launcher sits in the folder itself.
#include "check_platform.h"

Text AppFolderForCheck(const std::string& folder) {
  Text app_folder(folder.data(), folder.size());
  if (app_folder.IsEmpty() ||
      (app_folder.At(app_folder.Length()) != '\\' && app_folder.At(app_folder.Length()) != '/')) {
    app_folder.AppendByte('\\');
  }
  return app_folder;
}
