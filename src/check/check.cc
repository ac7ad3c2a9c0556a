// The check of one folder: autorun.inf read once, line by line, with the
// launcher's lookup on the way; then the launcher's own plan for the entry,
// told and looked at.
#include "check.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "check_platform.h"
#include "check_progress.h"
#include "check_strings.h"
#include "command_warnings.h"
#include "encoding.h"
#include "fix_apply.h"
#include "fix_lines.h"
#include "folder_judged.h"
#include "line_warnings.h"
#include "listed.h"
#include "plan.h"
#include "shell_limits.h"
#include "target_warnings.h"

namespace {

// Of the value, no more is kept than makes more characters than the longest
// command Windows starts, in any code page (three bytes make a character at
// most): a value cut so is a command too long.
constexpr size_t kValueKept = 3 * kLongestCommandLine + 3;

// What is launched: the file and parameters as the shell receives them,
// relative to the folder (which launch-check names in UTF-16).
void RecordLaunch(const ShellLaunch& launch, CheckReport& report) {
  report.file = AsCString(StringOf(launch.file));
  report.parameters = AsCString(StringOf(launch.parameters));
  report.working_folder = ".";
}

// What one check holds while it runs: the folder, how the launcher names it,
// the launcher judged, and autorun.inf's bytes, for the fixes to be tried on.
struct FolderCheck {
  CheckedFolder& folder;
  const CheckedFolderName& app_folder;
  std::string launcher;
  FileRead settings;  // all of autorun.inf, as read a second time
  bool settings_whole = false;
  FoundName target;  // what the folder has under the name the shell is given
  /// autorun.inf as it would stand, read in place of the file: as planned,
  /// or as a fix tried would leave it (`trying`).
  const std::string* as_if = nullptr;
  bool trying = false;
  /// What the author chose where the check cannot know.
  FixChoices chosen;
  /// Each header of the file as read, and whether it is [autorun]'s.
  std::vector<std::pair<ReportLine, bool>> headers;

  /// The bytes of autorun.inf the check reads.
  const std::string& Settings() const { return as_if != nullptr ? *as_if : settings.bytes; }
};

// The most of autorun.inf that is held whole, for the fixes to be tried on
// it: more than any author writes. A longer file gets its fixes in words.
constexpr uint64_t kLongestFixed = 1u << 20;

CheckReport CheckFolderUnsorted(FolderCheck& check, CheckReport report);

// A file in UTF-16 or UTF-32, which the launcher cannot read: the fix saves
// it as the launcher reads it, in the code page (or, where that cannot
// spell a name, in UTF-8, whose names a later fix renames into ASCII). What
// the launcher would then make of it is told at once, each trap with its
// fix in words, for the fix that comes after this one.
void OfferSavingForTheLauncher(FolderCheck& check, CheckReport& report) {
  auto wide =
      std::find_if(report.warnings.begin(), report.warnings.end(), [](const CheckWarning& warning) {
        return !warning.note &&
               (warning.kind == WarningKind::kUtf16File || warning.kind == WarningKind::kUtf32File);
      });
  if (wide == report.warnings.end()) return;
  DetectedEncoding detected =
      DetectWideEncoding(check.Settings().substr(0, SettingsLines::kHeadKept));
  bool in_code_page = false;
  std::string saved =
      SavedForTheLauncher(check.folder.codepage, check.Settings(), detected, in_code_page);
  FixLine fix;
  fix.where = FixLine::kWholeFile;
  fix.text = saved;
  wide->fix_line = fix;
  wide->fix = "save it in the code page, as ANSI; it then reads";
  if (!in_code_page) {
    // Said, since Windows' own AutoRun reads the label in the code page too.
    std::string unspelt =
        FirstUnspelt(check.folder.codepage, Utf8FromWide(check.Settings(), detected));
    wide->fix = "save it as UTF-8 without a byte-order mark, since code page " +
                std::to_string(check.folder.codepage) + " cannot spell " +
                (unspelt.empty() ? std::string("every letter of it") : Quoted(unspelt)) +
                ": the launcher reads it so, but Windows' own AutoRun, which reads it in the "
                "machine's code page, shows its label and names outside ASCII as other letters "
                "(check it with --codepage= the code page of their language to save it in "
                "that one); it then reads";
  }
  // What no file the launcher reads can hold is said, not dropped unseen.
  NoCharacter lost = FirstNoCharacter(check.Settings(), detected);
  if (lost.line != 0) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string unit;
    for (int shift = lost.unit > 0xFFFF ? 28 : 12; shift >= 0; shift -= 4) {
      unit += kDigits[(lost.unit >> shift) & 0xF];
    }
    wide->message +=
        "; line " + std::to_string(lost.line) + " holds " + unit + ", which is no character (" +
        (lost.unit >= 0xD800 && lost.unit <= 0xDFFF ? "half of a UTF-16 pair, without the other"
                                                    : "no character has that number") +
        "): saved, it becomes U+FFFD, a question mark in a box";
  }
  if (check.trying) return;
  FolderCheck saved_check{check.folder, check.app_folder, check.launcher, FileRead(),   true,
                          FoundName(),  &saved,           true,           FixChoices(), {}};
  CheckReport before_saved;
  before_saved.folder = report.folder;
  CheckReport after = CheckFolderUnsorted(saved_check, std::move(before_saved));
  for (CheckWarning& trap : after.warnings) {
    if (trap.line == 0 || trap.kind == WarningKind::kMoreWarnings) continue;
    trap.message = "once saved so, " + trap.message;
    if (trap.fix_line.Writes()) trap.fix = trap.fix_without_line;
    trap.fix_line = FixLine();
    if (!trap.note) report.traps.push_back({trap.line, trap.kind});
    report.warnings.push_back(std::move(trap));
  }
}

