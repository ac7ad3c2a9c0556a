/*
 * Changes files in an author's folder so that the changes can be taken back, at once or later.
 * Make, Replace, Rename and Remove each act on the disk straight away and then record a
 * ChangeStep: what the file was, what it is now and where its old bytes are kept. Commit saves the
 * steps as a journal in the state folder, from which UndoLast works; Rollback, or the destructor
 * of a change not ended, takes them back from memory. Both ways run newest step first, with
 * ChangedSince checking a step before PutBack reverses it.
 */
#include "folder_change.h"

#include "fingerprint.h"

namespace {

// The most a file a change makes, replaces or keeps may hold: a launcher at
// most.
constexpr uint64_t kLongestKept = 128u << 20;

// The most names tried for a file of this program's own.
constexpr unsigned kMostNamesTried = 100;

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

FileError ErrorOf(FileError::Kind kind, std::string words) {
  FileError error;
  error.kind = kind;
  error.words = std::move(words);
  return error;
}

// The folder of `path` (relative to the root) held, and its last part.
bool HoldFolderIn(const HeldFolder& root, const std::string& path, HeldFolder& in,
                  std::string& name, FileError& error) {
  // The last part must pass IsPlainName before anything is opened, as it is later joined to the
  // held folder as it stands. `name` is set even on failure, and PutBack uses it in its message.
  name = LastPartOf(path);
  if (!IsPlainName(name)) {
    error = ErrorOf(FileError::kSystem, Quoted(path) + " is no file's path inside the folder");
    return false;
  }
  return in.HoldUnder(root, FolderPartOf(path), error);
}

// True when the copy `name` kept in the state folder holds what `step` says
// it kept; else why not, in `why`.
bool CopyHolds(const HeldFolder* state, const ChangeStep& step, FileRead& kept, std::string& why) {
  std::string of = "the copy kept of " + Quoted(LastPartOf(step.path));
  FileError error;
  if (state == nullptr) {
    why = of + " cannot be reached";
    return false;
  }
  // `kept` comes back with the very bytes that were checked, so WriteBack writes those and need
  // not read the copy again.
  if (!ReadWholeIn(*state, step.kept_as, kLongestKept, kept, error)) {
    why = of + (error.kind == FileError::kLink ? " is a link now" : " is gone: " + error.words);
    return false;
  }
  if (kept.state.size != step.was.size || FingerprintOf(kept.bytes) != step.was_fingerprint) {
    why = of + " was changed since it was kept";
    return false;
  }
  return true;
}

// Why the file `name` in `in` is not what `step` left there (the file it
// made, replaced or renamed, as it was then); empty when it is.
std::string NowChanged(const HeldFolder& in, const std::string& name, const ChangeStep& step) {
  FileState now;
  FileError error;
  if (!StateIn(in, name, now, error)) {
    return Quoted(name) + (error.kind == FileError::kLink ? " is a link now" : " is gone");
  }
  // The volume and index tell the file itself. A program that saves by putting a new file under
  // the old name leaves another index, even where the bytes are the same.
  if (now.volume != step.now.volume || now.index != step.now.index) {
    return Quoted(name) + " is another file now";
  }
  // Size and time are compared first, as they cost no reading. The fingerprint below finds an edit
  // that left both alike.
  if (now.size != step.now.size || now.written != step.now.written) {
    return Quoted(name) + " was changed since";
  }
  // Rename does not read the file, so its step has no fingerprint to compare with.
  if (step.kind == ChangeStep::kRenamed) return "";
  FileRead read;
  if (!ReadWholeIn(in, name, kLongestKept, read, error) ||
      FingerprintOf(read.bytes) != step.now_fingerprint) {
    return Quoted(name) + " was changed since";
  }
  return "";
}

// Why the copy of `name` kept beside it is not the file as it was, and not
// a link; empty when it is.
std::string CopyBesideChanged(const HeldFolder& in, const std::string& name,
                              const ChangeStep& step) {
  std::string copy = "the copy of " + Quoted(name) + " as it was, " + step.kept_as;
  FileState there;
  FileError error;
  if (!StateIn(in, step.kept_as, there, error)) {
    return copy + (error.kind == FileError::kLink ? ", is a link now" : ", is gone");
  }
  FileRead kept;
  // The copy beside is the replaced file itself under another name, so it must have the same index
  // and time as well as the same bytes. A copy in the state folder is a new file, and CopyHolds
  // compares just its size and bytes.
  if (!there.regular || there.volume != step.was.volume || there.index != step.was.index ||
      there.size != step.was.size || there.written != step.was.written ||
      !ReadWholeIn(in, step.kept_as, kLongestKept, kept, error) ||
      FingerprintOf(kept.bytes) != step.was_fingerprint) {
    return copy + ", was changed since";
  }
  return "";
}

// Why the folder is not as `step` left it, or a copy it kept is not as it
// was kept; empty when the step can be taken back.
std::string ChangedSince(const HeldFolder& root, const HeldFolder* state, const ChangeStep& step) {
  HeldFolder in;
  std::string name, why;
  FileError error;
  if (!HoldFolderIn(root, step.path, in, name, error)) {
    return "the folder of " + Quoted(step.path) + " cannot be reached: " + error.words;
  }
  FileRead kept;
  switch (step.kind) {
    case ChangeStep::kRemoved:
      // The file goes back with RenameToNew, which will not replace anything, so its name has to
      // be free.
      if (NameIsTakenIn(in, name)) return Quoted(name) + " is there again";
      return CopyHolds(state, step, kept, why) ? "" : why;
    case ChangeStep::kMade:
      return NowChanged(in, name, step);
    case ChangeStep::kRenamed: {
      std::string old = LastPartOf(step.kept_as);
      // A renamed file has two conditions: it is still the same one under the new name, and the
      // old name is free to go back to.
      if (std::string changed = NowChanged(in, name, step); !changed.empty()) return changed;
      return NameIsTakenIn(in, old) ? Quoted(old) + " is there again" : "";
    }
    case ChangeStep::kReplaced:
      if (std::string changed = NowChanged(in, name, step); !changed.empty()) return changed;
      if (!step.in_state_folder) return CopyBesideChanged(in, name, step);
      return CopyHolds(state, step, kept, why) ? "" : why;
  }
  return "";
}

// Writes the copy kept of `step`'s file back into `in` under a name of its
// own, with the mode, owner, attributes and time it had; the name, or empty.
std::string WriteBack(const HeldFolder& in, const std::string& name, const FileRead& kept,
                      const ChangeStep& step, FileError& error) {
  // A name in use moves on to the next attempt, while any other error ends the search. With each
  // of the 100 names taken the result is empty, and `error` still says so.
  for (unsigned attempt = 0; attempt < kMostNamesTried; ++attempt) {
    std::string made = TemporaryName(name + ".undo", attempt);
    if (!WriteNewFile(in, made, kept.bytes, &step.was, error)) {
      if (error.kind == FileError::kTaken) continue;
      return "";
    }
    if (GiveTimeAndAttributes(in, made, step.was, error)) return made;
    // A file that could not be given its old time and attributes is not used. `ignored` keeps the
    // removal from overwriting the reason in `error`.
    FileError ignored;
    RemoveFile(in, made, ignored);
    return "";
  }
  return "";
}

// Takes `step` back, the folder checked to be as it left it; what was done
// in `said`, or false, with why.
bool PutBack(const HeldFolder& root, const HeldFolder* state, const ChangeStep& step,
             std::string& said, std::string& why) {
  HeldFolder in;
  std::string name;
  FileError error, ignored;
  if (HoldFolderIn(root, step.path, in, name, error)) {
    // A `break` in any case leads to the message at the end, which is built from `error`.
    switch (step.kind) {
      case ChangeStep::kMade:
        if (!RemoveFile(in, name, error)) break;
        said = "removed " + Quoted(name) + ", which was not there before";
        return true;
      case ChangeStep::kRenamed: {
        std::string old = LastPartOf(step.kept_as);
        if (!RenameToNew(in, name, old, error)) break;
        said = "renamed " + Quoted(name) + " back as " + Quoted(old);
        return true;
      }
      case ChangeStep::kReplaced:
      case ChangeStep::kRemoved: {
        FileRead now;
        // The file there now is read first, and PutInPlace is given what was read, as Replace
        // gives it the file that it read.
        if (step.kind == ChangeStep::kReplaced &&
            !ReadWholeIn(in, name, kLongestKept, now, error)) {
          break;
        }
        // The replaced file is still in the same folder, so it is moved back itself, with no bytes
        // written anew.
        if (step.kind == ChangeStep::kReplaced && !step.in_state_folder) {
          if (!PutInPlace(in, step.kept_as, name, &now, false, error)) break;
          said = Quoted(name) + " is as it was again (" + step.kept_as + " put back in its place)";
          return true;
        }
        FileRead kept;
        // Returns at once, as `why` already has its words from CopyHolds and the message at the
        // end would replace them.
        if (!CopyHolds(state, step, kept, why)) return false;
        std::string made = WriteBack(in, name, kept, step, error);
        if (made.empty()) break;
        // A replaced file still has something under its name, which PutInPlace deals with; a
        // removed one has a free name, so a plain rename that refuses a taken name is enough.
        bool placed = step.kind == ChangeStep::kReplaced
                          ? PutInPlace(in, made, name, &now, false, error)
                          : RenameToNew(in, made, name, error);
        if (!placed) {
          RemoveFile(in, made, ignored);
          break;
        }
        // The copy goes last, once the file is back under its name. Removed sooner, a failure
        // above would lose the only old bytes. If it cannot be removed, the undo has still been
        // done.
        RemoveFile(*state, step.kept_as, ignored);
        said = step.kind == ChangeStep::kReplaced ? Quoted(name) + " is as it was again"
                                                  : "put " + Quoted(name) + " back";
        return true;
      }
    }
  }
  why = "cannot undo what was done to " + Quoted(name.empty() ? step.path : name) + ": " +
        error.words;
  return false;
}

}  // namespace

