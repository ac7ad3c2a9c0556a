// The fixes written into a folder, as launch-check --fix and the kit's
// window apply them: one at a time, each checked again before the next, and
// only those that keep the launch (CheckFolder offers no other).
#pragma once

#include <string>
#include <vector>

#include "check.h"

/// What the fixes came to.
struct FolderFixed {
  std::vector<std::string> changes;  // what was done, a line each, in order
  std::string failure;               // not empty: a write failed, and this says why
  std::string kept_as;               // the name autorun.inf as it was is kept under, if it is
  bool undoable = false;             // what was written can be undone (UndoLast)
  std::string no_undo;               // else, where something was written, why not
  CheckReport report;                // the check of the folder as it is now
};

/// Writes into `folder` every fix line the check offers, one at a time and
/// checking again after each: the files a fix names renamed (never over a
/// file that is there), autorun.inf rewritten through a temporary file that
/// takes its place only when whole, every byte it does not fix kept, and the
/// file as it was kept beside it, first, under a name that takes no earlier
/// copy's place. A fix that cannot be written leaves its step undone.
FolderFixed FixFolder(const std::string& folder, const std::string& launcher_name,
                      unsigned codepage, bool launcher_given);