// True when the launch stands: the launcher opens a file or folder that is
// there, and, where before it opened one that was there and was meant, that
// same one.
// `meant` is what the folder holds under the name of the file meant, before
// the fix.
bool KeepsTheLaunch(const FolderCheck& check, const CheckReport& report, const FoundName& meant,
                    const FolderCheck& tried, const CheckReport& after) {
  if (after.outcome != CheckReport::kLaunches) return false;
  // No file but the folder itself, which the shell opens.
  bool folder_itself = after.file.empty();
  if (tried.target.kind != NameKind::kFile && tried.target.kind != NameKind::kFolder &&
      !folder_itself) {
    return false;
  }
  // The file the author evidently meant, where the report names one: that one.
  if (MeantAnotherFile(report)) {
    return meant.kind != NameKind::kNone && tried.target.path == meant.path;
  }
  // Otherwise the file opened, where one was, is the file meant.
  bool opened = check.target.kind == NameKind::kFile || check.target.kind == NameKind::kFolder;
  if (report.outcome == CheckReport::kLaunches && opened) {
    return tried.target.path == check.target.path;
  }
  return true;
}

// True when, after the fix, the warning answered is gone from its line and
// no line has a trap that had none: `origins` gives each line's number before.
bool BringsNoTrap(const CheckReport& report, const CheckWarning& answered,
                  const std::vector<ReportLine>& origins, const CheckReport& after) {
  for (const CheckReport::Trap& trap : after.traps) {
    if (trap.line == 0) continue;  // the folder's, not a line's
    ReportLine was = trap.line <= origins.size() ? origins[trap.line - 1] : 0;
    if (was == 0) return false;  // on the line written
    if (was == answered.line && trap.kind == answered.kind) return false;
    bool had_one = std::any_of(report.traps.begin(), report.traps.end(),
                               [was](const CheckReport::Trap& each) { return each.line == was; });
    if (!had_one) return false;
  }
  return true;
}

// Whether `warning`'s fix line holds, written into autorun.inf's bytes in
// memory, with its file taken as renamed over the listing: the check of the
// result keeps the launch and brings no new trap. Nothing is written.
enum class FixTried { kHolds, kChangesTheLaunch, kBringsATrap, kUntried };

// The OPEN a fix makes the entry, where there was none: its line as the file
// numbers it before the fix, and what it holds.
struct FixOpens {
  ReportLine line = 0;
  std::string value;
};

