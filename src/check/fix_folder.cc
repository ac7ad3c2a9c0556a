#include "fix_folder.h"

#include "author_files.h"
#include "check_platform.h"
#include "check_strings.h"
#include "fix_apply.h"
#include "fix_lines.h"
#include "folder_names.h"
#include "launcher_program.h"
#include "settings_file.h"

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
  // A line written as several: each, between commas.
  std::string text = Decoded(report, fix.text), lines;
  size_t count = 1;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') ++count;
    lines += c == '\n' ? std::string(", ") : std::string(1, c);
  }
  if (count > 1) where += " " + std::to_string(count) + " lines";
  return where + ": " + lines;
}

// `path` (as the folder's names spell it, under `folder.root`) relative to
// the folder.
std::string RelativeIn(const CheckedFolder& folder, const std::string& path) {
  std::string relative = path;
  if (relative.compare(0, folder.root.size(), folder.root) == 0) {
    relative = relative.substr(folder.root.size());
  }
  while (!relative.empty() && (relative[0] == kPathSeparator || relative[0] == '/')) {
    relative.erase(0, 1);
  }
  return relative;
}

// A rename of the plan, as it is made on the disk: the file where it is now,
// and where it goes, relative to the folder. Renames of one file one after
// the other make one.
struct DiskRename {
  std::string from, to;
};

// The renames of the plan on the disk; false, with the name the plan meant,
// where a file it renames is not in the folder's listing.
bool RenamesOnDisk(CheckedFolder& folder, const PlannedFolder& plan,
                   std::vector<DiskRename>& renames, std::string& missing) {
  for (const PlannedFolder::Rename& rename : plan.renames) {
    std::vector<WideName> parts;
    if (!NormalParts(WideOf(CP_UTF8, rename.from), parts)) continue;
    FoundName found = folder.names.Find(parts);
    if (found.kind == NameKind::kNone) {
      missing = rename.from;
      return false;
    }
    folder.names.TakeAsRenamed(parts, WideOf(CP_UTF8, LastNameOf(rename.to)));
    std::string from = RelativeIn(folder, found.path);
    std::string to = FolderPartOf(from).empty()
                         ? LastNameOf(rename.to)
                         : JoinPath(FolderPartOf(from), LastNameOf(rename.to));
    bool again = false;
    for (DiskRename& earlier : renames) {
      if (earlier.from == from) {
        earlier.to = to;
        again = true;
      }
    }
    if (!again) renames.push_back({from, to});
  }
  return true;
}

// Why the rename of `rename` could not be made, in words: the name it
// takes is there, or the file is gone since the folder was checked.
std::string WhyNotRenamed(const CheckedFolder& folder, const DiskRename& rename,
                          const FileError& error) {
  if (error.kind == FileError::kTaken) {
    return Quoted(rename.to) + " is there already: nothing is written over it";
  }
  if (error.kind == FileError::kSystem && !NameIsTaken(JoinPath(folder.root, rename.from))) {
    return Quoted(rename.from) +
           " is gone since the folder was checked (renamed or removed by another program "
           "meanwhile)";
  }
  return "cannot rename " + Quoted(rename.from) + ": " + error.words;
}

// The fixes found, as they are to be written: the folder as they leave it,
// the steps in words, and autorun.inf (its name in the folder) as it was
// read, or to be made where there was none.
struct FixPlan {
  PlannedFolder folder;
  std::vector<std::string> steps;
  std::string settings_name;  // autorun.inf as the folder spells it
  FileRead read;
  bool settings_new = false;
};

// Writes the plan into the folder as steps of `change`: the renames, the
// files copied in, then autorun.inf replaced, the file as it was kept beside
// it, or made where there was none; the plan's steps go into
// `fixed.changes` once done.
bool WritePlan(FolderChange& change, CheckedFolder& folder, const FixPlan& fixes,
               FolderFixed& fixed) {
  const PlannedFolder& plan = fixes.folder;
  const std::string& name = fixes.settings_name;
  const std::vector<std::string>& steps = fixes.steps;
  FileError error;
  std::vector<DiskRename> renames;
  std::string missing;
  if (!RenamesOnDisk(folder, plan, renames, missing)) {
    fixed.failure = Quoted(missing) +
                    " is gone since the folder was checked (renamed or removed by another "
                    "program meanwhile)";
    return false;
  }
  for (const DiskRename& rename : renames) {
    if (!change.Rename(rename.from, rename.to, error)) {
      fixed.failure = WhyNotRenamed(folder, rename, error);
      return false;
    }
  }
  for (const PlannedFolder::Copy& copy : plan.copies) {
    FileRead from;
    if (!ReadWhole(copy.from, kLargestLauncher, from, error)) {
      fixed.failure = "cannot read the kit's launcher: " + error.words;
      return false;
    }
    if (!change.Make(copy.to, from.bytes, error)) {
      fixed.failure = error.kind == FileError::kTaken
                          ? Quoted(copy.to) + " is there already: nothing is written over it"
                          : "cannot copy the launcher into the folder as " + Quoted(copy.to) +
                                ": " + error.words;
      return false;
    }
  }
  if (fixes.settings_new) {
    if (!change.Make(name, plan.settings, error)) {
      fixed.failure = error.kind == FileError::kTaken
                          ? name + " was made meanwhile: nothing is written over it"
                          : name + " cannot be written: " + error.words;
      return false;
    }
    fixed.changes.insert(fixed.changes.end(), steps.begin(), steps.end());
    return true;
  }
  // autorun.inf as it was (the fixes copied the launcher in, say): it stays,
  // and no copy of it is kept.
  if (plan.settings == fixes.read.bytes) {
    fixed.changes.insert(fixed.changes.end(), steps.begin(), steps.end());
    return true;
  }
  Replaced replaced;
  if (!change.Replace(name, fixes.read, plan.settings, FolderChange::Keep::kBeside, replaced,
                      error)) {
    fixed.failure =
        name + (error.kind == FileError::kChanged ? " " : " cannot be written: ") + error.words;
    if (!replaced.kept_as.empty()) {
      fixed.changes.push_back("kept the " + name + " that was read as " + replaced.kept_as);
    }
    return false;
  }
  fixed.changes.push_back("kept " + name + " as it was, as " + replaced.kept_as);
  fixed.kept_as = replaced.kept_as;
  fixed.changes.insert(fixed.changes.end(), steps.begin(), steps.end());
  if (replaced.written_meanwhile) {
    fixed.changes.push_back(name +
                            " was written to as it was replaced: what it held then "
                            "is kept as " +
                            replaced.kept_as + ", not the file as it was read");
  }
  return true;
}

}  // namespace

