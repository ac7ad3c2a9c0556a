// launch-check's two ways of telling: text for people, JSON for scripts.
#include <nlohmann/json.hpp>
#include <sstream>

#include "check.h"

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

std::string Shown(const std::string& relative) { return relative.empty() ? "." : relative; }

}  // namespace

std::string ReportText(const std::string& folder, const std::string& launcher_name,
                       const CheckReport& report) {
  std::ostringstream out;
  out << "launch-check: " << launcher_name << " in " << folder << "\n";
  if (report.entry_line != 0) {
    out << "Entry: autorun.inf line " << report.entry_line << ": " << report.entry << "\n";
  }
  switch (report.outcome) {
    case CheckReport::kLaunches:
      out << "The shell would be asked to open:\n"
          << "  file:           " << Shown(report.file)
          << (report.file_exists ? "" : "   (not found in the folder)") << "\n"
          << "  parameters:     " << report.parameters << "\n"
          << "  working folder: " << report.working_folder << "\n";
      break;
    case CheckReport::kLaunchesNothing:
      out << "Nothing would be launched: " << report.nothing_reason << ".\n";
      break;
    case CheckReport::kFatalReport:
      out << "The launcher would show its error message \"" << report.report
          << "\" and end with exit code " << report.launcher_exit_code << ".\n";
      break;
  }
  if (!report.warnings.empty()) {
    out << "Warnings:\n";
    for (const CheckWarning& warning : report.warnings) {
      out << "  line " << warning.line << ": " << warning.message << ".\n"
          << "    Fix: " << warning.fix << ".\n";
    }
  }
  return out.str();
}

std::string ReportJson(const std::string& folder, const std::string& launcher_name,
                       const CheckReport& report) {
  nlohmann::ordered_json json;
  json["folder"] = folder;
  json["launcher"] = launcher_name;
  json["outcome"] = OutcomeName(report.outcome);
  json["exit_code"] = report.ExitCode();
  json["entry"] = report.entry_line == 0 ? nlohmann::ordered_json(nullptr)
                                         : nlohmann::ordered_json{{"line", report.entry_line},
                                                                  {"text", report.entry},
                                                                  {"value", report.value}};
  if (report.outcome == CheckReport::kLaunches) {
    json["launch"] = {{"file", report.file},
                      {"parameters", report.parameters},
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
                                                {"exit_code", report.launcher_exit_code}}
                       : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const CheckWarning& warning : report.warnings) {
    warnings.push_back({{"line", warning.line},
                        {"kind", warning.kind},
                        {"message", warning.message},
                        {"fix", warning.fix}});
  }
  json["warnings"] = warnings;
  // The file's bytes are in the ANSI code page, not always UTF-8.
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
