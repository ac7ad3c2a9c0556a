/*
 * Writes down the steps of a change in a folder, and takes them back. Whoever makes a change keeps
 * the bytes it is about to lose with KeepForUndo, describes each step with RecordStep once it is
 * done, and hands the steps to SaveJournal, which writes one text journal per folder into the
 * state folder. UndoLast loads that journal, compares every step with the disk through
 * ChangedSince before touching anything, then runs UndoStepNow from the last step to the first.
 * The journal and the kept copies share a stem made from the folder's fingerprint, so a folder has
 * one journal, which a later change replaces.
 */
#include "undo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "ascii.h"
#include "check_platform.h"

namespace {

// The first line of a journal, which says how the rest is written.
constexpr char kJournalHead[] = "launch-undo 1";

// The most of a journal that is read: far more than any change writes.
constexpr uint64_t kLongestJournal = 1u << 20;

// The most a file kept for undo may hold: a launcher at most.
constexpr uint64_t kLongestKept = 128u << 20;

// Indexed by UndoStep::Kind, so the order must be that of the enum. The words are also what stands
// in journals on disk: a word changed here makes Parsed refuse those already written.
const char* const kKindNames[] = {"renamed", "replaced", "made", "removed"};

// Sixteen digits, padded with zeros, and the closing NUL: hence 17.
std::string Hex(uint64_t number) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(number));
  return text;
}

// A field of a journal's line: every byte that could end it or be misread
// (a blank, a control, "%") as %XX.
std::string Escaped(const std::string& field) {
  std::string out;
  for (char c : field) {
    unsigned char byte = static_cast<unsigned char>(c);
    // "%" is escaped too, so that a "%" in a journal can only begin a code: "my setup.exe" is
    // written "my%20setup.exe", and "100%" as "100%25". Bytes of 0x80 and above pass as they are.
    if (byte <= 0x20 || byte == 0x7F || byte == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// A number of the journal's, all of the word digits (a "-" first for one
// that may be below zero).
template <typename Number>
bool NumberOf(const std::string& word, Number& number, int base = 10) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  if (std::is_signed<Number>::value) {
    number = static_cast<Number>(std::strtoll(word.c_str(), &end, base));
  } else {
    // strtoull takes "-1" without complaint and wraps it to the largest number, so the sign is
    // refused before the call.
    if (word[0] == '-') return false;
    number = static_cast<Number>(std::strtoull(word.c_str(), &end, base));
  }
  // Both tests are needed: a number too large sets errno to ERANGE though all its digits are read,
  // while "12x" sets no error but stops at the "x".
  return errno == 0 && end == word.c_str() + word.size();
}

// The reverse of Escaped. On false, `out` holds what was decoded up to the bad code.
bool Unescaped(const std::string& field, std::string& out) {
  out.clear();
  for (size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '%') {
      out += field[at];
      continue;
    }
    // Two digits must follow the "%": in "a%2" it is at 1 and the size is 3, so 1 + 2 >= 3 refuses
    // it; in "a%20" the size is 4, and it passes.
    if (at + 2 >= field.size()) return false;
    unsigned value = 0;
    if (!NumberOf(field.substr(at + 1, 2), value, 16)) return false;
    out += static_cast<char>(value);
    at += 2;
  }
  return true;
}

// The journal of a folder, and the stem of the files kept for it, in the
// state folder: named by the folder's fingerprint (on Windows, whose names
// differ by letter case alone only in spelling, of the folder in small letters).
std::string StemFor(const std::string& folder) {
  std::string state = StateFolder();
  if (state.empty()) return "";
  std::string key = kPathSeparator == '\\' ? AsciiStrToLower(folder) : folder;
  return JoinPath(state, Hex(FingerprintOf(key)));
}

// Empty when there is no state folder, so that ".undo" alone is never taken for a path.
std::string JournalPath(const std::string& folder) {
  std::string stem = StemFor(folder);
  return stem.empty() ? "" : stem + ".undo";
}

// Writes `bytes` as the file at `path`, in place of what is there.
bool WriteOver(const std::string& path, const std::string& bytes, FileError& error) {
  // The bytes go to a new file beside `path` first, and take its place only when written whole: a
  // write that fails leaves the old file as it was. A temporary name already taken moves on to the
  // next attempt; another error ends it at once.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string made = TemporaryNameBeside(path, LastPartOf(path), attempt);
    if (!WriteNewFile(made, bytes, nullptr, error)) {
      if (error.kind == FileError::kTaken) continue;
      return false;
    }
    if (PutInPlace(made, path, nullptr, true, error)) return true;
    // Removing the leftover reports into an error of its own, so that the caller still gets the
    // reason PutInPlace gave.
    FileError ignored;
    RemoveFile(made, ignored);
    return false;
  }
  return false;
}

