#include "fix_folder.h"

#include "author_files.h"
#include "check_strings.h"
#include "fix_apply.h"
#include "fix_lines.h"
#include "check_platform.h"
#include "folder_names.h"
#include "launcher_program.h"
#include "settings_file.h"
#include "undo.h"

namespace {

// More fixes than any autorun.inf has traps: a fix that did not take would
// otherwise come back without end.
constexpr int kMostFixes = 64;

// The most of autorun.inf that a fix is written into, as the check tries
// fixes: more than any author writes.
constexpr uint64_t kLongestFixed = 1u << 20;

// The first fix line of the report, in the order of the lines.
const CheckWarning* FirstFix(const CheckReport& report) {
  for (const CheckWarning& warning : report.warnings) {
    if (warning.fix_line.Writes()) return &warning;
  }
  return nullptr;
}

// What one fix did, in words.
std::string WrittenInWords(const CheckReport& report, const FixLine& fix) {
  std::string line = std::to_string(fix.line);
  switch (fix.where) {
    case FixLine::kRemoves:
      return "removed line " + line;
    case FixLine::kWholeFile:
      return "wrote autorun.inf anew";
    case FixLine::kCopiesLauncher:
      return "copied the kit's launcher into the folder, as " + fix.copy_to;
    default:
      break;
  }
  static const char* const kWhere[] = {"wrote line %s as", "added after line %s",
                                       "added before line %s"};
  std::string where = kWhere[fix.where];
  where.replace(where.find("%s"), 2, line);
  if (fix.moves_from != 0) {
    where = "moved line " + std::to_string(fix.moves_from) + " to after line " + line;
  }
  return where + ": " + Decoded(report, fix.text);
}

// A rename of the plan, as it is made on the disk: the file where it is now,
// and where it goes. Renames of one file one after the other make one.
struct DiskRename {
  std::string from, to;
};

std::vector<DiskRename> RenamesOnDisk(CheckedFolder& folder, const PlannedFolder& plan) {
  std::vector<DiskRename> renames;
  for (const PlannedFolder::Rename& rename : plan.renames) {
    std::vector<WideName> parts;
    if (!NormalParts(WideOf(CP_UTF8, rename.from), parts)) continue;
    FoundName found = folder.names.Find(parts);
    folder.names.TakeAsRenamed(parts, WideOf(CP_UTF8, LastNameOf(rename.to)));
    std::string to = JoinPath(FolderPartOf(found.path), LastNameOf(rename.to));
    bool again = false;
    for (DiskRename& earlier : renames) {
      if (earlier.from == found.path) {
        earlier.to = to;
        again = true;
      }
    }
    if (!again) renames.push_back({found.path, to});
  }
  return renames;
}

// The files renamed put back as they were, the last first.
void RenameBack(const std::vector<DiskRename>& renames, size_t count) {
  FileError ignored;
  while (count-- > 0) RenameToNew(renames[count].to, renames[count].from, ignored);
}

// The copies of the plan made, the last first.
void RemoveCopies(const std::vector<std::string>& made) {
  FileError ignored;
  for (size_t count = made.size(); count-- > 0;) RemoveFile(made[count], ignored);
}

// Writes the plan into the folder: the renames, the files copied in, then
// autorun.inf replaced, the file as it was (`read`) kept beside it, or
// written new where there was none; `steps` tell them, and go into
// `changes` once done. False, with why, when it could not, and then the
// folder is as it was, but for a copy kept, which `changes` tells.
bool WritePlan(CheckedFolder& folder, const std::string& settings, const FileRead& read,
               bool settings_new, const PlannedFolder& plan, const std::vector<std::string>& steps,
               std::vector<std::string>& changes, UndoJournal& undo, std::string& kept_as,
               std::string& why) {
  std::vector<DiskRename> renames = RenamesOnDisk(folder, plan);
  FileError error;
  for (size_t done = 0; done < renames.size(); ++done) {
    if (!RenameToNew(renames[done].from, renames[done].to, error)) {
      why = error.kind == FileError::kTaken
                ? Quoted(LastPartOf(renames[done].to)) +
                      " is there already: nothing is written over it"
                : "cannot rename " + Quoted(LastPartOf(renames[done].from)) + ": " + error.words;
      RenameBack(renames, done);
      return false;
    }
  }
  std::vector<UndoStep> undone(renames.size());
  for (size_t done = 0; done < renames.size(); ++done) {
    RecordStep(UndoStep::kRenamed, renames[done].to, renames[done].from, nullptr, undone[done]);
  }
  std::vector<std::string> made;
  for (const PlannedFolder::Copy& copy : plan.copies) {
    FileRead from;
    std::string to = JoinPath(folder.root, copy.to);
    if (!ReadWhole(copy.from, kLargestLauncher, from, error) ||
        !WriteNewFile(to, from.bytes, nullptr, error)) {
      why = error.kind == FileError::kTaken
                ? Quoted(copy.to) + " is there already: nothing is written over it"
                : "cannot copy the launcher into the folder: " + error.words;
      RemoveCopies(made);
      RenameBack(renames, renames.size());
      return false;
    }
    made.push_back(to);
    undone.emplace_back();
    RecordStep(UndoStep::kMade, to, "", &from.bytes, undone.back());
  }
  std::string name = LastPartOf(settings);
  if (settings_new) {
    if (!WriteNewFile(settings, plan.settings, nullptr, error)) {
      why = error.kind == FileError::kTaken
                ? name + " was made meanwhile: nothing is written over it"
                : name + " cannot be written: " + error.words;
      RemoveCopies(made);
      RenameBack(renames, renames.size());
      return false;
    }
    changes.insert(changes.end(), steps.begin(), steps.end());
    undone.emplace_back();
    RecordStep(UndoStep::kMade, settings, "", &plan.settings, undone.back());
    undo.steps = std::move(undone);
    return true;
  }
  Replaced replaced;
  if (!ReplaceWhole(settings, read, plan.settings, replaced, error)) {
    RemoveCopies(made);
    RenameBack(renames, renames.size());
    why = name + (error.kind == FileError::kChanged ? " " : " cannot be written: ") + error.words;
    if (!replaced.kept_as.empty()) {
      changes.push_back("kept the " + name + " that was read as " + replaced.kept_as);
    }
    return false;
  }
  changes.push_back("kept " + name + " as it was, as " + replaced.kept_as);
  kept_as = replaced.kept_as;
  changes.insert(changes.end(), steps.begin(), steps.end());
  if (replaced.written_meanwhile) {
    changes.push_back(name + " was written to as it was replaced: what it held then is kept as " +
                      replaced.kept_as + ", not the file as it was read");
  }
  undone.emplace_back();
  RecordStep(UndoStep::kReplaced, settings, JoinPath(FolderPartOf(settings), replaced.kept_as),
             &plan.settings, undone.back());
  undo.steps = std::move(undone);
  return true;
}

}  // namespace

