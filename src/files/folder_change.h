// One change the tools make in a folder (launch-check --fix, the kit's Fix
// all, Keep X and Make the launcher..., launch-stamp), as one transaction,
// as SQLite's journal makes one of many writes: each step is done at once,
// in a folder reached with no link on the way, and recorded; a change that
// is not committed puts back every step done, newest first; its commit is
// the one place its journal is saved, for Undo to take the change back as
// a whole, later, while the folder is as it left it.
#pragma once

#include <string>
#include <vector>

#include "author_files.h"
#include "journal.h"

class FolderChange {
 public:
  /// A change in `folder` (made whole, as its journal names it), which is
  /// `action` in words: "the fixes were written".
  FolderChange(std::string folder, std::string action);
  /// Not committed: every step done is put back (Rollback).
  ~FolderChange();
  FolderChange(const FolderChange&) = delete;
  FolderChange& operator=(const FolderChange&) = delete;

  /// Where the file a step replaces is kept: beside it, as NAME.bak, where
  /// the author sees it; or in the state folder, for Undo alone.
  enum class Keep { kBeside, kForUndo };

  /// Each step: paths relative to the folder, with the platform's separator;
  /// false, with why, when it is not done (and then nothing of it is).
  /// Makes `path` a new file holding `bytes`, where nothing has its name.
  bool Make(const std::string& path, const std::string& bytes, FileError& error);
  /// Replaces the file `path`, as it was read (`read`), with `bytes`, as
  /// ReplaceWhole does; `done` tells where the file replaced is kept.
  bool Replace(const std::string& path, const FileRead& read, const std::string& bytes, Keep keep,
               Replaced& done, FileError& error);
  /// Renames the file `from` as `to` (a path in the same folder), never over
  /// anything.
  bool Rename(const std::string& from, const std::string& to, FileError& error);
  /// Removes the file `path` while it is still the one read (`read`, else
  /// kChanged); a copy is kept in the state folder for Undo, and where none
  /// can be kept, it is not removed.
  bool Remove(const std::string& path, const FileRead& read, FileError& error);

  /// True once a step is done.
  bool HasSteps() const { return !steps_.empty(); }

  /// The change stands: its journal saved in place of the folder's last
  /// one, for Undo. Why it cannot be undone (no state folder, say), or
  /// empty: it can, or nothing was done (and the last journal stays).
  std::string Commit();

  /// Puts back every step done, newest first, each only while the folder is
  /// as the step left it: what could not be put back, a line each; empty
  /// when all was.
  std::vector<std::string> Rollback();

 private:
  bool HoldRoot(FileError& error);
  bool HoldState(FileError& error);
  // Holds the folder of `path` under the root; its last part in `name`.
  bool HoldFolderOf(const std::string& path, HeldFolder& in, std::string& name, FileError& error);
  void Record(ChangeStep step);
  // Replace's two ways: the file replaced kept beside it, or in the state
  // folder; `step` gets what is kept.
  bool ReplaceKeepingBeside(const HeldFolder& in, const std::string& name, const FileRead& read,
                            const std::string& bytes, Replaced& done, ChangeStep& step,
                            FileError& error);
  bool ReplaceKeepingForUndo(const HeldFolder& in, const std::string& name, const FileRead& read,
                             const std::string& bytes, ChangeStep& step, FileError& error);

  std::string folder_, action_;
  HeldFolder root_, state_;
  std::string no_state_;  // why there is no state folder, once asked
  std::vector<ChangeStep> steps_;
  std::string cannot_undo_;  // a step done that Undo cannot take back, and why
  bool ended_ = false;
};

/// What undoing came to.
struct UndoDone {
  std::vector<std::string> said;  // what was put back, a line each
  std::string refused;  // not empty: nothing was undone (the folder changed since, say), and why
  std::string failure;  // not empty: a step could not be undone, and why; those before it are
};

/// Puts `folder` (made whole) back as it was before its last change, when
/// nothing in it changed since and every copy kept is as it was kept: every
/// step checked first, then taken back, the last first. A step that cannot
/// be taken back stays in the journal, with those before it.
UndoDone UndoLast(const std::string& folder);

/// Whether `folder` (made whole) has a last change that can be undone now
/// (nothing of it changed since), and, where it has one that cannot, why.
struct UndoState {
  bool possible = false;
  std::string why_not;  // empty where it is possible, or there is nothing to undo
};
UndoState UndoStateOf(const std::string& folder);

/// UndoStateOf(folder).possible.
inline bool UndoPossible(const std::string& folder) { return UndoStateOf(folder).possible; }
