/*
 * Runs a check, a fix or an undo on one folder and gathers what was done, what went wrong and the
 * report in one FolderRun. Each run first settles the folder's path and returns early, with an
 * exit code and the reason, when that is no folder. Fixes and undo change the disc before the
 * report is taken, so that it tells of the folder as it then stands. FixesInWords turns a finished
 * run into lines for a person, from its changes and the warnings left in its report.
 */
#include "check_run.h"

#include <algorithm>

#include "author_files.h"
#include "check_platform.h"
#include "exit_codes.h"
#include "fix_folder.h"
#include "folder_change.h"
#include "launcher_program.h"
#include "listed.h"

namespace {

// The folder must be one: a typo, or a file given, is not a broken disc.
std::string NotAFolder(const std::string& folder) {
  PathKind kind = KindOfPath(folder);
  if (kind == PathKind::kNone) return "there is no folder '" + folder + "'";
  if (kind != PathKind::kFolder) {
    return "'" + folder + "' is a file, not a folder: give the folder that holds autorun.inf";
  }
  return "";
}

}  // namespace

FolderRun RunOnFolder(std::string folder, const std::string& launcher_name, unsigned codepage,
                      bool launcher_given, bool fix, const FixChoices& chosen) {
  FolderRun run;
  folder = FolderAsMeant(folder);
  if (std::string why = NotAFolder(folder); !why.empty()) {
    run.stopped = {kExitNotAFolder, why};
    return run;
  }
  if (fix) {
    FolderFixed fixed = FixFolder(folder, launcher_name, codepage, launcher_given, chosen);
    // All of the result is taken over before the failure is looked at, so a run that fails part
    // way still carries its changes, its undo state and its report.
    run.changes = std::move(fixed.changes);
    run.fix_failure = std::move(fixed.failure);
    run.undoable = fixed.undoable;
    run.kept_as = std::move(fixed.kept_as);
    run.no_undo = std::move(fixed.no_undo);
    run.report = std::move(fixed.report);
    if (!run.fix_failure.empty()) {
      run.stopped = {kExitFixFailed, "--fix cannot write in '" + folder + "': " + run.fix_failure};
      return run;
    }
  } else {
    run.report = CheckFolder(folder, launcher_name, codepage, launcher_given);
  }
  // The report stays in the run beside the reason; with `stopped` set, ExitCode gives the code
  // from here and not the report's.
  if (!run.report.settings_not_a_file.empty()) {
    run.stopped = {kExitSettingsNotAFile,
                   "autorun.inf in '" + folder + "' is " + run.report.settings_not_a_file +
                       ", not a file: what the launcher would read from it depends on what is at "
                       "its other end, so nothing is checked"};
  } else if (run.report.unreadable_here) {
    run.stopped = {kExitUnreadableHere, run.report.unreadable_reason};
  }
  return run;
}

namespace {

// Removes the launcher `other` as one step of `change`, when it is still
// the launcher judged; why not, else.
std::string RemoveLauncher(const std::string& folder, const JudgedLauncher& other,
                           FolderChange& change) {
  FileRead read;
  FileError error;
  if (!ReadWhole(JoinPath(folder, other.name), kLargestLauncher, read, error)) {
    return "cannot read " + other.name + ": " + error.words;
  }
  // Both must hold: the bytes are a launcher's, and the file is still the one judged. Another
  // launcher put under the same name passes the first test only.
  if (!IsLauncherFile(read.bytes) || !SameFileUnchanged(read.state, other.state)) {
    return other.name + " changed since the folder was checked: check it again";
  }
  if (!change.Remove(other.name, read, error)) {
    return "cannot remove " + other.name + ": " + error.words;
  }
  return "";
}

}  // namespace