// Three lines of head, then a line of eight words for each step: kind, path, other, volume, index,
// size, time of writing, fingerprint. The first seven are separated and read as Parsed expects
// them, the last is in hexadecimal.
std::string Serialized(const UndoJournal& journal) {
  std::string out = std::string(kJournalHead) + "\n" + "folder " + Escaped(journal.folder) +
                    "\n" + "action " + Escaped(journal.action) + "\n";
  for (const UndoStep& step : journal.steps) {
    out += std::string(kKindNames[step.kind]) + " " + Escaped(step.path) + " " +
           Escaped(step.other.empty() ? "-" : step.other) + " " + std::to_string(step.volume) +
           " " + std::to_string(step.index) + " " + std::to_string(step.size) + " " +
           std::to_string(step.written) + " " + Hex(step.fingerprint) + "\n";
  }
  return out;
}

// The words of a line, between its spaces.
std::vector<std::string> WordsOf(const std::string& line) {
  std::vector<std::string> words;
  // Two blanks in a row, or one at the end, give an empty word instead of being skipped, so the
  // count of words shows a malformed line. `at` may equal the size, which is how the empty last
  // word is found.
  for (size_t at = 0; at <= line.size();) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// One bad line refuses the whole journal, since undoing part of a change would leave the folder in
// a state it never had. On false, `journal` may be partly filled and must not be used.
bool Parsed(const std::string& text, UndoJournal& journal) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // a journal cut short
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 3 || lines[0] != kJournalHead) return false;
  std::vector<std::string> folder = WordsOf(lines[1]), action = WordsOf(lines[2]);
  if (folder.size() != 2 || folder[0] != "folder" || !Unescaped(folder[1], journal.folder) ||
      action.size() != 2 || action[0] != "action" || !Unescaped(action[1], journal.action)) {
    return false;
  }
  for (size_t i = 3; i < lines.size(); ++i) {
    std::vector<std::string> words = WordsOf(lines[i]);
    UndoStep step;
    int found = -1;
    // The count of words is tested in the loop's condition: with any count but 8 `found` stays -1,
    // and the test below returns before words[1] to words[7] are touched.
    for (int kind = 0; kind < 4 && words.size() == 8; ++kind) {
      if (words[0] == kKindNames[kind]) found = kind;
    }
    if (found < 0 || !Unescaped(words[1], step.path) || !Unescaped(words[2], step.other) ||
        !NumberOf(words[3], step.volume) || !NumberOf(words[4], step.index) ||
        !NumberOf(words[5], step.size) || !NumberOf(words[6], step.written) ||
        !NumberOf(words[7], step.fingerprint, 16)) {
      return false;
    }
    if (step.other == "-") step.other.clear();
    step.kind = static_cast<UndoStep::Kind>(found);
    journal.steps.push_back(step);
  }
  return true;
}

// The files kept in the state folder for a journal, which go with it.
void RemoveKept(const UndoJournal& journal) {
  std::string state = StateFolder();
  FileError ignored;
  for (const UndoStep& step : journal.steps) {
    // For a renamed file `other` is its old name, not a copy. A copy that lies beside its file,
    // such as autorun.inf.bak, is not in the state folder either, and stays.
    if (!step.other.empty() && step.kind != UndoStep::kRenamed &&
        FolderPartOf(step.other) == state) {
      RemoveFile(step.other, ignored);
    }
  }
}

