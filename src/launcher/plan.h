// What the launcher will do in its folder, decided in one place: the launcher
// acts on the answer, launch-check tells of it.
#pragma once

#include <stddef.h>

#include "folder_name.h"
#include "ini_file.h"
#include "runtime_error.h"
#include "settings_file.h"
#include "shell_launch.h"
#include "text.h"
#include "windows_calls.h"

/// What happens when the launcher runs. For a folder named in UTF-16, the
/// launch's file is named relative to it (and its folder is empty): the
/// shell is then asked in UTF-16.
struct LaunchPlan {
  enum Action {
    kReport,   // the fatal report: the settings file cannot be opened, read or closed
    kNothing,  // no entry, or an empty one
    kItself,   // the entry names the launcher itself, which it never starts again
    kLaunch,   // the shell is asked to open `launch`
  };
  Action action = kNothing;
  RuntimeError failure;  // for kReport
  ShellLaunch launch;    // for kItself and kLaunch
};

/// The path of the settings file in `app_folder` (empty, or ending with a
/// backslash).
Text SettingsPathIn(const Text& app_folder);

/// What the launcher in `app_folder` does, after `entry`, the lookup of its
/// entry in the settings file there: `own_program` names the launcher's own
/// file, which it never starts again.
LaunchPlan PlanForEntry(const FolderName& app_folder, IniLookup entry, const WCHAR* own_program);

/// What the launcher in `app_folder` does: reads its entry, then PlanForEntry.
LaunchPlan PlanLaunch(const FolderName& app_folder, const WCHAR* own_program);
