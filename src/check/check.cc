// The check of one folder: autorun.inf read once, line by line, with the
// launcher's lookup on the way; then the launcher's own plan for the entry,
// told and looked at.
#include "check.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "check_platform.h"
#include "check_strings.h"
#include "command_warnings.h"
#include "encoding.h"
#include "error_words.h"
#include "exit_codes.h"
#include "fix_apply.h"
#include "line_warnings.h"
#include "plan.h"

namespace {

// Of the value, no more is kept than makes more characters than the longest
// command Windows starts, in any code page (three bytes make a character at
// most): a value cut so is a command too long.
constexpr size_t kValueKept = 3 * kLongestCommandLine + 3;

// The launcher's fatal report, in words as well, in place of all else but
// what is told of the folder itself.
CheckReport FatalReport(const CheckedFolder& folder, const RuntimeError& failure,
                        const CheckReport::Folder& told) {
  CheckReport report;
  report.folder = told;
  char text[kRuntimeErrorTextSize];
  FormatRuntimeError(failure.number, failure.location, text);
  report.outcome = CheckReport::kFatalReport;
  report.report = text;
  report.report_meaning = ErrorInWords(failure.number) + ", " + LocationInWords(failure.location);
  report.launcher_exit_code = failure.number;
  // Access refused to a file that is no folder: this machine's permissions,
  // on the file or on the folder that holds it.
  std::error_code error;
  report.unreadable_here = failure.location == kLocationOpen &&
                           failure.number == ERROR_ACCESS_DENIED &&
                           !std::filesystem::is_directory(folder.root / kSettingsFileName, error);
  if (report.unreadable_here) {
    report.unreadable_reason = "autorun.inf in '" + PathText(folder.root) +
                               "' cannot be read on this machine: access is refused (its "
                               "permissions here?)";
  }
  return report;
}

// What a name stands for when it is neither a file nor a folder: "a FIFO
// (named pipe)" and the like; empty for a file, a folder, or nothing.
std::string SpecialFileKind(const std::filesystem::path& path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::fifo:
      return "a FIFO (named pipe)";
    case std::filesystem::file_type::socket:
      return "a socket";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "a device";
    default:
      return "";
  }
}

// No autorun.inf, but autorun.inf.txt: Notepad adds ".txt" to what it saves,
// and Explorer hides it.
void HintNamedAsText(CheckedFolder& folder, CheckReport& report) {
  FoundName text = folder.names.Find({WideOf(CP_UTF8, std::string(kSettingsFileName) + ".txt")});
  if (text.kind != NameKind::kFile) return;
  report.report_hint =
      "the file is named " + PathText(text.path.filename()) +
      ": rename it autorun.inf (Explorer hides the \".txt\" that Notepad added; to see it, "
      "choose View > Show > File name extensions in Windows 11, View > File name extensions "
      "in Windows 10)";
}

// A folder that could not be listed: this machine's permissions, not the disc.
void RecordUnlistedFolder(const CheckedFolder& folder, CheckReport& report) {
  report.unreadable_here = true;
  report.unreadable_reason =
      "the folder '" + PathText(folder.names.FailedFolder()) +
      "' cannot be listed on this machine: " + folder.names.FailedWith().message() +
      " (its permissions here?)";
}

// What is launched: the file and parameters as the shell receives them,
// relative to the folder (which launch-check names in UTF-16).
void RecordLaunch(const ShellLaunch& launch, CheckReport& report) {
  report.file = AsCString(StringOf(launch.file));
  report.parameters = AsCString(StringOf(launch.parameters));
  report.working_folder = ".";
}

// How the launcher names its folder, and what the volume decides of it.
void RecordRoute(FolderRoute route, CheckReport::Folder& told) {
  switch (route) {
    case FolderRoute::kAsSpelt:
      return;
    case FolderRoute::kShortForm:
      told.route = "short-form";
      told.route_note =
          "the ANSI code page cannot spell the folder's name: the launcher names it by its short "
          "(8.3) name here, and, on a volume without short names, in UTF-16";
      return;
    case FolderRoute::kUtf16:
      told.route = "utf-16";
      told.route_note =
          "the ANSI code page cannot spell the folder's name, and this volume gives it no short "
          "name: the launcher names it in UTF-16 here, and by its short name where a volume "
          "gives one";
      return;
  }
}

// What one check holds while it runs: the folder, how the launcher names it,
// the launcher judged, and autorun.inf's bytes, for the fixes to be tried on.
struct FolderCheck {
  CheckedFolder folder;
  CheckedFolderName app_folder;
  std::string launcher;
  std::string settings;  // all of autorun.inf, as read a second time
  bool settings_whole = false;
  FoundName target;  // what the folder has under the name the shell is given
};

// The most of autorun.inf that is held whole, for the fixes to be tried on
// it: more than any author writes. A longer file gets its fixes in words.
constexpr uint64_t kLongestFixed = 1u << 20;