// Why the folder is not as the step left it; empty when it is.
std::string ChangedSince(const UndoStep& step) {
  std::string name = "\"" + LastPartOf(step.path) + "\"";
  FileState state;
  FileError error;
  if (step.kind == UndoStep::kRemoved) {
    if (NameIsTaken(step.path)) return name + " is there again";
    return KindOfPath(step.other) == PathKind::kFile ? "" : "the copy of " + name + " is gone";
  }
  if (!StateOfPath(step.path, state, error)) return name + " is gone";
  // Volume and index tell the file itself, whatever its name: one deleted and made anew under the
  // same name is normally caught here.
  if (state.volume != step.volume || state.index != step.index) {
    return name + " is another file now";
  }
  if (state.size != step.size || state.written != step.written) return name + " was changed since";
  // A rename changes no bytes, so none are compared, but the old name must be free for the file to
  // go back to it.
  if (step.kind == UndoStep::kRenamed) {
    return NameIsTaken(step.other) ? "\"" + LastPartOf(step.other) + "\" is there again" : "";
  }
  FileRead read;
  // Read last, as the costly test: it finds bytes that changed while size and time of writing
  // stayed the same.
  if (!ReadWhole(step.path, kLongestKept, read, error) ||
      FingerprintOf(read.bytes) != step.fingerprint) {
    return name + " was changed since";
  }
  if (step.kind == UndoStep::kReplaced && KindOfPath(step.other) != PathKind::kFile) {
    return "the copy of " + name + " as it was, " + LastPartOf(step.other) + ", is gone";
  }
  return "";
}

// Undoes one step; false, with why, when it cannot.
bool UndoStepNow(const UndoStep& step, std::vector<std::string>& said, std::string& why) {
  FileError error;
  std::string name = "\"" + LastPartOf(step.path) + "\"";
  // Success returns from inside its case; each `break` leads to the shared message at the end,
  // which takes its words from `error`. A call whose failure does not matter must therefore use
  // another FileError.
  switch (step.kind) {
    case UndoStep::kRenamed:
      if (!RenameToNew(step.path, step.other, error)) break;
      said.push_back("renamed " + name + " back as \"" + LastPartOf(step.other) + "\"");
      return true;
    case UndoStep::kMade:
      if (!RemoveFile(step.path, error)) break;
      said.push_back("removed " + name + ", which was not there before");
      return true;
    case UndoStep::kRemoved: {
      FileRead kept;
      if (!ReadWhole(step.other, kLongestKept, kept, error) ||
          !WriteNewFile(step.path, kept.bytes, nullptr, error)) {
        break;
      }
      // The copy goes only once the file is written back: had that failed, the copy would still be
      // there for another try.
      FileError ignored;
      RemoveFile(step.other, ignored);
      said.push_back("put " + name + " back");
      return true;
    }
    case UndoStep::kReplaced: {
      FileRead now;
      if (!ReadWhole(step.path, kLongestKept, now, error)) break;
      // Two places for the copy: beside the file, where it is itself moved back into place, or in
      // the state folder, where its bytes are first written to a new file beside the target.
      bool beside = FolderPartOf(step.other) == FolderPartOf(step.path);
      std::string made = step.other;
      if (!beside) {
        // Kept in the state folder: written beside it first.
        FileRead kept;
        if (!ReadWhole(step.other, kLongestKept, kept, error)) break;
        made = TemporaryNameBeside(step.path, LastPartOf(step.path) + ".undo", 0);
        if (!WriteNewFile(made, kept.bytes, &now.state, error)) break;
      }
      if (!PutInPlace(made, step.path, &now, false, error)) {
        FileError ignored;
        // Only the temporary file is removed. When the copy lay beside, `made` is that copy, the
        // one place the old bytes are held, and removing it would lose them.
        if (!beside) RemoveFile(made, ignored);
        break;
      }
      FileError ignored;
      if (!beside) RemoveFile(step.other, ignored);
      said.push_back(name + " is as it was again" +
                     (beside ? " (" + LastPartOf(step.other) + " put back in its place)" : ""));
      return true;
    }
  }
  why = "cannot undo what was done to " + name + ": " + error.words;
  return false;
}

}  // namespace