FixTried TryFix(FolderCheck& check, const CheckReport& report, const CheckWarning& warning,
                FixOpens& opens) {
  const FixLine& fix = warning.fix_line;
  std::vector<ReportLine> origins;
  std::string fixed = WithFix(check.Settings(), fix, &origins);
  // A launcher copied in changes no byte of autorun.inf, which may then be
  // read as the launcher reads it, however long.
  const std::string* as_if =
      fix.where == FixLine::kCopiesLauncher && !check.settings_whole ? nullptr : &fixed;
  FolderNames& names = check.folder.names;
  FoundName meant =
      MeantAnotherFile(report) ? FindNamed(check.folder, report.meant_file) : FoundName();
  size_t renames = names.RenamesTaken();
  if (!fix.rename_from.empty()) {
    std::vector<WideName> from;
    if (!NormalParts(WideOf(CP_UTF8, fix.rename_from), from) ||
        !names.TakeAsRenamed(from, WideOf(CP_UTF8, NewNameOf(fix)))) {
      return FixTried::kChangesTheLaunch;
    }
  }
  if (fix.where == FixLine::kCopiesLauncher &&
      !names.TakeAsAdded(WideOf(CP_UTF8, fix.copy_to), fix.copy_from)) {
    names.TakeBackRenames(renames);
    return FixTried::kChangesTheLaunch;
  }
  FolderCheck tried{check.folder,   check.app_folder,
                    check.launcher, FileRead(),
                    true,           FoundName(),
                    as_if,          true,
                    FixChoices(),   {}};
  CheckReport before_tried;
  before_tried.folder = report.folder;
  CheckReport after = CheckFolderUnsorted(tried, std::move(before_tried));
  // A file written anew (saved in the code page, or one that was missing)
  // brings its traps to light, to be fixed in their turn.
  bool anew = fix.where == FixLine::kWholeFile;
  // Where nothing was launched, a file written anew loses no launch, though
  // it may need fixes of its own before it launches.
  // Nor does a launcher copied in, where none launched before: what the
  // launcher would show in the folder, it shows once it is there.
  bool kept =
      KeepsTheLaunch(check, report, meant, tried, after) ||
      ((anew || fix.where == FixLine::kCopiesLauncher) && report.outcome != CheckReport::kLaunches);
  FixTried result = !kept ? FixTried::kChangesTheLaunch
                    : !anew && !BringsNoTrap(report, warning, origins, after)
                        ? FixTried::kBringsATrap
                        : FixTried::kHolds;
  if (report.entry_line == 0 && after.entry_line != 0) {
    // A line the fix wrote stands for the one it moved, or the one it answers.
    ReportLine origin = after.entry_line <= origins.size() ? origins[after.entry_line - 1] : 0;
    opens.line = origin != 0 ? origin : fix.moves_from != 0 ? fix.moves_from : fix.line;
    opens.value = after.value;
  }
  names.TakeBackRenames(renames);
  return result;
}

// A fix as the words of one that does not hold name it: "written as
// "open=x.exe", this line", ...
std::string FixInWords(const CheckReport& report, const FixLine& fix) {
  switch (fix.where) {
    case FixLine::kRemoves:
      return "with line " + std::to_string(fix.line) + " removed, the file";
    case FixLine::kWholeFile:
      return "written anew so, autorun.inf";
    case FixLine::kCopiesLauncher:
      return "with " + fix.copy_to + " copied in, the folder";
    case FixLine::kBefore:
    case FixLine::kAfter:
      return "with " + Named(report, fix.text) + " added " +
             (fix.where == FixLine::kBefore ? "before" : "after") + " line " +
             std::to_string(fix.line) + ", the file";
    default:
      return "written as " + Named(report, fix.text) + ", this line";
  }
}

// True when line `line` stands under a header of [autorun] in the file as
// read: an OPEN the author plainly meant.
bool UnderTheHeader(const FolderCheck& check, ReportLine line) {
  bool under = false;
  for (const auto& [header, wanted] : check.headers) {
    if (header < line) under = wanted;
  }
  return under;
}

// A fix that holds and makes an OPEN the entry where there was none.
struct SelectingFix {
  CheckWarning* warning;
  FixOpens opens;
};