// The bytes of the file at `path`, when it holds no more than `most`.
bool ReadWhole(const std::filesystem::path& path, uint64_t most, std::string& bytes) {
  std::error_code error;
  uint64_t size = std::filesystem::file_size(path, error);
  if (error || size > most) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(static_cast<size_t>(size), '\0');
  return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(size)));
}

// What the launcher of `check` would be asked to open were autorun.inf
// `settings`, by its own lookup and decision: read from a file of those bytes
// in the machine's folder for temporary files.
struct LaunchTried {
  bool launches = false;
  std::string file;  // as the shell receives it, relative to the folder
};

LaunchTried LaunchWith(FolderCheck& check, const std::string& settings) {
  static unsigned tries = 0;
  std::error_code error;
  std::filesystem::path file = std::filesystem::temp_directory_path(error) /
                               ("launch-check-" + std::to_string(ProcessNumber()) + "-" +
                                std::to_string(++tries) + ".inf");
  LaunchTried tried;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(settings.data(), static_cast<std::streamsize>(settings.size()));
    if (!out) return tried;
  }
  IniLookup lookup =
      LookUpIniValue(WidePathOf(file).c_str(), Text(kAutorunSection), Text(kOpenKey), Text());
  std::filesystem::remove(file, error);
  LaunchPlan plan =
      PlanForEntry(check.app_folder.name, std::move(lookup),
                   LauncherPathForCheck(check.app_folder.name, check.launcher).c_str());
  tried.launches = plan.action == LaunchPlan::kLaunch;
  if (tried.launches) tried.file = AsCString(StringOf(plan.launch.file));
  return tried;
}

// True when writing `fix` keeps the launch: the launcher then opens a file
// or folder that is there (the one renamed, for a fix that renames), and,
// where before it opened one that was there and was meant, that same one.
bool KeepsTheLaunch(FolderCheck& check, const CheckReport& report, const FixLine& fix) {
  LaunchTried after = LaunchWith(check, WithFix(check.settings, fix));
  if (!after.launches) return false;
  FoundName target = ShellFinds(check.folder, after.file);
  if (!fix.rename_to.empty() &&
      FoldedName(WideOf(report.folder.codepage, after.file)) ==
          FoldedName(WideOf(CP_UTF8, fix.rename_to))) {
    target = FindNamed(check.folder, fix.rename_from);
  }
  if (target.kind != NameKind::kFile && target.kind != NameKind::kFolder) return false;
  bool meant = report.meant_file.empty() || report.meant_file == Decoded(report, report.file);
  bool opened = check.target.kind == NameKind::kFile || check.target.kind == NameKind::kFolder;
  if (report.outcome == CheckReport::kLaunches && opened && meant) {
    return target.path == check.target.path;
  }
  return true;
}

// Each fix line that would not keep the launch is taken back: its warning
// gives its fix in words. Without the whole file, none can be tried.
void KeepFixesThatKeepTheLaunch(FolderCheck& check, CheckReport& report) {
  for (CheckWarning& warning : report.warnings) {
    if (warning.fix_line.text.empty() || warning.fix_line.line == 0) continue;
    if (check.settings_whole && KeepsTheLaunch(check, report, warning.fix_line)) continue;
    warning.fix_line = FixLine();
    warning.fix = warning.fix_without_line;
  }
}

