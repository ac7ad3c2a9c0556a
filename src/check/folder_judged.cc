// What is told of the folder itself, whatever its autorun.inf holds: the
// launcher judged, how the launcher names the folder, what this machine does
// not let be read, and the fatal report in words.
#include "folder_judged.h"

#include <string>
#include <vector>

#include "ascii.h"
#include "command_warnings.h"
#include "error_words.h"
#include "launcher_program.h"
#include "listed.h"
#include "settings_file.h"

namespace {

// Every copy of the launcher in the folder, as the listing spells it, in
// order of the names, and the file each is.
std::vector<std::string> LauncherCopies(CheckedFolder& folder, std::vector<FileState>& states) {
  std::vector<std::string> copies;
  for (const FoundName& program : folder.names.EndingWith(".EXE")) {
    FileState state;
    FileError error;
    if (program.kind == NameKind::kFile && StateOfPath(program.path, state, error) &&
        IsLauncherAt(program.path)) {
      copies.push_back(LastPartOf(program.path));
      states.push_back(state);
    }
  }
  return copies;
}

}  // namespace

std::string JudgeTheLauncher(CheckedFolder& folder, const std::string& launcher_name, bool given,
                             CheckReport& report) {
  std::vector<std::string> copies = LauncherCopies(folder, report.folder.launcher_states);
  report.folder.launchers = copies;
  std::string judged = launcher_name;
  bool there = folder.names.Named(launcher_name).kind == NameKind::kFile;
  if (!there && !given && copies.size() == 1) {
    judged = copies.front();
    report.folder.found_alone = true;
    there = true;
  }
  report.folder.launcher = judged;
  if (!there) {
    std::string message = "there is no " + launcher_name + " in the folder";
    std::string fix = "copy " + launcher_name + " into the folder";
    if (copies.empty()) {
      message +=
          ", nor any other copy of the launcher: what is told here is what a launcher "
          "placed there would do";
      // The kit's own launcher, copied in, where the kit holds one.
      FixLine copy;
      std::string kit = KitLauncher();
      bool name_alone = launcher_name.find_first_of("\\/:") == std::string::npos;
      if (!name_alone) fix = "give the launcher's file name alone, as launch.exe, not a path";
      if (!kit.empty() && name_alone) {
        copy.where = FixLine::kCopiesLauncher;
        copy.copy_from = kit;
        copy.copy_to = launcher_name;
      }
      WarnWithFixLine(report, 0, WarningKind::kNoLauncher, message,
                      "copy the kit's launch.exe into the folder, as " + launcher_name, copy, fix);
      return judged;
    } else {
      message += "; the launcher is there as " + Listed(copies);
      fix = copies.size() == 1
                ? "check the folder under the launcher's name there (launch-check --launcher=" +
                      copies.front() + ")"
                : "keep one launcher (the kit's Fix all asks which, and removes the others), and "
                  "check the folder under its name (launch-check --launcher=" +
                      copies.front() + ")";
    }
    Warn(report, 0, WarningKind::kNoLauncher, message, fix);
  } else if (copies.size() > 1) {
    Warn(report, 0, WarningKind::kSeveralLaunchers,
         "the folder holds " + std::to_string(copies.size()) + " launchers, " + Listed(copies) +
             ": each reads this autorun.inf, and a person does not know which to start",
         "keep one launcher, " + judged + ", and remove the others");
  }
  return judged;
}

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
  report.unreadable_here =
      failure.location == kLocationOpen && failure.number == ERROR_ACCESS_DENIED &&
      KindOfPath(JoinPath(folder.root, kSettingsFileName)) != PathKind::kFolder;
  if (report.unreadable_here) {
    report.unreadable_reason = "autorun.inf in '" + folder.root +
                               "' cannot be read on this machine: access is refused (its "
                               "permissions here?)";
  }
  return report;
}

// What a name stands for when it is neither a file nor a folder: "a FIFO
// (named pipe)" and the like; empty for a file, a folder, or nothing.
std::string SpecialFileKind(const std::string& path) {
  switch (KindOfPath(path)) {
    case PathKind::kFifo:
      return "a FIFO (named pipe)";
    case PathKind::kSocket:
      return "a socket";
    case PathKind::kDevice:
      return "a device";
    default:
      return "";
  }
}

void WarnNoAutorunInf(CheckedFolder& folder, const std::string& chosen, CheckReport& report) {
  std::vector<std::string> candidates = FilesToStart(folder);
  std::string obvious = candidates.size() == 1 ? candidates.front() : "";
  if (candidates.size() > 1) {
    for (const std::string& candidate : candidates) {
      if (EqualsIgnoringAsciiCase(candidate, chosen)) obvious = candidate;
    }
    if (obvious.empty()) report.start_candidates = candidates;
  }
  FixLine fix;
  if (!obvious.empty()) {
    fix.text = std::string("[") + kAutorunSection + "]\r\n" + AsciiStrToLower(kOpenKey) + "=" +
               obvious + "\r\n";
    fix.where = FixLine::kWholeFile;
  }
  WarnWithFixLine(report, 0, WarningKind::kNoAutorunInf,
                  "there is no autorun.inf in the folder, so the launcher shows its error message "
                  "and launches nothing",
                  "write autorun.inf, to open " + obvious + ", as", fix,
                  report.start_candidates.empty()
                      ? "write an autorun.inf of the line [autorun], then open= and the file to "
                        "open (in ASCII, without spaces)"
                      : "write an autorun.inf of the line [autorun], then open= and the one of " +
                            Listed(report.start_candidates, " or ") +
                            " the disc is to start (the kit's Fix all asks which)");
}

// No autorun.inf, but autorun.inf.txt: Notepad adds ".txt" to what it saves,
// and Explorer hides it.
void HintNamedAsText(CheckedFolder& folder, CheckReport& report) {
  FoundName text = folder.names.Find({WideOf(CP_UTF8, std::string(kSettingsFileName) + ".txt")});
  if (text.kind != NameKind::kFile) return;
  report.report_hint =
      "the file is named " + LastPartOf(text.path) +
      ": rename it autorun.inf (Explorer hides the \".txt\" that Notepad added; to see it, "
      "choose View > Show > File name extensions in Windows 11, View > File name extensions "
      "in Windows 10)";
}

// A folder that could not be listed: this machine's permissions, not the disc.
void RecordUnlistedFolder(const CheckedFolder& folder, CheckReport& report) {
  report.unreadable_here = true;
  report.unreadable_reason =
      "the folder '" + folder.names.FailedFolder() +
      "' cannot be listed on this machine: " + folder.names.FailedWith().words +
      " (its permissions here?)";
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
