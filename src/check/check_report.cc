/*
 * Gathers the findings of a check into its report, and turns the report into words and an exit
 * code. Warn, Note and WarnWithFixLine all end in Keep, which holds a limited number of findings
 * of a kind and counts the rest. The text taken from autorun.inf stays bytes in the report, and is
 * decoded in the folder's code page only where it is worded or compared.
 */
#include "check_report.h"

#include <utility>

#include "check_strings.h"
#include "encoding.h"
#include "exit_codes.h"

namespace {

// Keeps a finding, a note or a warning: only a warning is a trap.
CheckWarning* Keep(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix, bool note) {
  // Notes and warnings of one kind share the limit: the 21st finding of a kind opens its left_out
  // entry with count 1, the 22nd makes it 2.
  size_t kept = 0;
  for (const CheckWarning& warning : report.warnings) kept += warning.kind == kind;
  // Recorded before the limit is looked at, so a warning that is left out still has its trap.
  if (!note) report.traps.push_back({line, kind});
  if (kept < kMostWarningsOfAKind) {
    report.warnings.push_back({line, kind, std::move(message), std::move(fix), FixLine(), note,
                               std::string(), std::string()});
    // Points into the vector: the next finding kept may move it, so the caller must be done with
    // it by then.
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

}  // namespace

CheckWarning* Warn(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix) {
  return Keep(report, line, kind, std::move(message), std::move(fix),
              InfoOf(kind).severity == Severity::kNote);
}

CheckWarning* Note(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                   std::string fix) {
  return Keep(report, line, kind, std::move(message), std::move(fix), true);
}

void WarnWithFixLine(CheckReport& report, ReportLine line, WarningKind kind, std::string message,
                     std::string fix, FixLine fix_line, std::string fix_without_line) {
  bool has_line = fix_line.Writes();
  // fix_without_line is copied here, not moved, as it is still to be stored in the warning below.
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

std::string MachinesInWords(unsigned codepage) {
  static const struct {
    unsigned codepage;
    const char* machines;
  } kNames[] = {{874, "Thai"},
                {932, "Japanese"},
                {936, "Chinese (Simplified)"},
                {949, "Korean"},
                {950, "Chinese (Traditional)"},
                {1250, "Central European"},
                {1251, "Cyrillic"},
                {1252, "Western"},
                {1253, "Greek"},
                {1254, "Turkish"},
                {1255, "Hebrew"},
                {1256, "Arabic"},
                {1257, "Baltic"},
                {1258, "Vietnamese"},
                {65001, "UTF-8"}};
  for (const auto& name : kNames) {
    if (name.codepage == codepage) {
      return std::string("a ") + name.machines + " Windows";
    }
  }
  return "a Windows of code page " + std::to_string(codepage);
}

bool MeantAnotherFile(const CheckReport& report) {
  // meant_file is UTF-8 and file is bytes, so file is decoded first; names that differ only in
  // case count as different.
  return !report.meant_file.empty() && report.meant_file != Decoded(report, report.file);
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
  // Only kLaunches gets here. A missing file gives kExitLaunchesWithWarnings even when nothing was
  // warned, while notes alone leave kExitLaunches.
  return file_exists && WarningCount(*this) == 0 ? kExitLaunches : kExitLaunchesWithWarnings;
}
