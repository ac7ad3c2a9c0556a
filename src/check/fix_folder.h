// The fixes written into a folder, as launch-check --fix and the kit's
// window apply them: one at a time, each checked again before the next, and
// only those that keep the launch (CheckFolder offers no other).
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "folder_change.h"

/// What the fixes came to.
struct FolderFixed {
  std::vector<std::string> changes;  // what was done, a line each, in order
  std::string failure;               // not empty: a write failed, and this says why
  std::string kept_as;               // the name autorun.inf as it was is kept under, if it is
  bool undoable = false;             // what was written can be undone (UndoLast)
  std::string no_undo;               // else, where something was written, why not
  CheckReport report;                // the check of the folder as it is now
};

/// Writes into `folder` every fix line the check offers, as steps of
/// `change`: the fixes found one at a time, each in a check of the folder as
/// the ones before would leave it, all in memory; then written at once: the
/// files a fix names renamed (never over a file that is there), the kit's
/// launcher copied in, autorun.inf replaced (every byte it does not fix
/// kept, the file as it was kept beside it, under a name that takes no
/// earlier copy's place) or made. False, with why in `fixed.failure`, when a
/// step fails: the steps done stay in `change`, for its caller to put back.
/// `fixed.report` is not made.
/// `chosen`: what the author chose where nothing in the folder says it.
bool WriteFixes(const std::string& folder, const std::string& launcher_name, unsigned codepage,
                bool launcher_given, FolderChange& change, FolderFixed& fixed,
                const FixChoices& chosen = FixChoices());

/// WriteFixes in a change of its own, committed once all is written, and
/// put back else; then the folder checked as it is now.
FolderFixed FixFolder(const std::string& folder, const std::string& launcher_name,
                      unsigned codepage, bool launcher_given,
                      const FixChoices& chosen = FixChoices());

/// What a change that could not be written left, in words, once put back:
/// "nothing is changed", or what could not be put back.
std::string AfterRollback(const std::vector<std::string>& not_put_back);