FolderChange::FolderChange(std::string folder, std::string action)
    : folder_(std::move(folder)), action_(std::move(action)) {}

FolderChange::~FolderChange() {
  // A change dropped on the way, by an early return or an exception, is taken back here. What
  // Rollback could not put back is not reported, so a caller who wants to know calls it directly.
  if (!ended_) Rollback();
}

bool FolderChange::HoldRoot(FileError& error) {
  if (root_.IsHeld()) return true;
  if (root_.Hold(folder_, error)) return true;
  if (error.kind == FileError::kSystem && KindOfPath(folder_) == PathKind::kNone) {
    error.words = "the folder is gone";
  }
  return false;
}

bool FolderChange::HoldState(FileError& error) {
  if (state_.IsHeld()) return true;
  // `no_state_` remembers why the state folder could not be held. Once it is set the folder is not
  // tried again, and each later call gives the same reason.
  if (no_state_.empty() && HoldStateFolder(state_, no_state_)) return true;
  error = ErrorOf(FileError::kSystem, no_state_);
  return false;
}

bool FolderChange::HoldFolderOf(const std::string& path, HeldFolder& in, std::string& name,
                                FileError& error) {
  return HoldRoot(error) && HoldFolderIn(root_, path, in, name, error);
}

void FolderChange::Record(ChangeStep step) {
  // From the first recorded step on, the destructor has something to take back, until Commit or
  // Rollback ends the change.
  ended_ = false;
  steps_.push_back(std::move(step));
}