std::string AfterRollback(const std::vector<std::string>& not_put_back) {
  if (not_put_back.empty()) return "nothing is changed";
  std::string words = "what was written is put back, but for this: ";
  for (size_t i = 0; i < not_put_back.size(); ++i) words += (i == 0 ? "" : "; ") + not_put_back[i];
  return words;
}

namespace {

// Line `line` of `settings` as the file numbers it once `fix` is written
// into it (0: it is gone).
ReportLine LineAfterFix(const std::string& settings, const FixLine& fix, ReportLine line) {
  if (line == 0) return 0;
  std::vector<ReportLine> origins;
  WithFix(settings, fix, &origins);
  for (size_t i = 0; i < origins.size(); ++i) {
    // A line moved is written anew, and stands for the one it was.
    bool moved = origins[i] == 0 && fix.moves_from == line;
    if (origins[i] == line || moved) return static_cast<ReportLine>(i + 1);
  }
  return 0;
}

// The fixes for `folder`, found one at a time, each in a check of the folder
// as the ones before would leave it, all in memory.
FixPlan PlanFixes(CheckedFolder& folder, const std::string& launcher_name, bool launcher_given,
                  const FixChoices& chosen) {
  FixPlan fixes;
  PlannedFolder& plan = fixes.folder;
  plan.listed = &folder.names;
  plan.chosen = chosen;
  std::string settings_path = SettingsFileIn(folder);
  fixes.settings_name = LastPartOf(settings_path);
  FileError error;
  // A folder without autorun.inf may get one.
  bool missing = KindOfPath(settings_path) == PathKind::kNone && !NameIsTaken(settings_path);
  bool readable = ReadWhole(settings_path, kLongestFixed, fixes.read, error);
  if (!readable && !missing) return fixes;
  plan.settings = fixes.read.bytes;
  plan.settings_planned = readable;
  for (int round = 0; round < kMostFixes; ++round) {
    CheckReport report =
        CheckFolder(folder.root, launcher_name, folder.codepage, launcher_given, &plan);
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
      fixes.steps.push_back("renamed " + Quoted(fix.rename_from) + " as " + fix.rename_to);
    }
    if (fix.where == FixLine::kCopiesLauncher) plan.copies.push_back({fix.copy_from, fix.copy_to});
    if (fix.where == FixLine::kWholeFile) plan.settings_planned = true;
    if (plan.settings_planned && fix.where != FixLine::kWholeFile) {
      plan.chosen.open = LineAfterFix(plan.settings, fix, plan.chosen.open);
    }
    plan.settings = std::move(settings);
    fixes.steps.push_back(WrittenInWords(report, fix));
  }
  fixes.settings_new = missing && plan.settings_planned;
  return fixes;
}

}  // namespace

bool WriteFixes(const std::string& folder_name, const std::string& launcher_name, unsigned codepage,
                bool launcher_given, FolderChange& change, FolderFixed& fixed,
                const FixChoices& chosen) {
  // The folder is listed once for all that follows until it is written:
  // the plan's checks and the renames it makes.
  CheckedFolder folder{folder_name, codepage, FolderNames(folder_name)};
  FixPlan fixes = PlanFixes(folder, launcher_name, launcher_given, chosen);
  return fixes.steps.empty() || WritePlan(change, folder, fixes, fixed);
}

FolderFixed FixFolder(const std::string& folder_name, const std::string& launcher_name,
                      unsigned codepage, bool launcher_given, const FixChoices& chosen) {
  FolderFixed fixed;
  {
    FolderChange change(FolderMadeWhole(folder_name), "the fixes were written");
    if (WriteFixes(folder_name, launcher_name, codepage, launcher_given, change, fixed, chosen)) {
      fixed.no_undo = change.Commit();
    } else {
      fixed.failure += "; " + AfterRollback(change.Rollback());
    }
  }
  fixed.undoable = !fixed.changes.empty() && fixed.no_undo.empty() && fixed.failure.empty();
  // The folder as it is now.
  fixed.report = CheckFolder(folder_name, launcher_name, codepage, launcher_given);
  return fixed;
}
