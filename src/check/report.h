// launch-check's two ways of telling a report: text for people, JSON for
// scripts, and the verdict line that both the text and the kit's window lead
// with.
#pragma once

#include <string>

#include "check_report.h"

/// The report as text for people, and as one JSON document; both in UTF-8,
/// with the text of autorun.inf read in the report's code page. Without
/// `details`, what only a script looks for (the launcher's exit code) is
/// left out, as the kit's window leaves it.
std::string ReportText(const std::string& folder, const CheckReport& report, bool details = true);
std::string ReportJson(const std::string& folder, const CheckReport& report);

/// The line a person reads first, the text report's last: "Verdict: ...",
/// what will happen, and whether all is well.
std::string VerdictLine(const CheckReport& report);

/// The version of the JSON document's layout, its "version".
constexpr int kReportJsonVersion = 2;