FolderFixed FixFolder(const std::string& folder_name, const std::string& launcher_name,
                      unsigned codepage, bool launcher_given) {
  FolderFixed fixed;
  {
    // The folder is listed once for all that follows until it is written:
    // the plan's checks and the renames it makes.
    CheckedFolder folder{folder_name, codepage, FolderNames(folder_name)};
    std::string settings = SettingsFileIn(folder);
    // The fixes are found one at a time, each in a check of the folder as the
    // ones before would leave it, all in memory; then written at once.
    FileRead read;
    FileError error;
    PlannedFolder plan;
    plan.listed = &folder.names;
    std::vector<std::string> steps;
    // A folder without autorun.inf may get one.
    bool settings_new = KindOfPath(settings) == PathKind::kNone && !NameIsTaken(settings);
    bool readable = ReadWhole(settings, kLongestFixed, read, error);
    if (readable || settings_new) {
      plan.settings = read.bytes;
      plan.settings_planned = readable;
      for (int round = 0; round < kMostFixes; ++round) {
        CheckReport report =
            CheckFolder(folder_name, launcher_name, codepage, launcher_given, &plan);
        const CheckWarning* warning = FirstFix(report);
        if (warning == nullptr) break;
        const FixLine& fix = warning->fix_line;
        std::string settings = plan.settings_planned ? WithFix(plan.settings, fix) : plan.settings;
        if (fix.where == FixLine::kWholeFile) settings = fix.text;
        // A fix that changes nothing did not take, and no other will.
        if (settings == plan.settings && fix.rename_from.empty() && fix.copy_from.empty() &&
            (plan.settings_planned || fix.where != FixLine::kWholeFile)) {
          break;
        }
        if (!fix.rename_from.empty()) {
          plan.renames.push_back({fix.rename_from, fix.rename_to});
          steps.push_back("renamed " + Quoted(fix.rename_from) + " as " + fix.rename_to);
        }
        if (fix.where == FixLine::kCopiesLauncher) plan.copies.push_back({fix.copy_from, fix.copy_to});
        if (fix.where == FixLine::kWholeFile) plan.settings_planned = true;
        plan.settings = std::move(settings);
        steps.push_back(WrittenInWords(report, fix));
      }
    }
    settings_new = settings_new && plan.settings_planned;
    std::string why;
    UndoJournal undo;
    if (!steps.empty()) {
      if (!WritePlan(folder, settings, read, settings_new, plan, steps, fixed.changes, undo,
                     fixed.kept_as, why)) {
        fixed.failure = why;
      } else {
        undo.folder = FolderMadeWhole(folder_name);
        undo.action = "the fixes were written";
        fixed.undoable = SaveJournal(undo, fixed.no_undo);
      }
    }
  }
  // The folder as it is now.
  fixed.report = CheckFolder(folder_name, launcher_name, codepage, launcher_given);
  return fixed;
}
