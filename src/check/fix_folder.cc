#include "fix_folder.h"

#include <fstream>

#include "check_platform.h"
#include "check_strings.h"
#include "fix_apply.h"
#include "folder_names.h"
#include "settings_file.h"

namespace {

// More fixes than any autorun.inf has traps: a fix that did not take would
// otherwise come back without end.
constexpr int kMostFixes = 64;

bool ReadBytes(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The first fix line of the report, in the order of the lines.
const CheckWarning* FirstFix(const CheckReport& report) {
  for (const CheckWarning& warning : report.warnings) {
    if (!warning.fix_line.text.empty()) return &warning;
  }
  return nullptr;
}

// autorun.inf kept as it was, beside it: autorun.inf.bak, or the first of
// autorun.inf.bak2, .bak3, ... that is not there yet.
bool KeepAsItWas(const std::filesystem::path& settings, std::string& kept, std::string& why) {
  for (int number = 1; number < 1000; ++number) {
    std::filesystem::path copy = settings;
    copy += number == 1 ? ".bak" : ".bak" + std::to_string(number);
    bool there = false;
    if (CopyToNew(settings, copy, there, why)) {
      kept = PathText(copy.filename());
      return true;
    }
    if (!there) return false;
  }
  why = "every name for a copy of it is taken";
  return false;
}

// Writes one fix into the folder; false, with why, when it could not, and
// then the folder is as it was.
bool WriteFix(CheckedFolder& folder, const std::filesystem::path& settings, const FixLine& fix,
              const CheckReport& report, bool& kept_first, std::vector<std::string>& changes,
              std::string& why) {
  std::string bytes;
  if (!ReadBytes(settings, bytes)) {
    why = "autorun.inf cannot be read again";
    return false;
  }
  std::filesystem::path from, to;
  if (!fix.rename_from.empty()) {
    FoundName found = FindNamed(folder, fix.rename_from);
    if (found.kind == NameKind::kNone) {
      why = Quoted(fix.rename_from) + " is no longer in the folder";
      return false;
    }
    from = found.path;
    std::string name = fix.rename_to.substr(fix.rename_to.find_last_of("\\/") + 1);
    to = from.parent_path() / std::filesystem::u8path(name);
    bool there = false;
    if (!RenameToNew(from, to, there, why)) {
      if (there) why = Quoted(fix.rename_to) + " is there already: nothing is written over it";
      return false;
    }
  }
  if (!kept_first) {
    std::string kept;
    if (!KeepAsItWas(settings, kept, why)) {
      if (!from.empty()) RenameBack(to, from);
      why = "autorun.inf cannot be kept as it was: " + why;
      return false;
    }
    kept_first = true;
    changes.push_back("kept autorun.inf as it was, as " + kept);
  }
  if (!ReplaceWhole(settings, WithFix(bytes, fix), why)) {
    if (!from.empty()) RenameBack(to, from);
    why = "autorun.inf cannot be written: " + why;
    return false;
  }
  if (!from.empty()) {
    changes.push_back("renamed " + Quoted(fix.rename_from) + " as " + fix.rename_to);
  }
  static const char* const kWhere[] = {"wrote line %s as", "added after line %s",
                                       "added before line %s"};
  std::string where = kWhere[fix.where];
  where.replace(where.find("%s"), 2, std::to_string(fix.line));
  if (fix.moves_from != 0) {
    where = "moved line " + std::to_string(fix.moves_from) + " to after line " +
            std::to_string(fix.line);
  }
  changes.push_back(where + ": " + Decoded(report, fix.text));
  return true;
}

}  // namespace

FolderFixed FixFolder(const std::string& folder_name, const std::string& launcher_name,
                      unsigned codepage, bool launcher_given) {
  FolderFixed fixed;
  bool kept_first = false;
  FixLine last;
  for (int round = 0; round <= kMostFixes; ++round) {
    fixed.report = CheckFolder(folder_name, launcher_name, codepage, launcher_given);
    const CheckWarning* warning = FirstFix(fixed.report);
    if (warning == nullptr || round == kMostFixes) break;
    const FixLine& fix = warning->fix_line;
    // The same line again: it did not take, and no other will.
    if (round > 0 && fix.text == last.text && fix.line == last.line && fix.where == last.where)
      break;
    last = fix;
    CheckedFolder folder{std::filesystem::u8path(folder_name), codepage,
                         FolderNames(std::filesystem::u8path(folder_name))};
    std::filesystem::path settings = SettingsFileIn(folder);
    std::string why;
    if (!WriteFix(folder, settings, fix, fixed.report, kept_first, fixed.changes, why)) {
      fixed.failure = why;
      break;
    }
  }
  return fixed;
}
