// "Make the launcher": the author's icon, names, version and the launcher's
// name on the disc, written as launch-stamp writes them, into the folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

/// What the dialog starts from.
struct StampRequest {
  std::string folder;   // the folder, made whole
  std::string current;  // the launcher's name there, whether or not it is there yet
  std::string source;   // the launcher stamped: the folder's, or the kit's own launch.exe
};

/// What it came to.
struct StampOutcome {
  bool written = false;
  std::string name;               // the launcher's name now
  std::vector<std::string> said;  // what was done, a line each
};

/// Shows the dialog, modal to `owner`, until the launcher is written or the
/// author closes it.
StampOutcome RunStampDialog(HINSTANCE instance, HWND owner, const StampRequest& request);