// Where fixes would each make another OPEN the entry, none is written on a
// guess: the one under the [autorun] header, where one is, or the one the
// author chose, keeps its fixes; else none does, and the report names them.
void JudgeCompetingOpens(const FolderCheck& check, CheckReport& report,
                         std::vector<SelectingFix>& selecting) {
  std::vector<FixOpens> opens;
  for (const SelectingFix& each : selecting) {
    bool known = std::any_of(opens.begin(), opens.end(), [&each](const FixOpens& other) {
      return other.line == each.opens.line;
    });
    if (!known) opens.push_back(each.opens);
  }
  if (opens.size() < 2) return;
  std::sort(opens.begin(), opens.end(),
            [](const FixOpens& a, const FixOpens& b) { return a.line < b.line; });
  ReportLine meant = 0;
  for (const FixOpens& each : opens) {
    if (each.line == check.chosen.open) meant = each.line;
  }
  if (meant == 0) {
    int under = 0;
    for (const FixOpens& each : opens) {
      if (UnderTheHeader(check, each.line)) {
        meant = each.line;
        ++under;
      }
    }
    if (under != 1) meant = 0;
  }
  std::vector<std::string> lines, values;
  for (const FixOpens& each : opens) {
    lines.push_back(std::to_string(each.line));
    values.push_back(Named(report, each.value));
  }
  for (SelectingFix& each : selecting) {
    if (each.opens.line == meant) continue;
    CheckWarning& warning = *each.warning;
    std::string line = std::to_string(each.opens.line);
    warning.fix = meant != 0
                      ? FixInWords(report, warning.fix_line) +
                            " would make the launcher open line " + line + "'s OPEN, not line " +
                            std::to_string(meant) + "'s under [autorun]; " +
                            warning.fix_without_line + " only if that is what you mean"
                      : warning.fix_without_line + ", if line " + line +
                            "'s is the OPEN you mean (lines " + Listed(lines) + " compete)";
    warning.fix_line = FixLine();
  }
  if (meant != 0) return;
  for (const FixOpens& each : opens) report.competing_opens.push_back({each.line, each.value});
  Warn(report, opens.front().line, WarningKind::kCompetingOpens,
       "lines " + Listed(lines) + " each hold an OPEN that a fix would make the entry (" +
           Listed(values) +
           "), and the launcher reads none of them: nothing says which one is meant, so no fix "
           "is written for them",
       std::string("keep the one you mean, under the [autorun] header, and remove ") +
           (opens.size() == 2 ? "the other" : "the others"));
}

// Each fix line that does not hold is taken back: its warning gives its fix
// in words, and why no line. Without the whole file, none can be tried.
void KeepFixesThatHold(FolderCheck& check, CheckReport& report) {
  if (check.trying) return;  // a fix being tried: its own are not
  std::vector<SelectingFix> selecting;
  for (CheckWarning& warning : report.warnings) {
    const FixLine& fix = warning.fix_line;
    if (!fix.Writes()) continue;
    bool triable = check.settings_whole || fix.where == FixLine::kWholeFile ||
                   fix.where == FixLine::kCopiesLauncher;
    FixOpens opens;
    FixTried tried = triable ? TryFix(check, report, warning, opens) : FixTried::kUntried;
    if (tried == FixTried::kHolds) {
      if (opens.line != 0) selecting.push_back({&warning, opens});
      continue;
    }
    std::string written = FixInWords(report, fix);
    warning.fix = warning.fix_without_line;
    if (tried == FixTried::kChangesTheLaunch) {
      warning.fix = written + " would change what the launcher opens; " + warning.fix_without_line +
                    " only if that is what you mean";
    } else if (tried == FixTried::kBringsATrap) {
      warning.fix = written + " would bring another trap to light; " + warning.fix_without_line +
                    ", and check again";
    }
    warning.fix_line = FixLine();
  }
  JudgeCompetingOpens(check, report, selecting);
}

// The outcome, the entry and the warnings, told of the launcher `check.launcher`.
// What reading autorun.inf's lines found beside its OPEN entry, for judging
// the launch: what was found of the launcher before, the first line passed
// by unseen, the drive menu's command, and whether the value was cut.
struct LinesRead {
  std::vector<CheckWarning> of_launcher;
  std::string first_hidden;
  std::string drive_menu_command;
  bool value_cut = false;
};

