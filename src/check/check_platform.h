// Where launch-check puts the launcher: per platform, in check_host.cc and
// check_win32.cc.
#pragma once

#include <string>

#include "text.h"

/// The AppFolder that a launcher in `folder` would have, ending with a
/// backslash; the settings file and the launch are named under it.
Text AppFolderForCheck(const std::string& folder);
