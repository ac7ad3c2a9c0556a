// The way back from the last change the tools made in a folder (launch-check
// --fix, the kit's Fix all and Make the launcher...): what each step did,
// written down outside the folder, in this user's own state folder, and
// undone only while the folder is as that change left it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "author_files.h"

/// One step of a change, as it is undone.
struct UndoStep {
  enum Kind {
    kRenamed,   // `path` was renamed from `other`
    kReplaced,  // `path` was replaced; what it held is kept as `other`
    kMade,      // `path` was made where nothing was
    kRemoved,   // `path` was removed; what it held is kept as `other`
  };
  Kind kind = kMade;
  std::string path, other;  // as author_files.h names paths
  /// What is at `path` once the step is done, for it to be undone only
  /// while it is that: its file, size and time of writing, and its bytes'
  /// fingerprint (kReplaced, kMade).
  uint64_t volume = 0, index = 0, size = 0;
  int64_t written = 0;
  uint64_t fingerprint = 0;
};

/// A change as a whole: the folder (made whole), what it was in words
/// ("Fix all", "launch-check --fix"), and its steps, in the order done.
struct UndoJournal {
  std::string folder;
  std::string action;
  std::vector<UndoStep> steps;
};

/// The fingerprint of a file's bytes, as a journal holds it.
uint64_t FingerprintOf(const std::string& bytes);

/// The step for a file now at `path` whose bytes are `bytes` (kReplaced,
/// kMade), or that was renamed (kRenamed), as it is there now; false when
/// it is not there to say.
bool RecordStep(UndoStep::Kind kind, const std::string& path, const std::string& other,
                const std::string* bytes, UndoStep& step);

/// Keeps `bytes` (a file a change is about to replace or remove) in the
/// state folder, for `journal`'s folder; the path kept, or empty when it
/// cannot be (`why` says).
std::string KeepForUndo(const std::string& folder, const std::string& bytes, std::string& why);

/// Writes `journal` as the last change in its folder, in place of any
/// before it (whose copies kept in the state folder go); false, with why,
/// when it cannot.
bool SaveJournal(const UndoJournal& journal, std::string& why);

/// The last change in `folder` (made whole), when there is one to undo.
bool LoadJournal(const std::string& folder, UndoJournal& journal);

/// True when `folder` (made whole) has a last change that can be undone
/// now: nothing of it changed since. (A drive letter may name another disc
/// today: its journal is then no change of this one.)
bool UndoPossible(const std::string& folder);

/// What undoing came to.
struct UndoDone {
  std::vector<std::string> said;  // what was put back, a line each
  std::string refused;  // not empty: nothing was undone (the folder changed since, say), and why
  std::string failure;  // not empty: a step could not be undone, and why; those before it are
};

/// Puts `folder` (made whole) back as it was before its last change, when
/// nothing in it changed since: every step checked first, then undone, the
/// last first.
UndoDone UndoLast(const std::string& folder);