bool FolderChange::Make(const std::string& path, const std::string& bytes, FileError& error) {
  HeldFolder in;
  std::string name;
  if (!HoldFolderOf(path, in, name, error)) return false;
  // Made whole under a name of its own, then given its name, never over
  // anything: a file of the name is never half made, whatever stops this.
  std::string made;
  bool written = false;
  for (unsigned attempt = 0; attempt < 1000 && !written; ++attempt) {
    made = TemporaryName(name, attempt);
    written = WriteNewFile(in, made, bytes, nullptr, error);
    if (!written && error.kind != FileError::kTaken) return false;
  }
  if (!written) return false;
  if (!PutInPlace(in, made, name, nullptr, false, error)) {
    FileError ignored;
    RemoveFile(in, made, ignored);
    return false;
  }
  ChangeStep step;
  step.kind = ChangeStep::kMade;
  step.path = path;
  step.now_fingerprint = FingerprintOf(bytes);
  // Without the state of the new file no later check could tell it from another, so the file is
  // removed again and Make fails. Replace and Rename, whose old file is at stake, go on and give
  // up undo instead.
  if (!StateIn(in, name, step.now, error)) {
    FileError ignored;
    RemoveFile(in, name, ignored);
    return false;
  }
  Record(step);
  return true;
}