// What the launcher does with the OPEN entry that autorun.inf's lines gave:
// fails, launches nothing, meets itself, or launches, each said in `report`.
// `read` is what reading the lines found beside the entry.
void JudgeLaunch(FolderCheck& check, const IniLookup& lookup, const LinesRead& read,
                 CheckReport& report) {
  CheckedFolder& folder = check.folder;
  report.value = StringOf(lookup.value);
  LaunchPlan plan =
      PlanForEntry(check.app_folder.name, lookup,
                   LauncherPathForCheck(check.app_folder.name, check.launcher).c_str());
  if (plan.action == LaunchPlan::kReport) {
    report = FatalReport(folder, plan.failure, report.folder);
    report.warnings = read.of_launcher;
    if (plan.failure.location == kLocationOpen && plan.failure.number == ERROR_FILE_NOT_FOUND) {
      HintNamedAsText(folder, report);
      if (report.report_hint.empty()) WarnNoAutorunInf(folder, check.chosen.start, report);
    }
    return;
  }
  if (plan.action == LaunchPlan::kNothing) {
    report.nothing_reason =
        report.entry_line == 0
            ? "autorun.inf has no OPEN entry in an [autorun] section"
            : "the OPEN entry on line " + std::to_string(report.entry_line) + " is empty";
    if (report.entry_line != 0) {
      WarnEmptyOpen(folder, report.entry_line, read.first_hidden, read.drive_menu_command, report);
    }
    return;
  }
  ReportLine line = report.entry_line;
  RecordLaunch(plan.launch, report);
  // An empty file name leaves the folder itself for the shell to open.
  EntryCommand command = CommandOfEntry(folder, line, report.value, report.file, report.parameters);
  check.target = command.target;
  bool explained = WarnAboutCommand(folder, command, report);
  WarnAboutShellLimits(read.value_cut, line, report);
  if (plan.action == LaunchPlan::kItself) {
    Warn(report, line, WarningKind::kOpensLauncher,
         "OPEN names the launcher itself (" + check.launcher +
             "), which never starts itself again: nothing is launched",
         "name the program to start, not the launcher");
    report.nothing_reason = "the OPEN entry names the launcher itself";
    return;
  }
  report.outcome = CheckReport::kLaunches;
  report.file_exists = report.file.empty() || (check.target.kind != NameKind::kNone &&
                                               check.target.kind != NameKind::kDevice);
  WarnAboutTarget(check.target, line, explained, report);
  if (!folder.names.Listed()) RecordUnlistedFolder(folder, report);
}

