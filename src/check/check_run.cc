#include "check_run.h"

#include <algorithm>

#include "author_files.h"
#include "check_platform.h"
#include "exit_codes.h"
#include "fix_folder.h"
#include "launcher_program.h"
#include "listed.h"
#include "undo.h"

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
                      bool launcher_given, bool fix) {
  FolderRun run;
  folder = FolderAsMeant(folder);
  if (std::string why = NotAFolder(folder); !why.empty()) {
    run.stopped = {kExitNotAFolder, why};
    return run;
  }
  if (fix) {
    FolderFixed fixed = FixFolder(folder, launcher_name, codepage, launcher_given);
    run.changes = std::move(fixed.changes);
    run.fix_failure = std::move(fixed.failure);
    run.undoable = fixed.undoable;
    run.kept_as = std::move(fixed.kept_as);
    run.no_undo = std::move(fixed.no_undo);
    run.report = std::move(fixed.report);
    if (!run.fix_failure.empty()) {
      run.stopped = {kExitFixFailed, "--fix cannot write in '" + folder + "': " + run.fix_failure +
                                         (run.changes.empty() ? "; nothing is changed"
                                                              : "; the changes above stand")};
      return run;
    }
  } else {
    run.report = CheckFolder(folder, launcher_name, codepage, launcher_given);
  }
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

FolderRun RunFixKeeping(std::string folder, const std::string& keep,
                        const std::vector<std::string>& others, unsigned codepage) {
  folder = FolderAsMeant(folder);
  std::string whole = FolderMadeWhole(folder);
  UndoJournal removed{whole, "the fixes were written", {}};
  std::vector<std::string> said;
  std::string failure;
  for (const std::string& other : others) {
    std::string path = JoinPath(folder, other);
    FileRead read;
    FileError error;
    std::string kept;
    if (!ReadWhole(path, kLargestLauncher, read, error)) {
      failure = "cannot read " + other + ": " + error.words;
    } else if ((kept = KeepForUndo(whole, read.bytes, failure)).empty()) {
      failure = other + " is not removed: " + failure;
    } else if (!RemoveFile(path, error)) {
      RemoveFile(kept, error);
      failure = "cannot remove " + other + ": " + error.words;
    }
    if (!failure.empty()) break;
    UndoStep step;
    step.kind = UndoStep::kRemoved;
    step.path = FolderMadeWhole(path);
    step.other = kept;
    removed.steps.push_back(step);
    said.push_back("removed " + other + ": one launcher stays on the disc, " + keep);
  }
  FolderRun run;
  if (failure.empty()) {
    run = RunOnFolder(folder, keep, codepage, true, true);
  } else {
    run = RunOnFolder(folder, keep, codepage, true, false);
    run.fix_failure = failure;
    run.stopped = {kExitFixFailed, "--fix cannot write in '" + folder + "': " + failure};
  }
  // One change: the launchers removed, and the fixes, if any were written.
  UndoJournal fixes;
  bool fixed = run.undoable && !run.changes.empty() && LoadJournal(whole, fixes);
  if (fixed) removed.steps.insert(removed.steps.end(), fixes.steps.begin(), fixes.steps.end());
  if (!removed.steps.empty()) {
    run.no_undo.clear();
    run.undoable = SaveJournal(removed, run.no_undo);
  }
  said.insert(said.end(), run.changes.begin(), run.changes.end());
  run.changes = std::move(said);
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
  run.changes = std::move(done.said);
  if (!done.refused.empty()) {
    run.stopped = {kExitNothingToUndo, done.refused};
    return run;
  }
  if (!done.failure.empty()) {
    run.stopped = {kExitFixFailed, done.failure + (run.changes.empty()
                                                       ? "; nothing is undone"
                                                       : "; what is said above is undone")};
    return run;
  }
  run.report = CheckFolder(folder, launcher_name, codepage, launcher_given);
  return run;
}

std::vector<std::string> FixesInWords(const FolderRun& run) {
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