bool FolderChange::Replace(const std::string& path, const FileRead& read, const std::string& bytes,
                           Keep keep, Replaced& done, FileError& error) {
  done = Replaced();
  HeldFolder in;
  std::string name;
  if (!HoldFolderOf(path, in, name, error)) return false;
  ChangeStep step;
  step.kind = ChangeStep::kReplaced;
  step.path = path;
  step.now_fingerprint = FingerprintOf(bytes);
  // The state and bytes the caller read, not what is on the disk now. ReplaceKeepingBeside may put
  // a later state in their place.
  step.was = read.state;
  step.was_fingerprint = FingerprintOf(read.bytes);
  bool replaced = keep == Keep::kBeside
                      ? ReplaceKeepingBeside(in, name, read, bytes, done, step, error)
                      : ReplaceKeepingForUndo(in, name, read, bytes, step, error);
  if (!replaced) return false;
  FileError ignored;
  // The file is already replaced, so this is no failure of Replace. The reason is kept until
  // Commit, which then saves no journal.
  if (!StateIn(in, name, step.now, ignored)) cannot_undo_ = Quoted(name) + " cannot be found again";
  Record(step);
  return true;
}

bool FolderChange::ReplaceKeepingBeside(const HeldFolder& in, const std::string& name,
                                        const FileRead& read, const std::string& bytes,
                                        Replaced& done, ChangeStep& step, FileError& error) {
  if (!ReplaceWhole(in, name, read, bytes, done, error)) return false;
  step.kept_as = done.kept_as;
  // What is kept is the file itself, as it is now: saved again as it was
  // replaced, it holds what was saved.
  FileRead kept;
  FileError ignored;
  // `read` is out of date in this case, so state and fingerprint are both taken anew from the kept
  // file. Otherwise the bytes are those read, and the state alone is taken again.
  if (done.written_meanwhile && ReadWholeIn(in, done.kept_as, kLongestKept, kept, ignored)) {
    step.was = kept.state;
    step.was_fingerprint = FingerprintOf(kept.bytes);
  } else if (!StateIn(in, done.kept_as, step.was, ignored)) {
    cannot_undo_ = done.kept_as + " cannot be found again";
  }
  return true;
}

bool FolderChange::ReplaceKeepingForUndo(const HeldFolder& in, const std::string& name,
                                         const FileRead& read, const std::string& bytes,
                                         ChangeStep& step, FileError& error) {
  // The copy first, in the state folder: where none can be kept, the file is
  // replaced all the same, and the change cannot be undone.
  FileError ignored;
  if (HoldState(ignored)) step.kept_as = KeepCopy(state_, folder_, read.bytes, ignored);
  std::string why;
  if (step.kept_as.empty()) {
    // Two ways to have no copy: the state folder could not be held, which `no_state_` explains, or
    // KeepCopy failed there, which `ignored` explains.
    why = no_state_.empty() ? "cannot keep a copy for undo: " + ignored.words : no_state_;
  }
  std::string made;
  for (unsigned attempt = 0; attempt < kMostNamesTried && made.empty(); ++attempt) {
    made = TemporaryName(name + ".launch", attempt);
    if (WriteNewFile(in, made, bytes, &read.state, error)) break;
    // An empty `made` keeps the loop going and, after it, means that no file was written.
    made.clear();
    if (error.kind != FileError::kTaken) break;
  }
  if (made.empty() || !PutInPlace(in, made, name, &read, false, error)) {
    // The file was not replaced, so both the new file and the copy for undo are taken away, and
    // `error` keeps the first reason.
    if (!made.empty()) RemoveFile(in, made, ignored);
    if (!step.kept_as.empty()) RemoveFile(state_, step.kept_as, ignored);
    return false;
  }
  // Set even where no copy was kept. Commit therefore also looks at whether `kept_as` is empty
  // before it removes a copy.
  step.in_state_folder = true;
  if (step.kept_as.empty()) cannot_undo_ = why;
  return true;
}