// FNV-1a in 64 bits: each byte is XORed in, then multiplied. It names the journals and kept files
// too, so another algorithm here would no longer find those already on disk.
uint64_t FingerprintOf(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// To be called after the change, since it reads the state of the file now at `path`. On false
// `step` is untouched.
bool RecordStep(UndoStep::Kind kind, const std::string& path, const std::string& other,
                const std::string* bytes, UndoStep& step) {
  FileState state;
  FileError error;
  if (!StateOfPath(path, state, error)) return false;
  step.kind = kind;
  // Whole, for the change to be undone from anywhere.
  step.path = FolderMadeWhole(path);
  step.other = other.empty() ? other : FolderMadeWhole(other);
  step.volume = state.volume;
  step.index = state.index;
  step.size = state.size;
  step.written = state.written;
  // 0 stands for "no bytes given", as for a rename, where ChangedSince returns before it would
  // compare fingerprints.
  step.fingerprint = bytes != nullptr ? FingerprintOf(*bytes) : 0;
  return true;
}

std::string KeepForUndo(const std::string& folder, const std::string& bytes, std::string& why) {
  std::string stem = StemFor(folder);
  if (stem.empty()) {
    why = "this user has no folder for what is kept to undo";
    return "";
  }
  FileError error;
  // Tries "-1.kept" to "-999.kept" and takes the first free name, so a copy the present journal
  // still needs is not written over.
  for (unsigned number = 1; number < 1000; ++number) {
    std::string path = stem + "-" + std::to_string(number) + ".kept";
    if (WriteNewFile(path, bytes, nullptr, error)) return path;
    if (error.kind != FileError::kTaken) break;
  }
  why = "cannot keep a copy for undo: " + error.words;
  return "";
}

bool SaveJournal(const UndoJournal& journal, std::string& why) {
  std::string path = JournalPath(journal.folder);
  if (path.empty()) {
    why = "this user has no folder for what is kept to undo";
    return false;
  }
  UndoJournal before;
  // Loaded before the write, which replaces it. Its copies are removed only after the new journal
  // is written: if the write fails, the old change can still be undone.
  bool had = LoadJournal(journal.folder, before);
  FileError error;
  if (!WriteOver(path, Serialized(journal), error)) {
    why = "cannot write what Undo needs: " + error.words;
    return false;
  }
  // The change before this one can no longer be undone: its copies go, but
  // those this one keeps too.
  if (had) {
    UndoJournal gone = before;
    gone.steps.clear();
    for (const UndoStep& step : before.steps) {
      bool still = false;
      // Matters when UndoLast saves what is left of a journal: its remaining steps name the same
      // copies as the journal on disk, and must keep them.
      for (const UndoStep& now : journal.steps) still |= now.other == step.other;
      if (!still) gone.steps.push_back(step);
    }
    RemoveKept(gone);
  }
  return true;
}

bool LoadJournal(const std::string& folder, UndoJournal& journal) {
  std::string path = JournalPath(folder);
  FileRead read;
  FileError error;
  journal = UndoJournal();
  // The folder written in the journal is compared too, since two folders could share a fingerprint
  // and so a file name.
  return !path.empty() && ReadWhole(path, kLongestJournal, read, error) &&
         Parsed(read.bytes, journal) && journal.folder == folder;
}

// Reads whole files to compare their fingerprints, so its cost grows with the files the change
// made or replaced.
bool UndoPossible(const std::string& folder) {
  UndoJournal journal;
  if (!LoadJournal(folder, journal)) return false;
  for (const UndoStep& step : journal.steps) {
    if (!ChangedSince(step).empty()) return false;
  }
  return true;
}

UndoDone UndoLast(const std::string& folder) {
  UndoDone done;
  UndoJournal journal;
  if (!LoadJournal(folder, journal)) {
    done.refused = "there is nothing to undo in this folder";
    return done;
  }
  // A loop of its own, before any step is undone: a mismatch found at the last step must not come
  // after others were already taken back.
  for (const UndoStep& step : journal.steps) {
    std::string changed = ChangedSince(step);
    if (!changed.empty()) {
      done.refused = "the folder changed since " + journal.action + ": " + changed +
                     "; nothing is undone";
      return done;
    }
  }
  FileError ignored;
  // Backwards, since a later step may rest on an earlier one: three steps are undone as 2, 1, 0.
  for (size_t count = journal.steps.size(); count-- > 0;) {
    std::string why;
    if (!UndoStepNow(journal.steps[count], done.said, why)) {
      done.failure = why;
      // What is not undone stays to be undone.
      journal.steps.resize(count + 1);
      std::string unsaved;
      SaveJournal(journal, unsaved);
      return done;
    }
  }
  RemoveFile(JournalPath(folder), ignored);
  return done;
}
