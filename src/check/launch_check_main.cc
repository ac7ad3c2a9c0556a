// launch-check [OPTION]... [--] [FOLDER]
// Tells a disc author what launch.exe would do in FOLDER (default: the current
// folder), and warns about the traps of its rules.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "check.h"
#include "check_platform.h"
#include "console.h"
#include "exit_codes.h"
#include "fix_folder.h"
#include "memory.h"
#include "options.h"
#include "visible_text.h"

namespace {

// What went wrong, in one line; the names in it shown as text, never acted on.
void Complain(const std::string& message) {
  WriteText(OutputStream::kStandardError, "launch-check: " + VisibleText(message) + "\n");
}

// Lines of words that name files, shown as text.
std::string VisibleLines(const std::string& lines) {
  std::string shown;
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    shown += VisibleText(lines.substr(at, end - at)) + (end < lines.size() ? "\n" : "");
    at = end + 1;
  }
  return shown;
}

// The folder must be one: a typo, or a file given, is not a broken disc.
bool CheckableFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::file_status status =
      std::filesystem::status(std::filesystem::u8path(folder), error);
  if (!std::filesystem::exists(status)) {
    Complain("there is no folder '" + folder + "'");
    return false;
  }
  if (!std::filesystem::is_directory(status)) {
    Complain("'" + folder + "' is a file, not a folder: give the folder that holds autorun.inf");
    return false;
  }
  return true;
}

int Check(const std::vector<std::string>& arguments) {
  CheckOptions options = ParseCheckOptions(WithPlatformHabits(arguments));
  switch (options.action) {
    case CheckOptions::kHelp:
      return WriteText(OutputStream::kStandardOutput, CheckUsage()) ? kExitLaunches
                                                                    : kExitWriteFailed;
    case CheckOptions::kVersion:
      return WriteText(OutputStream::kStandardOutput, "launch-check " LAUNCH_VERSION "\n")
                 ? kExitLaunches
                 : kExitWriteFailed;
    case CheckOptions::kUsageError:
      Complain(options.error);
      WriteText(OutputStream::kStandardError, "Try 'launch-check --help' for more.\n");
      return kExitUsageError;
    case CheckOptions::kCheck:
      break;
  }
  if (!options.codepage_given) options.codepage = DefaultCodePage();
  if (!KnowsCodePage(options.codepage)) {
    Complain("this machine does not know code page " + std::to_string(options.codepage));
    return kExitUsageError;
  }
  options.folder = FolderAsMeant(options.folder);
  if (!CheckableFolder(options.folder)) return kExitNotAFolder;

  CheckReport report;
  if (options.fix) {
    // What was written, a line each, before the report of the result.
    FolderFixed fixed =
        FixFolder(options.folder, options.launcher, options.codepage, options.launcher_given);
    std::string said;
    for (const std::string& change : fixed.changes) said += "launch-check --fix: " + change + "\n";
    if (fixed.changes.empty() && fixed.failure.empty()) {
      said = "launch-check --fix: nothing to fix, nothing written\n";
    }
    if (!WriteText(OutputStream::kStandardOutput, VisibleLines(said))) return kExitWriteFailed;
    if (!fixed.failure.empty()) {
      Complain("--fix cannot write in '" + options.folder + "': " + fixed.failure +
               (fixed.changes.empty() ? "; nothing is changed" : "; the changes above stand"));
      return kExitFixFailed;
    }
    report = std::move(fixed.report);
  } else {
    report =
        CheckFolder(options.folder, options.launcher, options.codepage, options.launcher_given);
  }
  if (!report.settings_not_a_file.empty()) {
    Complain("autorun.inf in '" + options.folder + "' is " + report.settings_not_a_file +
             ", not a file: what the launcher would read from it depends on what is at its "
             "other end, so nothing is checked");
    return kExitSettingsNotAFile;
  }
  if (report.unreadable_here) {
    Complain(report.unreadable_reason);
    return kExitUnreadableHere;
  }
  std::string out =
      options.json ? ReportJson(options.folder, report) : ReportText(options.folder, report);
  if (!WriteText(OutputStream::kStandardOutput, out)) {
    Complain(std::string("the report could not be written: ") + std::strerror(errno));
    return kExitWriteFailed;
  }
  return report.ExitCode();
}

}  // namespace

// Memory ran out, in the launcher's code or in this program's own.
void MemoryRanOut() { EndForLackOfMemory("launch-check"); }

int main(int argc, char** argv) { return RunTool(argc, argv, "launch-check", Check); }
