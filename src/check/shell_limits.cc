/*
 * Warns in the report when the file and parameters to open are too long for the shell, even from
 * the shortest folder there is. Both are widened from the report's code page first, since the
 * limits count UTF-16 units, not bytes. The two checks are independent, so one very long path can
 * earn both warnings.
 */
#include "shell_limits.h"

#include <string>

#include "folder_names.h"

void WarnAboutShellLimits(bool value_cut, ReportLine line, CheckReport& report) {
  // "X:\\", the shortest folder a launcher has.
  constexpr size_t kRoot = 3;
  size_t path = kRoot + WideOf(report.folder.codepage, report.file).size();
  size_t parameters = WideOf(report.folder.codepage, report.parameters).size();
  // Two quotation marks, and a space only before parameters: a file of 10 units with parameters of
  // 5 gives 2 + 13 + 1 + 5 = 21.
  size_t command = 2 + path + (report.parameters.empty() ? 0 : 1 + parameters);
  // A cut value warns whatever the count, which covers only the part that was kept.
  if (value_cut || command > kLongestCommandLine) {
    Warn(report, line, WarningKind::kCommandTooLong,
         "the command line the shell builds of it, the file's path in quotation marks and its "
         "parameters, is " +
             (value_cut ? std::string("far more") : std::to_string(command)) +
             " characters even with the launcher at the root of a drive: longer than the " +
             std::to_string(kLongestCommandLine) +
             " of the longest command Windows starts, so the program does not start, or "
             "receives its parameters cut short" +
             (value_cut ? " (only the start of the value is shown here)" : ""),
         "shorten the value");
  }
  // An empty file means the folder itself. A name of 256 units makes a path of 259 and passes; 257
  // warns.
  if (!report.file.empty() && path > kLongestProgramPath) {
    Warn(report, line, WarningKind::kPathTooLong,
         "the file's path is " + std::to_string(path) +
             " characters even with the launcher at the root of a drive, and the shell starts "
             "nothing whose path is " +
             std::to_string(kLongestProgramPath + 1) +
             " characters or more (the launcher's manifest declares long paths, but the "
             "shell does not take them)",
         "move the file nearer the launcher's folder, or give it and its folders shorter names");
  }
}
