// The check of one folder: autorun.inf read once, line by line, with the
// launcher's lookup on the way; then the launcher's own plan for the entry,
// told and looked at.
#include "check.h"

#include <algorithm>
#include <utility>

#include "check_platform.h"
#include "check_strings.h"
#include "command_warnings.h"
#include "encoding.h"
#include "error_words.h"
#include "exit_codes.h"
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

// autorun.inf, whatever the case of its letters.
std::filesystem::path SettingsFileIn(CheckedFolder& folder) {
  std::filesystem::path spelt = folder.root / kSettingsFileName;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(spelt, error))) return spelt;
  FoundName found = folder.names.Find({WideOf(CP_UTF8, kSettingsFileName)});
  return found.kind == NameKind::kNone ? spelt : found.path;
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

CheckReport CheckFolderUnsorted(const std::string& folder_name, const std::string& launcher_name,
                                unsigned codepage) {
  CheckReport report;
  report.folder.codepage = codepage;
  CheckedFolder folder{std::filesystem::u8path(folder_name), codepage,
                       FolderNames(std::filesystem::u8path(folder_name))};
  CheckedFolderName app_folder = FolderForCheck(folder_name, codepage);
  if (app_folder.failure.Failed()) return FatalReport(folder, app_folder.failure, report.folder);
  RecordRoute(app_folder.route, report.folder);
  WarnAboutLauncher(folder, launcher_name, report);
  report.settings_not_a_file = SpecialFileKind(SettingsFileIn(folder));
  if (!report.settings_not_a_file.empty()) return report;
  WidePath settings = WideJoin(app_folder.name.wide, kSettingsFileName, CP_UTF8);
  SettingsLines lines(settings.units, Text(kAutorunSection), Text(kOpenKey), kValueKept);
  WarnAboutLines(lines, folder, report);
  const IniLookup& lookup = lines.Lookup();
  report.value = StringOf(lookup.value);
  LaunchPlan plan = PlanForEntry(app_folder.name, lookup,
                                 LauncherPathForCheck(app_folder.name, launcher_name).c_str());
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
    return report;
  }
  ReportLine line = report.entry_line;
  RecordLaunch(plan.launch, report);
  // An empty file name leaves the folder itself for the shell to open.
  FoundName target = ShellFinds(folder, report.file);
  bool explained = WarnAboutCommand(folder, report.value, line, target, report);
  WarnAboutShellLimits(lines.ValueCut(), line, report);
  if (plan.action == LaunchPlan::kItself) {
    Warn(report, line, WarningKind::kOpensLauncher,
         "OPEN names the launcher itself (" + launcher_name +
             "), which never starts itself again: nothing is launched",
         "name the program to start, not the launcher");
    report.nothing_reason = "the OPEN entry names the launcher itself";
    return report;
  }
  report.outcome = CheckReport::kLaunches;
  report.file_exists =
      report.file.empty() || (target.kind != NameKind::kNone && target.kind != NameKind::kDevice);
  WarnAboutTarget(target, line, explained, report);
  if (!folder.names.Listed()) RecordUnlistedFolder(folder, report);
  return report;
}

}  // namespace

CheckWarning* Warn(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix) {
  size_t kept = 0;
  for (const CheckWarning& warning : report.warnings) kept += warning.kind == kind;
  if (kept < kMostWarningsOfAKind) {
    bool note = InfoOf(kind).severity == Severity::kNote;
    report.warnings.push_back({line, kind, std::move(message), std::move(fix), FixLine(), note});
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
  CheckWarning* warning = Warn(report, line, kind, std::move(message),
                               has_line ? std::move(fix) : std::move(fix_without_line));
  if (warning != nullptr && has_line) warning->fix_line = std::move(fix_line);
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

CheckReport CheckFolder(const std::string& folder, const std::string& launcher_name,
                        unsigned codepage) {
  CheckReport report = CheckFolderUnsorted(folder, launcher_name, codepage);
  for (const CheckReport::LeftOut& left_out : report.left_out) {
    report.warnings.push_back({left_out.first_line, WarningKind::kMoreWarnings,
                               std::to_string(left_out.count) + " more warnings of the kind " +
                                   InfoOf(left_out.kind).name +
                                   ", from this line on, are not shown",
                               "mend the ones shown, and check again", FixLine()});
  }
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
  return report;
}
