// launch-check's two ways of telling: text for people, JSON for scripts.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "check.h"
#include "encoding.h"

namespace {

const char* OutcomeName(CheckReport::Outcome outcome) {
  switch (outcome) {
    case CheckReport::kLaunches:
      return "launch";
    case CheckReport::kFatalReport:
      return "report";
    case CheckReport::kLaunchesNothing:
      break;
  }
  return "nothing";
}

// Text of autorun.inf, as its code page reads it.
std::string Read(const CheckReport& report, const std::string& bytes) {
  return Utf8FromCodePage(report.codepage, bytes);
}

// For the text report: control bytes but the tab shown as \xNN, so that a NUL
// or a Ctrl-Z in a line is seen, not swallowed by the terminal.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 || c == '\t') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

std::string Shown(const CheckReport& report, const std::string& relative) {
  return relative.empty() ? "." : Visible(Read(report, relative));
}

// A warning's place: its line, or the folder as a whole.
std::string WhereOf(const CheckWarning& warning) {
  return warning.line == 0 ? "the folder" : "line " + std::to_string(warning.line);
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The line a person reads first: what will happen, and whether all is well.
std::string Verdict(const CheckReport& report) {
  size_t warnings = report.warnings.size();
  std::string need = Counted(warnings, "warning needs", "warnings need") + " a fix";
  switch (report.outcome) {
    case CheckReport::kFatalReport:
      return "Verdict: the launcher will show its error message, and launch nothing.";
    case CheckReport::kLaunchesNothing:
      return "Verdict: nothing will be launched" + (warnings == 0 ? "" : "; " + need) + ".";
    case CheckReport::kLaunches:
      break;
  }
  std::string what = "the launcher will open " + Shown(report, report.file) +
                     (report.file_exists ? "" : ", which is not in the folder");
  if (report.ExitCode() == 0) return "Verdict: all is well; " + what + ".";
  return "Verdict: " + need + "; " + what + ".";
}

}  // namespace

std::string ReportText(const std::string& folder, const std::string& launcher_name,
                       const CheckReport& report) {
  std::ostringstream out;
  out << "launch-check: " << launcher_name << " in " << folder << " (names read in code page "
      << report.codepage << ")\n";
  if (!report.folder_route_note.empty()) out << "Folder: " << report.folder_route_note << ".\n";
  if (report.entry_line != 0) {
    out << "Entry: autorun.inf line " << report.entry_line << ": "
        << Visible(Read(report, report.entry)) << "\n";
  }
  switch (report.outcome) {
    case CheckReport::kLaunches:
      out << "The shell would be asked to open:\n"
          << "  file:           " << Shown(report, report.file)
          << (report.file_exists ? "" : "   (not found in the folder)") << "\n"
          << "  parameters:     " << Visible(Read(report, report.parameters)) << "\n"
          << "  working folder: " << report.working_folder << "\n";
      break;
    case CheckReport::kLaunchesNothing:
      out << "Nothing would be launched: " << report.nothing_reason << ".\n";
      break;
    case CheckReport::kFatalReport:
      out << "The launcher would show its error message \"" << report.report
          << "\" and end with exit code " << report.launcher_exit_code << ":\n  "
          << report.report_meaning << ".\n";
      break;
  }
  if (!report.warnings.empty()) {
    out << "Warnings:\n";
    for (const CheckWarning& warning : report.warnings) {
      out << "  " << WhereOf(warning) << ": " << Visible(Read(report, warning.message)) << ".\n"
          << "    Fix: " << Visible(Read(report, warning.fix)) << ".\n";
    }
  }
  out << Verdict(report) << "\n";
  return out.str();
}

std::string ReportJson(const std::string& folder, const std::string& launcher_name,
                       const CheckReport& report) {
  nlohmann::ordered_json json;
  json["version"] = kReportJsonVersion;
  json["folder"] = folder;
  json["launcher"] = launcher_name;
  json["outcome"] = OutcomeName(report.outcome);
  json["exit_code"] = report.ExitCode();
  json["codepage"] = report.codepage;
  json["folder_route"] = report.folder_route;
  json["folder_route_note"] = report.folder_route_note.empty()
                                  ? nlohmann::ordered_json(nullptr)
                                  : nlohmann::ordered_json(report.folder_route_note);
  json["entry"] = report.entry_line == 0
                      ? nlohmann::ordered_json(nullptr)
                      : nlohmann::ordered_json{{"line", report.entry_line},
                                               {"text", Read(report, report.entry)},
                                               {"value", Read(report, report.value)}};
  if (report.outcome == CheckReport::kLaunches) {
    json["launch"] = {{"file", Read(report, report.file)},
                      {"parameters", Read(report, report.parameters)},
                      {"working_folder", report.working_folder},
                      {"file_exists", report.file_exists}};
  } else {
    json["launch"] = nullptr;
  }
  json["nothing_reason"] = report.outcome == CheckReport::kLaunchesNothing
                               ? nlohmann::ordered_json(report.nothing_reason)
                               : nlohmann::ordered_json(nullptr);
  json["report"] = report.outcome == CheckReport::kFatalReport
                       ? nlohmann::ordered_json{{"text", report.report},
                                                {"exit_code", report.launcher_exit_code},
                                                {"meaning", report.report_meaning}}
                       : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const CheckWarning& warning : report.warnings) {
    warnings.push_back({{"line", warning.line == 0 ? nlohmann::ordered_json(nullptr)
                                                   : nlohmann::ordered_json(warning.line)},
                        {"kind", warning.kind},
                        {"message", Read(report, warning.message)},
                        {"fix", Read(report, warning.fix)}});
  }
  json["warnings"] = warnings;
  // The folder's and the launcher's names are as given, not always UTF-8.
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
