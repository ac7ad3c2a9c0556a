// The journal of the last change the tools made in a folder: what each step
// did, written down outside the folder, in this user's own state folder,
// with the copies kept of what was removed or replaced. Nothing is taken
// from it that it did not write: a journal is read only from a state folder
// and a file that only this user may write, whole and in its own form, its
// paths inside its folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "author_files.h"

/// One step of a change, as it is recorded and taken back.
struct ChangeStep {
  enum Kind {
    kMade,      // `path` was made where nothing was
    kReplaced,  // `path` was replaced; what it held is kept as `kept_as`
    kRenamed,   // `path` was renamed from `kept_as`
    kRemoved,   // `path` was removed; what it held is kept as `kept_as`
  };
  Kind kind = kMade;
  /// Relative to the folder, with the platform's separator.
  std::string path;
  /// kRenamed: the path it had. kReplaced: the name of the copy, beside
  /// `path`, or in the state folder (`in_state_folder`). kRemoved: the name
  /// of its copy in the state folder.
  std::string kept_as;
  bool in_state_folder = false;
  /// What is at `path` once the step is done, for it to be taken back only
  /// while it is that: its file, size and time of writing (kMade, kReplaced,
  /// kRenamed), and its bytes' fingerprint (kMade, kReplaced).
  FileState now;
  std::string now_fingerprint;
  /// What was there before, as it is kept (kReplaced, kRemoved): its state
  /// (a copy beside is the file itself; one in the state folder gets its
  /// mode, owner, attributes and time when put back), and its fingerprint.
  FileState was;
  std::string was_fingerprint;
};

/// A change as a whole: the folder (made whole), and which folder that was
/// (its volume and index: a drive letter may name another disc later), what
/// it was in words ("the fixes were written"), and its steps, in the order
/// done.
struct ChangeJournal {
  std::string folder;
  uint64_t volume = 0, index = 0;
  std::string action;
  std::vector<ChangeStep> steps;
};

/// This user's own folder for what the tools keep between runs (what Undo
/// needs), made when it is missing: on the host $XDG_STATE_HOME/launch (by
/// default ~/.local/state/launch), on Windows %LOCALAPPDATA%\launch. Empty
/// when there is none.
std::string StateFolder();

/// The state folder, held, when only this user may write it; false, with
/// why in words, else.
bool HoldStateFolder(HeldFolder& state, std::string& why);

/// The state of a file for this user alone, as the state folder's files
/// are made (the host: mode 0600).
FileState ForThisUserAlone();

/// The journal as it is written, and read back: false for any text that is
/// not whole and in its form (a line cut short, an escape cut in half, a
/// number out of its range or signed where none may be, a path that leaves
/// its folder).
std::string JournalText(const ChangeJournal& journal);
bool ParseJournal(const std::string& text, ChangeJournal& journal);

/// The name of `folder`'s journal in the state folder, and the stem of the
/// copies kept for it: named by the folder's fingerprint.
std::string JournalName(const std::string& folder);

/// Keeps `bytes` (a file a change is about to replace or remove) in the
/// state folder `state`, for `folder`; its name there, or empty when it
/// cannot be kept (`error` says why).
std::string KeepCopy(const HeldFolder& state, const std::string& folder, const std::string& bytes,
                     FileError& error);

/// Writes `journal` as the last change in its folder, in place of any before
/// it, whose copies kept in the state folder go (but those it keeps too);
/// false, with why, when it cannot.
bool SaveJournal(const HeldFolder& state, const ChangeJournal& journal, std::string& why);

/// The last change in `folder` (made whole), read from the state folder
/// `state`: false when there is none (one of another folder of that name,
/// another disc in its drive, is none), and, with `why` (a journal not this
/// user's, or not in its form), when there is one that is not trusted.
bool LoadJournal(const HeldFolder& state, const std::string& folder, ChangeJournal& journal,
                 std::string& why);

/// Removes `folder`'s journal, once it is all undone.
void ForgetJournal(const HeldFolder& state, const std::string& folder);
