// On the host, the folder becomes drive E: of the stand-in for the Windows
// calls, and the launcher sits at E:\.
#include "check_platform.h"
#include "host_controls.h"

Text AppFolderForCheck(const std::string& folder) {
  MapHostDrive('E', folder);
  return Text("E:\\");
}