bool FolderChange::Rename(const std::string& from, const std::string& to, FileError& error) {
  HeldFolder in;
  std::string name;
  // Both names must lie in one folder, as one held folder serves the rename here and its undo in
  // PutBack.
  if (FolderPartOf(from) != FolderPartOf(to) || !IsPlainName(LastPartOf(to))) {
    error = ErrorOf(FileError::kSystem, Quoted(to) + " is not a name beside " + Quoted(from));
    return false;
  }
  if (!HoldFolderOf(from, in, name, error) || !RenameToNew(in, name, LastPartOf(to), error)) {
    return false;
  }
  ChangeStep step;
  step.kind = ChangeStep::kRenamed;
  // For "a.txt" renamed to "b.txt", `path` is "b.txt", where the file is now, and `kept_as` is
  // "a.txt", the name to go back to. No bytes are kept, since none change.
  step.path = to;
  step.kept_as = from;
  FileError ignored;
  if (!StateIn(in, LastPartOf(to), step.now, ignored)) {
    cannot_undo_ = Quoted(LastPartOf(to)) + " cannot be found again";
  }
  Record(step);
  return true;
}

bool FolderChange::Remove(const std::string& path, const FileRead& read, FileError& error) {
  HeldFolder in;
  std::string name;
  // The state folder is a must here, unlike in ReplaceKeepingForUndo: with no copy kept, nothing
  // is removed.
  if (!HoldFolderOf(path, in, name, error) || !HoldState(error)) return false;
  ChangeStep step;
  step.kind = ChangeStep::kRemoved;
  step.path = path;
  step.in_state_folder = true;
  step.was = read.state;
  step.was_fingerprint = FingerprintOf(read.bytes);
  step.kept_as = KeepCopy(state_, folder_, read.bytes, error);
  if (step.kept_as.empty()) {
    error.words = "cannot keep a copy for undo: " + error.words;
    return false;
  }
  // Moved aside first, where it is checked to be the file read: what goes
  // is that file, whatever took its name meanwhile.
  FileError ignored;
  std::string aside;
  for (unsigned attempt = 0; attempt < kMostNamesTried && aside.empty(); ++attempt) {
    aside = TemporaryName(name + ".gone", attempt);
    if (RenameToNew(in, name, aside, error)) break;
    aside.clear();
    if (error.kind != FileError::kTaken) break;
  }
  FileRead moved;
  // Three tests on the file now out of the way: it can be read, it is the same unchanged file, and
  // its bytes are those the caller read. An `aside` left empty means that the rename failed, and
  // nothing is read.
  bool as_read = !aside.empty() && ReadWholeIn(in, aside, read.bytes.size(), moved, ignored) &&
                 SameFileUnchanged(moved.state, read.state) && moved.bytes == read.bytes;
  if (!as_read || !RemoveFile(in, aside, error)) {
    // Puts the file back under its name, which fails without harm if another has taken that name
    // meanwhile. `error` then tells of a changed file, or keeps what the failed rename or removal
    // said.
    if (!aside.empty()) RenameToNew(in, aside, name, ignored);
    if (!aside.empty() && !as_read) {
      error = ErrorOf(FileError::kChanged, "changed after it was read: it is not removed");
    }
    RemoveFile(state_, step.kept_as, ignored);
    return false;
  }
  Record(step);
  return true;
}