FolderRun RunFixKeeping(std::string folder, const std::string& keep,
                        const std::vector<JudgedLauncher>& others, unsigned codepage,
                        const FixChoices& chosen) {
  FolderRun run;
  folder = FolderAsMeant(folder);
  if (std::string why = NotAFolder(folder); !why.empty()) {
    run.stopped = {kExitNotAFolder, why};
    return run;
  }
  std::vector<std::string> said;
  std::string failure;
  FolderFixed fixed;
  {
    // Removals and fixes go through this one object, so a single Commit or Rollback settles them
    // together.
    FolderChange change(FolderMadeWhole(folder), "the fixes were written");
    for (const JudgedLauncher& other : others) {
      failure = RemoveLauncher(folder, other, change);
      // The first failure also skips the fixes below: of three launchers, if the second cannot be
      // removed, the third is not tried and the first is rolled back.
      if (!failure.empty()) break;
      said.push_back("removed " + other.name + ": one launcher stays on the disc, " + keep);
    }
    if (failure.empty() && !WriteFixes(folder, keep, codepage, true, change, fixed, chosen)) {
      failure = fixed.failure;
    }
    if (failure.empty()) {
      run.no_undo = change.Commit();
      said.insert(said.end(), fixed.changes.begin(), fixed.changes.end());
      // Removals count even when no fix was needed: two launchers removed and nothing else written
      // leave two lines in `said`, so undo is offered unless Commit gave a reason against it.
      run.undoable = !said.empty() && run.no_undo.empty();
    } else {
      failure += "; " + AfterRollback(change.Rollback());
      // What stays, though the rest is put back.
      said = fixed.changes;
    }
  }
  run.changes = std::move(said);
  run.kept_as = fixed.kept_as;
  // Checked after a failure too, so the report is of the folder as the rollback left it.
  run.report = CheckFolder(folder, keep, codepage, true);
  if (!failure.empty()) {
    run.fix_failure = failure;
    run.stopped = {kExitFixFailed, "--fix cannot write in '" + folder + "': " + failure};
  }
  return run;
}

FolderRun UndoInFolder(std::string folder, const std::string& launcher_name, unsigned codepage,
                       bool launcher_given) {
  FolderRun run;
  folder = FolderAsMeant(folder);
  if (std::string why = NotAFolder(folder); !why.empty()) {
    run.stopped = {kExitNotAFolder, why};
    return run;
  }
  UndoDone done = UndoLast(FolderMadeWhole(folder));
  // Moved before the tests below, so a failure part way keeps the lines of what was put back; its
  // wording depends on whether there are some.
  run.changes = std::move(done.said);
  if (!done.refused.empty()) {
    run.stopped = {kExitNothingToUndo, done.refused};
    return run;
  }
  if (!done.failure.empty()) {
    run.stopped = {kExitFixFailed,
                   done.failure + (run.changes.empty() ? "; nothing is undone"
                                                       : "; what is said above is undone")};
    return run;
  }
  run.report = CheckFolder(folder, launcher_name, codepage, launcher_given);
  return run;
}

std::vector<std::string> FixesInWords(const FolderRun& run) {
  // Stopped before anything was written (no folder there, say): the stop
  // says why, once.
  if (run.stopped.failed() && run.changes.empty() && run.fix_failure.empty()) return {};
  std::vector<std::string> lines = run.changes;
  if (lines.empty() && run.fix_failure.empty()) lines.push_back("nothing to fix, nothing written");
  // What is left needs the author: where it is, for the report below to tell.
  std::vector<std::string> left;
  for (const CheckWarning& warning : run.report.warnings) {
    if (warning.note || warning.fix_line.Writes()) continue;
    std::string where = warning.line == 0 ? "the folder" : "line " + std::to_string(warning.line);
    if (std::find(left.begin(), left.end(), where) == left.end()) left.push_back(where);
  }
  if (run.fix_failure.empty() && !left.empty()) {
    lines.push_back("left for you, as the report below says (no fix the kit can write): " +
                    Listed(left));
  }
  return lines;
}