// The outcome, the entry and the warnings, told of the launcher `check.launcher`.
CheckReport CheckFolderUnsorted(FolderCheck& check, CheckReport report) {
  CheckedFolder& folder = check.folder;
  RecordRoute(check.app_folder.route, report.folder);
  report.settings_not_a_file = SpecialFileKind(SettingsFileIn(folder));
  if (!report.settings_not_a_file.empty()) return report;
  WidePath settings = WideJoin(check.app_folder.name.wide, kSettingsFileName, CP_UTF8);
  SettingsLines lines(settings.units, Text(kAutorunSection), Text(kOpenKey), kValueKept);
  std::string first_hidden = WarnAboutLines(lines, folder, report);
  // The same bytes again, whole, for the fixes to be tried on: a file that
  // changed between the two reads gets no fix lines.
  check.settings_whole = ReadWhole(SettingsFileIn(folder), kLongestFixed, check.settings) &&
                         check.settings.size() >= lines.BytesRead() &&
                         check.settings.compare(0, lines.Head().Length(), lines.Head().Bytes(),
                                                lines.Head().Length()) == 0;
  const IniLookup& lookup = lines.Lookup();
  report.value = StringOf(lookup.value);
  LaunchPlan plan =
      PlanForEntry(check.app_folder.name, lookup,
                   LauncherPathForCheck(check.app_folder.name, check.launcher).c_str());
  if (plan.action == LaunchPlan::kReport) {
    report = FatalReport(folder, plan.failure, report.folder);
    if (plan.failure.location == kLocationOpen && plan.failure.number == ERROR_FILE_NOT_FOUND) {
      HintNamedAsText(folder, report);
    }
    return report;
  }
  if (plan.action == LaunchPlan::kNothing) {
    report.nothing_reason =
        report.entry_line == 0
            ? "autorun.inf has no OPEN entry in an [autorun] section"
            : "the OPEN entry on line " + std::to_string(report.entry_line) + " is empty";
    if (report.entry_line != 0) WarnEmptyOpen(folder, report.entry_line, first_hidden, report);
    KeepFixesThatKeepTheLaunch(check, report);
    return report;
  }
  ReportLine line = report.entry_line;
  RecordLaunch(plan.launch, report);
  // An empty file name leaves the folder itself for the shell to open.
  check.target = ShellFinds(folder, report.file);
  bool explained = WarnAboutCommand(folder, report.value, line, check.target, report);
  WarnAboutShellLimits(lines.ValueCut(), line, report);
  if (plan.action == LaunchPlan::kItself) {
    Warn(report, line, WarningKind::kOpensLauncher,
         "OPEN names the launcher itself (" + check.launcher +
             "), which never starts itself again: nothing is launched",
         "name the program to start, not the launcher");
    report.nothing_reason = "the OPEN entry names the launcher itself";
    KeepFixesThatKeepTheLaunch(check, report);
    return report;
  }
  report.outcome = CheckReport::kLaunches;
  report.file_exists = report.file.empty() ||
                       (check.target.kind != NameKind::kNone && check.target.kind != NameKind::kDevice);
  WarnAboutTarget(check.target, line, explained, report);
  if (!folder.names.Listed()) RecordUnlistedFolder(folder, report);
  KeepFixesThatKeepTheLaunch(check, report);
  return report;
}

}  // namespace

CheckWarning* Warn(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix) {
  size_t kept = 0;
  for (const CheckWarning& warning : report.warnings) kept += warning.kind == kind;
  if (kept < kMostWarningsOfAKind) {
    bool note = InfoOf(kind).severity == Severity::kNote;
    report.warnings.push_back(
        {line, kind, std::move(message), std::move(fix), FixLine(), note, std::string()});
    return &report.warnings.back();
  }
  for (CheckReport::LeftOut& left_out : report.left_out) {
    if (left_out.kind == kind) {
      ++left_out.count;
      return nullptr;
    }
  }
  report.left_out.push_back({kind, line, 1});
  return nullptr;
}

void WarnWithFixLine(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                     std::string fix, FixLine fix_line, std::string fix_without_line) {
  bool has_line = !fix_line.text.empty();
  CheckWarning* warning =
      Warn(report, line, kind, std::move(message), has_line ? std::move(fix) : fix_without_line);
  if (warning == nullptr) return;
  warning->fix_without_line = std::move(fix_without_line);
  if (has_line) warning->fix_line = std::move(fix_line);
}

std::string Decoded(const CheckReport& report, const std::string& bytes) {
  return Utf8FromCodePage(report.folder.codepage, bytes);
}

std::string Named(const CheckReport& report, const std::string& bytes) {
  return Quoted(Decoded(report, bytes));
}

size_t WarningCount(const CheckReport& report) {
  size_t count = 0;
  for (const CheckWarning& warning : report.warnings) count += !warning.note;
  return count;
}

int CheckReport::ExitCode() const {
  switch (outcome) {
    case kFatalReport:
      return kExitFatalReport;
    case kLaunchesNothing:
      return kExitLaunchesNothing;
    case kLaunches:
      break;
  }
  return file_exists && WarningCount(*this) == 0 ? kExitLaunches : kExitLaunchesWithWarnings;
}

CheckReport CheckFolder(const std::string& folder_name, const std::string& launcher_name,
                        unsigned codepage, bool launcher_given) {
  CheckReport report;
  report.folder.codepage = codepage;
  report.folder.path = FolderMadeWhole(folder_name);
  FolderCheck check{{std::filesystem::u8path(folder_name), codepage,
                     FolderNames(std::filesystem::u8path(folder_name))},
                    FolderForCheck(folder_name, codepage),
                    launcher_name,
                    std::string(),
                    false,
                    FoundName()};
  if (check.app_folder.failure.Failed()) {
    report.folder.launcher = launcher_name;
    report = FatalReport(check.folder, check.app_folder.failure, report.folder);
  } else {
    check.launcher = JudgeTheLauncher(check.folder, launcher_name, launcher_given, report);
    report = CheckFolderUnsorted(check, std::move(report));
  }
  for (const CheckReport::LeftOut& left_out : report.left_out) {
    report.warnings.push_back({left_out.first_line, WarningKind::kMoreWarnings,
                               std::to_string(left_out.count) + " more warnings of the kind " +
                                   InfoOf(left_out.kind).name +
                                   ", from this line on, are not shown",
                               "mend the ones shown, and check again", FixLine(), false,
                               std::string()});
  }
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
  return report;
}