std::string FolderChange::Commit() {
  ended_ = true;
  if (steps_.empty()) return "";
  // One step that cannot be undone rules out undo for the whole change, as a journal would promise
  // to take back all of it.
  std::string why = cannot_undo_;
  FileError error;
  FileState place;
  StateOfPath(folder_, place, error);
  ChangeJournal journal{folder_, place.volume, place.index, action_, steps_};
  if (why.empty() && !HoldState(error)) why = error.words;
  if (why.empty() && !SaveJournal(state_, journal, why)) {
    // Nothing will take the copies back.
  }
  // With no journal to name them, the copies in the state folder would stay there for good. Copies
  // beside the files are left, as the author can see and use them. The changes themselves stand:
  // what is returned says why they cannot be undone, not that they failed.
  if (!why.empty() && state_.IsHeld()) {
    FileError ignored;
    for (const ChangeStep& step : steps_) {
      if (step.in_state_folder && !step.kept_as.empty()) RemoveFile(state_, step.kept_as, ignored);
    }
  }
  steps_.clear();
  return why;
}

std::vector<std::string> FolderChange::Rollback() {
  ended_ = true;
  std::vector<std::string> failed;
  const HeldFolder* state = state_.IsHeld() ? &state_ : nullptr;
  // Newest first, with each step checked just before it is taken back. For a file made and then
  // renamed, the rename is undone first, and the making then finds the file under the name it was
  // given. A step that fails is noted, and the older ones are still tried.
  for (size_t count = steps_.size(); count-- > 0;) {
    const ChangeStep& step = steps_[count];
    std::string changed = ChangedSince(root_, state, step), said, why;
    if (!changed.empty()) {
      failed.push_back("cannot put back what was done to " + Quoted(step.path) + ": " + changed);
    } else if (!PutBack(root_, state, step, said, why)) {
      failed.push_back(why);
    }
  }
  steps_.clear();
  return failed;
}

UndoDone UndoLast(const std::string& folder) {
  UndoDone done;
  HeldFolder state, root;
  ChangeJournal journal;
  std::string why;
  if (!HoldStateFolder(state, why) || !LoadJournal(state, folder, journal, why)) {
    done.refused = why.empty() ? "there is nothing to undo in this folder" : why;
    return done;
  }
  FileError error;
  if (!root.Hold(folder, error)) {
    done.refused = "the folder cannot be reached: " + error.words;
    return done;
  }
  // Looks at the whole journal before touching anything, so an undo refused here has changed
  // nothing.
  for (const ChangeStep& step : journal.steps) {
    std::string changed = ChangedSince(root, &state, step);
    if (!changed.empty()) {
      done.refused =
          "the folder changed since " + journal.action + ": " + changed + "; nothing is undone";
      return done;
    }
  }
  for (size_t count = journal.steps.size(); count-- > 0;) {
    std::string said;
    if (!PutBack(root, &state, journal.steps[count], said, done.failure)) {
      // What is not undone stays to be undone.
      journal.steps.resize(count + 1);
      std::string unsaved;
      SaveJournal(state, journal, unsaved);
      return done;
    }
    done.said.push_back(said);
  }
  // Reached when no step is left to undo; the journal goes, so the same change is not undone
  // twice.
  ForgetJournal(state, folder);
  return done;
}

UndoState UndoStateOf(const std::string& folder) {
  UndoState undo;
  HeldFolder state, root;
  ChangeJournal journal;
  FileError error;
  if (!HoldStateFolder(state, undo.why_not)) {
    // An empty reason with `possible` false means that there is nothing to undo, rather than that
    // something stands in the way.
    undo.why_not.clear();  // nothing was kept to undo
    return undo;
  }
  if (!LoadJournal(state, folder, journal, undo.why_not)) return undo;
  if (!root.Hold(folder, error)) {
    undo.why_not = "the folder cannot be reached: " + error.words;
    return undo;
  }
  // The same checks as in UndoLast, with nothing changed. The answer holds for this moment alone,
  // so UndoLast makes them again for itself.
  for (const ChangeStep& step : journal.steps) {
    std::string changed = ChangedSince(root, &state, step);
    if (!changed.empty()) {
      undo.why_not = "the folder changed since " + journal.action + ": " + changed;
      return undo;
    }
  }
  undo.possible = true;
  return undo;
}
