// launch-check: what launch.exe would do in a folder, and the traps of its
// rules that an autorun.inf there falls into. What the launcher will do is
// the launcher's own decision (plan.h); this tells of it, and adds only the
// looking.
#pragma once

#include <string>
#include <vector>

#include "check_report.h"
#include "folder_names.h"

/// What the author chose where nothing in the folder says it, for the fixes
/// to write: where several OPEN lines compete, none of them the entry, the
/// one meant, as the plan's file numbers its lines (0: none chosen); where a
/// folder without autorun.inf holds several files to start, the one to start.
struct FixChoices {
  ReportLine open = 0;
  std::string start;
};

/// The folder as fixes would leave it, before anything is written: all of
/// autorun.inf as it would stand, the renames that come first, in order
/// (each as a fix line names it: UTF-8, relative to the folder), and the
/// files copied in.
struct PlannedFolder {
  std::string settings;
  /// False while autorun.inf stands as it is on the disk (missing): it is
  /// then read from there.
  bool settings_planned = true;
  struct Rename {
    std::string from, to;
  };
  std::vector<Rename> renames;
  struct Copy {
    std::string from, to;  // the file copied (a path), and its name in the folder
  };
  std::vector<Copy> copies;
  /// What the author chose where the check cannot know: see FixChoices.
  FixChoices chosen;
  /// The folder's names, listed once for every check of the plan (null:
  /// listed anew): nothing is written while a plan is made, so the listing
  /// holds. The plan's renames are laid over it for a check, and taken back.
  FolderNames* listed = nullptr;
};

/// Checks the launcher placed in `folder` under the name `launcher_name`,
/// reading names outside ASCII in `codepage`. When the name was not given
/// (`launcher_given` false) and no file of it is there, the one copy of the
/// launcher the folder holds is judged, if it holds one. A fix line is given
/// only where, written as it says, it keeps the launch: the launcher then
/// opens the file the line means, and, where it opened a file that was there
/// and was meant, that same file. With `planned`, the folder is checked as
/// the plan would leave it, and nothing is read of autorun.inf.
CheckReport CheckFolder(const std::string& folder, const std::string& launcher_name,
                        unsigned codepage, bool launcher_given = true,
                        const PlannedFolder* planned = nullptr);