CheckReport CheckFolderUnsorted(FolderCheck& check, CheckReport report) {
  CheckedFolder& folder = check.folder;
  RecordRoute(check.app_folder.route, report.folder);
  // What was found of the launcher stands whatever autorun.inf holds.
  std::vector<CheckWarning> of_launcher = report.warnings;
  if (check.as_if == nullptr) {
    report.settings_not_a_file = SpecialFileKind(SettingsFileIn(folder));
    if (!report.settings_not_a_file.empty()) return report;
  }
  // autorun.inf as the launcher reads it, or as it would stand.
  WidePath settings = WideJoin(check.app_folder.name.wide, kSettingsFileName, CP_UTF8);
  std::unique_ptr<SettingsLines> read_lines =
      check.as_if != nullptr
          ? std::make_unique<SettingsLines>(check.as_if->data(), check.as_if->size(),
                                            Text(kAutorunSection), Text(kOpenKey), kValueKept)
          : std::make_unique<SettingsLines>(settings.units, Text(kAutorunSection), Text(kOpenKey),
                                            kValueKept);
  SettingsLines& lines = *read_lines;
  LineWarnings line_warnings(folder, lines.Head(), report);
  SettingsLine line_read;
  // Told every so many lines, for a large file to show how far it is read.
  constexpr uint64_t kLinesBetweenTellings = 1u << 14;
  uint64_t size = 0;
  if (check.as_if == nullptr) {
    FileState state;
    FileError error;
    if (StateOfPath(SettingsFileIn(folder), state, error)) size = state.size;
  }
  TellProgress(0, size);
  lines.WatchPieces(ProgressGoesOn);
  while (lines.Next(line_read)) {
    if (line_read.number % kLinesBetweenTellings == 0) TellProgress(lines.BytesRead(), size);
    if (line_read.verdict == LineVerdict::kEntry) {
      report.entry_line = line_read.number;
      report.entry = StringOf(line_read.Trimmed());
    }
    if (line_read.verdict == LineVerdict::kWantedHeader ||
        line_read.verdict == LineVerdict::kOtherHeader) {
      check.headers.push_back({line_read.number, line_read.verdict == LineVerdict::kWantedHeader});
    }
    line_warnings.Look(line_read);
  }
  TellProgress(lines.BytesRead(), size);
  line_warnings.AfterTheLast(lines);
  lines.Close();
  line_warnings.AfterClosing(lines);
  LinesRead read{std::move(of_launcher), line_warnings.FirstHidden(),
                 line_warnings.DriveMenuCommand(), lines.ValueCut()};
  // The same bytes again, whole, for the fixes to be tried on: a file that
  // changed between the two reads gets no fix lines.
  if (check.as_if == nullptr) {
    FileError error;
    check.settings_whole =
        ReadWhole(SettingsFileIn(folder), kLongestFixed, check.settings, error) &&
        check.settings.bytes.size() >= lines.BytesRead() &&
        check.settings.bytes.compare(0, lines.Head().Length(), lines.Head().Bytes(),
                                     lines.Head().Length()) == 0;
  }
  if (check.settings_whole) OfferSavingForTheLauncher(check, report);
  JudgeLaunch(check, lines.Lookup(), read, report);
  KeepFixesThatHold(check, report);
  return report;
}

}  // namespace

CheckReport CheckFolder(const std::string& folder_name, const std::string& launcher_name,
                        unsigned codepage, bool launcher_given, const PlannedFolder* planned) {
  CheckReport report;
  report.folder.codepage = codepage;
  report.folder.path = FolderMadeWhole(folder_name);
  CheckedFolderName app_folder = FolderForCheck(folder_name, codepage);
  FolderNames* listed = planned != nullptr ? planned->listed : nullptr;
  CheckedFolder folder{folder_name, codepage,
                       listed != nullptr ? std::move(*listed) : FolderNames(folder_name),
                       app_folder.at_root};
  size_t renames = folder.names.RenamesTaken();
  FolderCheck check{folder,      app_folder, launcher_name, FileRead(),   false,
                    FoundName(), nullptr,    false,         FixChoices(), {}};
  if (planned != nullptr) {
    // The folder as the plan leaves it: its renames laid over the listing,
    // autorun.inf read from the plan.
    for (const PlannedFolder::Rename& rename : planned->renames) {
      std::vector<WideName> from;
      if (NormalParts(WideOf(CP_UTF8, rename.from), from)) {
        folder.names.TakeAsRenamed(from, WideOf(CP_UTF8, LastNameOf(rename.to)));
      }
    }
    for (const PlannedFolder::Copy& copy : planned->copies) {
      folder.names.TakeAsAdded(WideOf(CP_UTF8, copy.to), copy.from);
    }
    if (planned->settings_planned) {
      check.as_if = &planned->settings;
      check.settings_whole = true;
    }
    check.chosen = planned->chosen;
  }
  if (check.app_folder.failure.Failed()) {
    report.folder.launcher = launcher_name;
    report = FatalReport(check.folder, check.app_folder.failure, report.folder);
  } else {
    check.launcher = JudgeTheLauncher(check.folder, launcher_name, launcher_given, report);
    report = CheckFolderUnsorted(check, std::move(report));
  }
  for (const CheckReport::LeftOut& left_out : report.left_out) {
    report.warnings.push_back(
        {left_out.first_line, WarningKind::kMoreWarnings,
         std::to_string(left_out.count) + " more warnings of one kind (" +
             InfoOf(left_out.kind).meaning + "), from this line on, are not shown",
         "mend the ones shown, and check again", FixLine(), false, std::string(), std::string()});
  }
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
  if (listed != nullptr) {
    folder.names.TakeBackRenames(renames);
    *listed = std::move(folder.names);
  }
  return report;
}
