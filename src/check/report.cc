// launch-check's two ways of telling: text for people, JSON for scripts.
#include "report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "encoding.h"
#include "hex.h"
#include "utf8.h"
#include "visible_text.h"

namespace {

// The switch has no default, so a compiler that warns of unhandled enumerators can point here when
// an outcome is added. Until it has its own case, such an outcome would be told as "nothing".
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

// For the text report: what came from a file or a name, with nothing in it
// that a terminal acts on (a NUL or a Ctrl-Z in a line is seen, not
// swallowed; no escape sequence paints the screen).
std::string Visible(const std::string& utf8) { return VisibleText(utf8); }

// An empty name stands for the folder itself and is shown as ".". Decoded comes first because
// Visible works on UTF-8 text, not on the bytes of a code page.
std::string Shown(const CheckReport& report, const std::string& relative) {
  return relative.empty() ? "." : Visible(Decoded(report, relative));
}

// For the JSON report: the characters a terminal acts on, which JSON writers
// put into strings as they are from DEL on, escaped as \uNNNN like those
// below 0x20. (Nothing else in the document is one.)
std::string EscapedForTerminals(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (size_t at = 0; at < json.size();) {
    size_t length = 0;
    char32_t character = DecodeUtf8At(json, at, length);
    if (length == 0) length = 1;  // none: the writer replaces what is no UTF-8
    if (character >= 0x7F && character < 0x10000 && IsActedOn(character)) {
      out += "\\u" + HexDigits(static_cast<uint32_t>(character), 4, false);
    } else {
      out.append(json, at, length);
    }
    at += length;
  }
  return out;
}

// A warning's place: its line, or the folder as a whole.
std::string WhereOf(const CheckWarning& warning) {
  return warning.line == 0 ? "the folder" : "line " + std::to_string(warning.line);
}

// A name shown in words, where its end is plain: in quotation marks, or,
// for one that holds a quotation mark, in guillemets.
std::string ShownName(const CheckReport& report, const std::string& bytes) {
  // The tests look at the name as it will be shown. The one for a quotation mark has to come
  // first: a name with both a mark and a space would otherwise be wrapped in the very marks it
  // contains. So setup.exe stays bare, and my app.exe becomes "my app.exe".
  std::string name = Shown(report, bytes);
  if (name.find('"') != std::string::npos) return "\u00AB" + name + "\u00BB";
  if (name.find(' ') != std::string::npos) return "\"" + name + "\"";
  return name;
}

// How the launcher reaches its folder, where that takes a way of its own.
std::string RouteInWords(const CheckReport& report) {
  std::string why = "its name holds letters that " + MachinesInWords(report.folder.codepage) +
                    " cannot spell in its code page";
  if (report.folder.route == "short-form") {
    return "the launcher reaches this folder by its short (8.3) name, as " + why;
  }
  if (report.folder.route == "utf-16") {
    return "the launcher reaches this folder by its name in UTF-16, as " + why +
           ", and this volume gives it no short name";
  }
  return "";
}

// What follows a fix's words in the text report: the line to write, or the
// lines of a short file written anew, each on a line of its own; else the
// sentence ends.
std::string FixLinesShown(const CheckReport& report, const FixLine& fix) {
  constexpr size_t kMostLinesShown = 20;
  // A file written anew, or a line written as several (a section laid out).
  if (fix.where == FixLine::kWholeFile || fix.text.find('\n') != std::string::npos) {
    std::string text = Decoded(report, fix.text);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      at = end + 1;
    }
    if (lines.empty() || lines.size() > kMostLinesShown) {
      return " its " + std::to_string(lines.size()) + " lines (the JSON report gives them).\n";
    }
    std::string shown = ":\n";
    for (const std::string& line : lines) shown += "      " + Visible(line) + "\n";
    return shown;
  }
  if (fix.text.empty() || fix.where == FixLine::kRemoves || fix.where == FixLine::kCopiesLauncher) {
    return ".\n";
  }
  return ":\n      " + Visible(Decoded(report, fix.text)) + "\n";
}

// The one line of what a developer looks for, where there is something to
// look for: the launcher's exit code, each finding's own details, and the
// code page names are read in. Empty when there is nothing.
std::string DetailsLine(const CheckReport& report, bool exit_code) {
  std::string details;
  if (report.outcome == CheckReport::kFatalReport && exit_code) {
    details += "; the launcher ends with exit code " + std::to_string(report.launcher_exit_code);
  }
  for (const CheckWarning& warning : report.warnings) {
    if (!warning.details.empty()) details += "; " + WhereOf(warning) + ": " + warning.details;
  }
  if (details.empty() && report.folder.route == "as-spelt") return "";
  return Visible("Details: names read in code page " + std::to_string(report.folder.codepage) +
                 details) +
         ".\n";
}

