// A check of one folder, or its fixes written, as launch-check and the
// kit's window both run it: the folder made sure of, the fixes, the report,
// and what stops a report, in words. Each says it in its own way.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "console.h"

struct FolderRun {
  /// What stopped the run before a report: launch-check's exit code for it
  /// (exit_codes.h), and why.
  Failure stopped;
  std::vector<std::string> changes;  // for fixes: what was done, a line each
  std::string fix_failure;           // for fixes: why a write failed
  std::string kept_as;               // for fixes: autorun.inf as it was is kept under this name
  bool undoable = false;             // for fixes: what was written can be undone
  std::string no_undo;               // else, where something was written, why not
  CheckReport report;                // when nothing stopped it

  /// launch-check's exit code: what stopped it, or the report's.
  int ExitCode() const { return stopped.failed() ? stopped.code : report.ExitCode(); }
};

/// Checks `folder` (FOLDER as given, made as it was meant), reading names in
/// `codepage`; with `fix`, writes the fixes first, as FixFolder does (with
/// `chosen`, what the author chose where nothing in the folder says it).
FolderRun RunOnFolder(std::string folder, const std::string& launcher_name, unsigned codepage,
                      bool launcher_given, bool fix, const FixChoices& chosen = FixChoices());

/// A launcher of the folder as the check judged it: its name, and the file
/// it was then.
struct JudgedLauncher {
  std::string name;
  FileState state;
};

/// Fix all where the folder holds several launchers and the author chose the
/// one to `keep`: the `others` removed first (kept for undo), each only
/// while it is still the launcher judged, then the fixes written as
/// RunOnFolder writes them, the folder checked under the name of the one
/// kept; one change, which a failure puts back, and Undo takes back, as a
/// whole.
FolderRun RunFixKeeping(std::string folder, const std::string& keep,
                        const std::vector<JudgedLauncher>& others, unsigned codepage,
                        const FixChoices& chosen = FixChoices());

/// Puts `folder` back as it was before the last change the tools made in it
/// (UndoLast), then checks it: `changes` says what was put back; what
/// stopped it is kExitNothingToUndo or kExitFixFailed.
FolderRun UndoInFolder(std::string folder, const std::string& launcher_name, unsigned codepage,
                       bool launcher_given);

/// What the fixes did, a line each, for a person: "nothing to fix, nothing
/// written" when nothing was, and the failure, when one came.
std::vector<std::string> FixesInWords(const FolderRun& run);
