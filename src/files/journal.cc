#include "journal.h"

#include <limits>

#include "ascii.h"
#include "fingerprint.h"

namespace {

// The first line of a journal, which says how the rest is written, and its last.
constexpr char kJournalHead[] = "launch-undo 2";
constexpr char kJournalEnd[] = "end";

// The most of a journal that is read: far more than any change writes.
constexpr uint64_t kLongestJournal = 1u << 20;

const char* const kKindNames[] = {"made", "replaced", "renamed", "removed"};

// The words a step's line holds.
constexpr size_t kStepWords = 18;

// A field of a journal's line: every byte that could end it or be misread
// (a blank, a control, "%"), and a "-" that stands alone, as %XX.
std::string Escaped(const std::string& field) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (field.empty()) return "-";
  if (field == "-") return "%2D";
  std::string out;
  for (char c : field) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || byte == '%') {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescaped(const std::string& field, std::string& out) {
  out.clear();
  if (field == "-") return true;
  if (field.empty()) return false;
  for (size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '%') {
      out += field[at];
      continue;
    }
    if (field.size() - at < 3) return false;
    int high = HexDigit(field[at + 1]), low = HexDigit(field[at + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return true;
}

// A number of the journal's: decimal digits alone, within `most`.
bool Unsigned(const std::string& word, uint64_t most, uint64_t& number) {
  if (word.empty() || word.size() > 20) return false;
  number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    unsigned digit = static_cast<unsigned>(c - '0');
    if (number > (most - digit) / 10) return false;
    number = number * 10 + digit;
  }
  return true;
}

template <typename Number>
bool UnsignedOf(const std::string& word, Number& number) {
  uint64_t value = 0;
  if (!Unsigned(word, std::numeric_limits<Number>::max(), value)) return false;
  number = static_cast<Number>(value);
  return true;
}

// A time, which may stand before the platform's start of time.
bool SignedOf(const std::string& word, int64_t& number) {
  bool below = !word.empty() && word[0] == '-';
  uint64_t value = 0;
  uint64_t most = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (below ? 1 : 0);
  if (!Unsigned(below ? word.substr(1) : word, most, value)) return false;
  number = below ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return true;
}

bool IsFingerprint(const std::string& word) {
  if (word.size() != 64) return false;
  for (char c : word) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// True when `path` is relative to the folder and stays inside it: names
// alone between separators, none empty, "." or "..".
bool StaysInside(const std::string& path) {
  if (path.empty()) return false;
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(kPathSeparator, at);
    if (end == std::string::npos) end = path.size();
    if (!IsPlainName(path.substr(at, end - at))) return false;
    at = end + 1;
  }
  return true;
}

std::string StemOf(const std::string& folder) {
  // On Windows, whose names differ by letter case alone only in spelling, of
  // the folder in small letters.
  std::string key = kPathSeparator == '\\' ? AsciiStrToLower(folder) : folder;
  return FingerprintOf(key).substr(0, 32);
}

// True when `name` is a copy kept in the state folder for `folder`.
bool IsKeptCopyName(const std::string& name, const std::string& folder) {
  std::string stem = StemOf(folder) + "-";
  return IsPlainName(name) && name.size() > stem.size() + 5 &&
         name.compare(0, stem.size(), stem) == 0 && name.compare(name.size() - 5, 5, ".kept") == 0;
}

// True when the step's fields are of its kind, and lead nowhere outside.
bool StepHolds(const ChangeStep& step, const std::string& folder) {
  if (!StaysInside(step.path)) return false;
  bool now_hashed = step.kind == ChangeStep::kMade || step.kind == ChangeStep::kReplaced;
  bool was_hashed = step.kind == ChangeStep::kReplaced || step.kind == ChangeStep::kRemoved;
  if (now_hashed != IsFingerprint(step.now_fingerprint) ||
      (!now_hashed && !step.now_fingerprint.empty()) ||
      was_hashed != IsFingerprint(step.was_fingerprint) ||
      (!was_hashed && !step.was_fingerprint.empty())) {
    return false;
  }
  switch (step.kind) {
    case ChangeStep::kMade:
      return step.kept_as.empty() && !step.in_state_folder;
    case ChangeStep::kRenamed:
      return !step.in_state_folder && StaysInside(step.kept_as) &&
             FolderPartOf(step.kept_as) == FolderPartOf(step.path);
    case ChangeStep::kReplaced:
      return step.in_state_folder ? IsKeptCopyName(step.kept_as, folder)
                                  : IsPlainName(step.kept_as);
    case ChangeStep::kRemoved:
      return step.in_state_folder && IsKeptCopyName(step.kept_as, folder);
  }
  return false;
}

// The words of a line, between its spaces.
std::vector<std::string> WordsOf(const std::string& line) {
  std::vector<std::string> words;
  for (size_t at = 0; at <= line.size();) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool StepOf(const std::vector<std::string>& words, ChangeStep& step) {
  if (words.size() != kStepWords || words[0] != "step") return false;
  int found = -1;
  for (int kind = 0; kind < 4; ++kind) {
    if (words[1] == kKindNames[kind]) found = kind;
  }
  if (found < 0 || (words[4] != "0" && words[4] != "1")) return false;
  step.kind = static_cast<ChangeStep::Kind>(found);
  step.in_state_folder = words[4] == "1";
  return Unescaped(words[2], step.path) && Unescaped(words[3], step.kept_as) &&
         UnsignedOf(words[5], step.now.volume) && UnsignedOf(words[6], step.now.index) &&
         UnsignedOf(words[7], step.now.size) && SignedOf(words[8], step.now.written) &&
         Unescaped(words[9], step.now_fingerprint) && UnsignedOf(words[10], step.was.volume) &&
         UnsignedOf(words[11], step.was.index) && UnsignedOf(words[12], step.was.size) &&
         SignedOf(words[13], step.was.written) && UnsignedOf(words[14], step.was.mode) &&
         UnsignedOf(words[15], step.was.owner) && UnsignedOf(words[16], step.was.group) &&
         Unescaped(words[17], step.was_fingerprint);
}

// The copies in the state folder that `journal` keeps.
std::vector<std::string> CopiesKept(const ChangeJournal& journal) {
  std::vector<std::string> copies;
  for (const ChangeStep& step : journal.steps) {
    if (step.in_state_folder && IsKeptCopyName(step.kept_as, journal.folder)) {
      copies.push_back(step.kept_as);
    }
  }
  return copies;
}

// The record of the last change of `folder`'s name, whole, this user's and
// in its form; of whichever folder of the name it was.
bool ReadJournal(const HeldFolder& state, const std::string& folder, ChangeJournal& journal,
                 std::string& why) {
  journal = ChangeJournal();
  std::string name = JournalName(folder);
  FileRead read;
  FileError error;
  if (!NameIsTakenIn(state, name)) return false;
  if (!OnlyThisUserWrites(state, name, error) ||
      !ReadWholeIn(state, name, kLongestJournal, read, error)) {
    why = "the record of the last change is not to be trusted: " + error.words;
    return false;
  }
  if (!ParseJournal(read.bytes, journal) || journal.folder != folder) {
    journal = ChangeJournal();
    why = "the record of the last change is damaged, and is not followed";
    return false;
  }
  return true;
}

}  // namespace

bool HoldStateFolder(HeldFolder& state, std::string& why) {
  std::string path = StateFolder();
  if (path.empty()) {
    why = "this user has no folder for what is kept to undo";
    return false;
  }
  FileError error;
  if (!state.Hold(path, error) || !OnlyThisUserWrites(state, "", error)) {
    why = "the folder for what is kept to undo, " + path + ", is not to be trusted: " + error.words;
    return false;
  }
  return true;
}

std::string JournalText(const ChangeJournal& journal) {
  std::string out = std::string(kJournalHead) + "\nfolder " + Escaped(journal.folder) + " " +
                    std::to_string(journal.volume) + " " + std::to_string(journal.index) +
                    "\naction " + Escaped(journal.action) + "\n";
  for (const ChangeStep& step : journal.steps) {
    const FileState& now = step.now;
    const FileState& was = step.was;
    out += std::string("step ") + kKindNames[step.kind] + " " + Escaped(step.path) + " " +
           Escaped(step.kept_as) + " " + (step.in_state_folder ? "1" : "0") + " " +
           std::to_string(now.volume) + " " + std::to_string(now.index) + " " +
           std::to_string(now.size) + " " + std::to_string(now.written) + " " +
           Escaped(step.now_fingerprint) + " " + std::to_string(was.volume) + " " +
           std::to_string(was.index) + " " + std::to_string(was.size) + " " +
           std::to_string(was.written) + " " + std::to_string(was.mode) + " " +
           std::to_string(was.owner) + " " + std::to_string(was.group) + " " +
           Escaped(step.was_fingerprint) + "\n";
  }
  return out + kJournalEnd + " " + std::to_string(journal.steps.size()) + "\n";
}

bool ParseJournal(const std::string& text, ChangeJournal& journal) {
  journal = ChangeJournal();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // a journal cut short
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 4 || lines[0] != kJournalHead) return false;
  std::vector<std::string> folder = WordsOf(lines[1]), action = WordsOf(lines[2]);
  if (folder.size() != 4 || folder[0] != "folder" || !Unescaped(folder[1], journal.folder) ||
      journal.folder.empty() || !UnsignedOf(folder[2], journal.volume) ||
      !UnsignedOf(folder[3], journal.index) || action.size() != 2 || action[0] != "action" ||
      !Unescaped(action[1], journal.action)) {
    return false;
  }
  for (size_t i = 3; i + 1 < lines.size(); ++i) {
    ChangeStep step;
    if (!StepOf(WordsOf(lines[i]), step) || !StepHolds(step, journal.folder)) return false;
    journal.steps.push_back(step);
  }
  // The end says how many steps there are: none lost, none added.
  std::vector<std::string> end = WordsOf(lines.back());
  size_t count = 0;
  return end.size() == 2 && end[0] == kJournalEnd && UnsignedOf(end[1], count) &&
         count == journal.steps.size();
}

std::string JournalName(const std::string& folder) { return StemOf(folder) + ".undo"; }

std::string KeepCopy(const HeldFolder& state, const std::string& folder, const std::string& bytes,
                     FileError& error) {
  FileState alone = ForThisUserAlone();
  for (unsigned number = 1; number < 1000; ++number) {
    std::string name = StemOf(folder) + "-" + std::to_string(number) + ".kept";
    if (WriteNewFile(state, name, bytes, &alone, error)) return name;
    if (error.kind != FileError::kTaken) return "";
  }
  return "";
}

bool SaveJournal(const HeldFolder& state, const ChangeJournal& journal, std::string& why) {
  ChangeJournal before;
  std::string ignored_why;
  // Whichever folder of the name the record before was of, it is replaced,
  // and its copies go with it.
  bool had = ReadJournal(state, journal.folder, before, ignored_why);
  FileState alone = ForThisUserAlone();
  std::string name = JournalName(journal.folder);
  FileError error;
  std::string made;
  bool written = false;
  for (unsigned attempt = 0; attempt < 100 && !written; ++attempt) {
    made = TemporaryName(name, attempt);
    written = WriteNewFile(state, made, JournalText(journal), &alone, error);
    if (!written && error.kind != FileError::kTaken) break;
  }
  if (!written || !PutInPlace(state, made, name, nullptr, true, error)) {
    FileError ignored;
    if (written) RemoveFile(state, made, ignored);
    why = "cannot write what Undo needs: " + (error ? error.words : "no name is free");
    return false;
  }
  // The change before this one can no longer be undone: its copies kept in
  // the state folder go, but those this one keeps too. A copy beside its
  // file (autorun.inf.bak) is the author's from now on.
  if (had) {
    std::vector<std::string> still = CopiesKept(journal);
    FileError ignored;
    for (const std::string& copy : CopiesKept(before)) {
      bool kept = false;
      for (const std::string& each : still) kept = kept || each == copy;
      if (!kept) RemoveFile(state, copy, ignored);
    }
  }
  return true;
}

bool LoadJournal(const HeldFolder& state, const std::string& folder, ChangeJournal& journal,
                 std::string& why) {
  if (!ReadJournal(state, folder, journal, why)) return false;
  // Another folder of the name (another disc in the drive): none of its.
  FileState now;
  FileError error;
  if (!StateOfPath(folder, now, error) || now.volume != journal.volume ||
      now.index != journal.index) {
    journal = ChangeJournal();
    return false;
  }
  return true;
}

void ForgetJournal(const HeldFolder& state, const std::string& folder) {
  FileError ignored;
  RemoveFile(state, JournalName(folder), ignored);
}