// The singular is for exactly 1, so a count of 0 takes the plural form.
std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The findings, warnings and notes, each with its fix and the line to write.
nlohmann::ordered_json WarningsJson(const CheckReport& report) {
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const CheckWarning& warning : report.warnings) {
    const FixLine& line = warning.fix_line;
    nlohmann::ordered_json fix_line = nullptr;
    static const char* const kWhere[] = {"replaces", "after",      "before",
                                         "removes",  "whole-file", "copies-launcher"};
    if (line.Writes()) {
      fix_line = {
          {"text", Decoded(report, line.text)},
          {"line",
           line.line == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(line.line)},
          {"replaces", line.where == FixLine::kReplaces},
          {"where", kWhere[line.where]},
          {"moves_from", line.moves_from == 0 ? nlohmann::ordered_json(nullptr)
                                              : nlohmann::ordered_json(line.moves_from)},
          {"rename", line.rename_from.empty() ? nlohmann::ordered_json(nullptr)
                                              : nlohmann::ordered_json{{"from", line.rename_from},
                                                                       {"to", line.rename_to}}},
          {"copy", line.copy_from.empty()
                       ? nlohmann::ordered_json(nullptr)
                       : nlohmann::ordered_json{{"from", line.copy_from}, {"to", line.copy_to}}}};
    }
    warnings.push_back(
        {{"line", warning.line == 0 ? nlohmann::ordered_json(nullptr)
                                    : nlohmann::ordered_json(warning.line)},
         {"kind", InfoOf(warning.kind).name},
         {"severity", warning.note ? "note" : "warning"},
         {"message", warning.message},
         {"fix", warning.fix},
         {"fix_line", fix_line},
         {"details", warning.details.empty() ? nlohmann::ordered_json(nullptr)
                                             : nlohmann::ordered_json(warning.details)}});
  }
  return warnings;
}

}  // namespace

std::string VerdictLine(const CheckReport& report) {
  size_t warnings = WarningCount(report);
  // One warning gives "1 warning needs a fix", three give "3 warnings need a fix". The sentence is
  // used in two of the verdicts below.
  std::string need = Counted(warnings, "warning needs", "warnings need") + " a fix";
  switch (report.outcome) {
    case CheckReport::kFatalReport:
      return "Verdict: the launcher will show its error message, and launch nothing.";
    case CheckReport::kLaunchesNothing:
      return "Verdict: nothing will be launched" + (warnings == 0 ? "" : "; " + need) + ".";
    case CheckReport::kLaunches:
      break;
  }
  std::string what = "the launcher will open " +
                     (report.file.empty() ? "the folder itself" : ShownName(report, report.file)) +
                     (report.file_exists ? "" : ", which is not in the folder");
  // The choice rests on ExitCode, the same number that ReportJson writes as "exit_code", so the
  // words and the number agree on whether all is well.
  if (report.ExitCode() == 0) return "Verdict: all is well; " + what + ".";
  return "Verdict: " + need + "; " + what + ".";
}

