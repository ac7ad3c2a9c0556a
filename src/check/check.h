// launch-check: what launch.exe would do in a folder, and the traps of its
// rules that an autorun.inf there falls into. The lookup and the decision of
// what to launch are the launcher's own; this adds only the looking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// One trap, on one line of autorun.inf.
struct CheckWarning {
  size_t line;
  std::string kind;  // a short stable name, for scripts
  std::string message;
  std::string fix;
};

/// What launch.exe would do, and what looks wrong.
struct CheckReport {
  enum Outcome { kLaunches, kLaunchesNothing, kFatalReport };
  Outcome outcome = kLaunchesNothing;
  size_t entry_line = 0;  // 0: no entry
  std::string entry;      // the entry's line as it stands in the file
  std::string value;
  // Relative to the folder, with backslashes, when something is launched.
  std::string file, parameters, working_folder;
  bool file_exists = false;
  std::string nothing_reason;
  std::string report;  // the message box text, for kFatalReport
  uint32_t launcher_exit_code = 0;
  std::vector<CheckWarning> warnings;

  /// 0: launches an existing file, nothing warned; 1: launches, with warnings
  /// or a missing file; 2: launches nothing; 3: shows the fatal report.
  int ExitCode() const;
};

/// Checks the launcher placed in `folder` under the name `launcher_name`.
CheckReport CheckFolder(const std::string& folder, const std::string& launcher_name);

/// The report as text for people, and as one JSON document.
std::string ReportText(const std::string& folder, const std::string& launcher_name,
                       const CheckReport& report);
std::string ReportJson(const std::string& folder, const std::string& launcher_name,
                       const CheckReport& report);
