// launch-check [OPTION]... [--] [FOLDER]
// Tells a disc author what launch.exe would do in FOLDER (default: the current
// folder), and warns about the traps of its rules.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "check_platform.h"
#include "check_run.h"
#include "console.h"
#include "exit_codes.h"
#include "memory.h"
#include "options.h"
#include "report.h"
#include "visible_text.h"

namespace {

constexpr char kName[] = "launch-check";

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

// Double-clicked, with no folder: what it is for, not a check of the kit's
// own folder (whose sample names a setup.exe that is not there).
const char kDoubleClicked[] =
    "launch-check tells what launch.exe will do in a folder: drop the disc's\n"
    "folder onto launch-check.exe, or give the folder at a prompt\n"
    "(launch-check.exe E:\\). For the kit in one window, which checks, fixes\n"
    "and stamps a disc, double-click launch-kit.exe.\n";

int Check(const std::vector<std::string>& arguments) {
  if (arguments.empty() && ConsoleIsItsOwn()) {
    return WriteText(OutputStream::kStandardOutput, kDoubleClicked) ? kExitLaunches
                                                                    : kExitWriteFailed;
  }
  CheckOptions options = ParseCheckOptions(WithPlatformHabits(arguments));
  if (options.action != ToolRequest::kWork) {
    return AnswerRequest(kName, LAUNCH_VERSION, options.action, CheckUsage(), options.error,
                         kExitWriteFailed);
  }
  if (!options.codepage_given) options.codepage = DefaultCodePage();
  if (!KnowsCodePage(options.codepage)) {
    Complain(kName, "this machine does not know code page " + std::to_string(options.codepage));
    return kExitUsageError;
  }
  FolderRun run = options.undo ? UndoInFolder(options.folder, options.launcher, options.codepage,
                                              options.launcher_given)
                               : RunOnFolder(options.folder, options.launcher, options.codepage,
                                             options.launcher_given, options.fix);
  options.folder = FolderAsMeant(options.folder);
  if ((options.fix || options.undo) && run.stopped.code != kExitNotAFolder) {
    // What was written, a line each, before the report of the result.
    std::string said;
    const char* name = options.fix ? "launch-check --fix: " : "launch-check --undo: ";
    std::vector<std::string> lines = options.fix ? FixesInWords(run) : run.changes;
    if (options.fix && !run.changes.empty() && run.fix_failure.empty()) {
      lines.push_back(run.undoable ? "launch-check --undo puts it all back, while nothing "
                                     "changes in the folder"
                                   : "it cannot be undone: " + run.no_undo);
    }
    for (const std::string& change : lines) said += name + change + "\n";
    if (!WriteText(OutputStream::kStandardOutput, VisibleLines(said))) return kExitWriteFailed;
  }
  if (run.stopped.failed()) {
    Complain(kName, run.stopped.why);
    return run.stopped.code;
  }
  const CheckReport& report = run.report;
  std::string out =
      options.json ? ReportJson(options.folder, report) : ReportText(options.folder, report);
  if (!WriteText(OutputStream::kStandardOutput, out)) {
    Complain(kName, std::string("the report could not be written: ") + std::strerror(errno));
    return kExitWriteFailed;
  }
  return report.ExitCode();
}

}  // namespace

// Memory ran out, in the launcher's code or in this program's own.
void MemoryRanOut() { EndForLackOfMemory("launch-check"); }

int main(int argc, char** argv) { return RunTool(argc, argv, "launch-check", Check); }