std::string ReportText(const std::string& folder, const CheckReport& report, bool details) {
  std::string out;
  const std::string& whole = report.folder.path.empty() ? folder : report.folder.path;
  // What is checked, in words: the launcher there, or one that would be.
  bool there = std::none_of(
      report.warnings.begin(), report.warnings.end(),
      [](const CheckWarning& warning) { return warning.kind == WarningKind::kNoLauncher; });
  std::string machines = MachinesInWords(report.folder.codepage);
  out += there ? Visible(report.folder.launcher) + " in " + Visible(whole) + ", as " + machines +
                     " runs it:\n"
               : Visible(report.folder.launcher) + ", were it in " + Visible(whole) + ", as " +
                     machines + " would run it:\n";
  if (report.folder.found_alone) {
    out += "Launcher: " + Visible(report.folder.launcher) +
           ", the one launcher in the folder (none is named launch.exe).\n";
  }
  std::string route = RouteInWords(report);
  if (!route.empty()) out += "Folder: " + route + ".\n";
  if (report.entry_line != 0) {
    out += "Entry: autorun.inf line " + std::to_string(report.entry_line) + ": " +
           Visible(Decoded(report, report.entry)) + "\n";
  }
  switch (report.outcome) {
    case CheckReport::kLaunches:
      out += "The shell would be asked to open:\n";
      out += "  file:           " +
             (report.file.empty() ? std::string("(none: the folder itself)")
                                  : Shown(report, report.file)) +
             (report.file_exists ? "" : "   (not found in the folder)") + "\n";
      out += "  parameters:     " + Visible(Decoded(report, report.parameters)) + "\n";
      out += "  working folder: " + Visible(whole) + "\n";
      if (MeantAnotherFile(report)) {
        out += "The file meant, it seems: " + Visible(report.meant_file) +
               (report.meant_file_exists ? "   (in the folder)" : "   (not in the folder either)") +
               "\n";
      }
      break;
    case CheckReport::kLaunchesNothing:
      out += "Nothing would be launched: " + report.nothing_reason + ".\n";
      break;
    case CheckReport::kFatalReport:
      out += "The launcher would show its error message \"" + report.report + "\":\n  " +
             report.report_meaning + ".\n";
      if (!report.report_hint.empty()) out += "  Here " + Visible(report.report_hint) + ".\n";
      break;
  }
  for (bool notes : {false, true}) {
    bool headed = false;
    for (const CheckWarning& warning : report.warnings) {
      if (warning.note != notes) continue;
      if (!headed) out += notes ? "Notes:\n" : "Warnings:\n";
      headed = true;
      out += "  " + WhereOf(warning) + ": " + Visible(warning.message) + ".\n";
      if (notes) continue;
      // A line to write stands alone, as it is to stand in the file: nothing
      // after it to be copied along. So do the lines of a file written anew.
      out += "    Fix: " + Visible(warning.fix) + FixLinesShown(report, warning.fix_line);
    }
  }
  out += DetailsLine(report, details);
  out += VerdictLine(report) + "\n";
  return out;
}

// Every top-level key is written for every outcome, with null where it does not apply, so a script
// can read a key without asking first whether it exists. The order of the assignments is the order
// in the output.
std::string ReportJson(const std::string& folder, const CheckReport& report) {
  nlohmann::ordered_json json;
  json["version"] = kReportJsonVersion;
  json["folder"] = folder;
  json["launcher"] = report.folder.launcher;
  json["outcome"] = OutcomeName(report.outcome);
  json["exit_code"] = report.ExitCode();
  json["codepage"] = report.folder.codepage;
  json["folder_route"] = report.folder.route;
  json["folder_route_note"] = report.folder.route_note.empty()
                                  ? nlohmann::ordered_json(nullptr)
                                  : nlohmann::ordered_json(report.folder.route_note);
  json["entry"] = report.entry_line == 0
                      ? nlohmann::ordered_json(nullptr)
                      : nlohmann::ordered_json{{"line", report.entry_line},
                                               {"text", Decoded(report, report.entry)},
                                               {"value", Decoded(report, report.value)}};
  // The outcome decides which one of "launch", "nothing_reason" and "report" is filled; the other
  // two are null.
  if (report.outcome == CheckReport::kLaunches) {
    json["launch"] = {{"file", Decoded(report, report.file)},
                      {"parameters", Decoded(report, report.parameters)},
                      {"working_folder", report.working_folder},
                      {"file_exists", report.file_exists}};
    // One answer governs both keys, so they are null together or set together. A false
    // "meant_file_exists" therefore says that a file was meant and is absent, never that none was
    // meant.
    bool meant = MeantAnotherFile(report);
    json["launch"]["meant_file"] =
        meant ? nlohmann::ordered_json(report.meant_file) : nlohmann::ordered_json(nullptr);
    json["launch"]["meant_file_exists"] =
        meant ? nlohmann::ordered_json(report.meant_file_exists) : nlohmann::ordered_json(nullptr);
  } else {
    json["launch"] = nullptr;
  }
  json["nothing_reason"] = report.outcome == CheckReport::kLaunchesNothing
                               ? nlohmann::ordered_json(report.nothing_reason)
                               : nlohmann::ordered_json(nullptr);
  json["report"] =
      report.outcome == CheckReport::kFatalReport
          ? nlohmann::ordered_json{{"text", report.report},
                                   {"exit_code", report.launcher_exit_code},
                                   {"meaning", report.report_meaning},
                                   {"hint", report.report_hint.empty()
                                                ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(report.report_hint)}}
          : nlohmann::ordered_json(nullptr);
  json["warnings"] = WarningsJson(report);
  json["folder_path"] = report.folder.path;
  json["launcher_found_alone"] = report.folder.found_alone;
  // The folder's and the launcher's names are as given, not always UTF-8.
  return EscapedForTerminals(
             json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) +
         "\n";
}
