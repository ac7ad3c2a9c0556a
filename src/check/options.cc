/*
 * Turns launch-check's argument list into a CheckOptions and builds the text of its help.
 * ParseCheckOptions hands the arguments to ParseCommandLine with the kOptions table, then applies
 * the options it gets back one by one, so a later --launcher or --codepage replaces an earlier
 * one. What concerns the command line as a whole (the parser's own error, --fix beside --undo, the
 * number of folders) is looked at after that loop. Failures come back as a value made by
 * UsageError.
 */
#include "options.h"

#include <utility>

#include "check_platform.h"
#include "command_line.h"
#include "exit_codes.h"

namespace {

const char kUsageOptions[] =
    "usage: launch-check [OPTION]... [--] [FOLDER]\n"
    "Tells what launch.exe would do in FOLDER (default: the current folder), and\n"
    "warns about the traps of its rules.\n"
    "\n"
    "  --launcher=NAME  the launcher's name in FOLDER (default: launch.exe)\n"
    "  --codepage=N     the ANSI code page to read names outside ASCII in, as the\n"
    "                   shell of a machine with that code page would\n"
    "  --json           print the findings as one JSON document\n"
    "  --fix            write the fixes into FOLDER, each that keeps what the\n"
    "                   launcher opens: files renamed, autorun.inf rewritten (the\n"
    "                   file as it was kept beside it); then the report\n"
    "  --undo           put FOLDER back as it was before the last --fix (or the\n"
    "                   kit's Fix all or Make the launcher...), if nothing in it\n"
    "                   changed since; then the report\n"
    "  --help           print this help and stop\n"
    "  --version        print the version and stop\n"
    "\n";

// Ties a row of kOptions to its case in ParseCheckOptions. A new option needs an enumerator, a
// row, a case and its lines in kUsageOptions; a row without a case would be accepted and then
// ignored.
enum OptionId { kLauncher, kCodepage, kJson, kFix, kUndo, kHelp, kVersion };

// Each row gives the long name, the one-letter form (0 for none), whether a value follows, and the
// id handed back.
const std::vector<OptionRule> kOptions = {
    {"launcher", 0, true, kLauncher}, {"codepage", 0, true, kCodepage}, {"json", 0, false, kJson},
    {"fix", 0, false, kFix},          {"undo", 0, false, kUndo},        {"help", 'h', false, kHelp},
    {"version", 0, false, kVersion},
};

// Starts from a fresh CheckOptions, so nothing read before the mistake is carried into the result.
CheckOptions UsageError(std::string error) {
  CheckOptions options;
  options.action = ToolRequest::kUsageError;
  options.error = std::move(error);
  return options;
}

// A code page number: digits only, 1 to 65535.
bool ParseCodepage(const std::string& text, unsigned& codepage) {
  // The checks come before std::stoul because it would take "-1", "+5" and " 5", and would stop
  // quietly at the x of "12x". Five digits at most also keep it from overflowing and throwing.
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  unsigned long number = std::stoul(text);
  // Five digits still reach 99999, so 70000 is turned away here. The caller's codepage is written
  // only on success.
  if (number == 0 || number > 65535) return false;
  codepage = static_cast<unsigned>(number);
  return true;
}

// The exit codes, as --help lists them: each code, then its meaning in
// lines of at most 78 characters.
std::string ExitCodesUsage() {
  constexpr size_t kWidth = 78, kIndent = 6;
  std::string usage = "Exit codes:\n";
  for (const CheckExitCodeMeaning& meaning : kCheckExitCodes) {
    std::string code = "  " + std::to_string(meaning.code);
    // Pads the label to the indent, so the first line of a meaning starts in the same column as
    // the wrapped ones: code 2 becomes "  2" and three spaces. A label longer than kIndent would
    // be cut.
    code.resize(kIndent, ' ');
    usage += WrappedWords(meaning.when, kWidth, code, std::string(kIndent, ' '));
  }
  return usage;
}

}  // namespace

std::string CheckUsage() { return std::string(kUsageOptions) + kPlatformUsage + ExitCodesUsage(); }

CheckOptions ParseCheckOptions(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed = ParseCommandLine(arguments, kOptions);
  CheckOptions options;
  for (const GivenOption& given : parsed.options) {
    switch (given.id) {
      case kLauncher:
        // Reached by `--launcher=`, whose value is empty; a bare `--launcher` at the end is the
        // parser's error instead.
        if (given.value.empty()) return UsageError("--launcher needs a name");
        // The launcher stands in FOLDER: a path would name another folder's.
        if (given.value.find_first_of("\\/:") != std::string::npos) {
          return UsageError(
              "--launcher wants the launcher's file name in FOLDER, as Start.exe, "
              "not the path '" +
              given.value + "'");
        }
        options.launcher = given.value;
        // Kept apart from the name, so that `--launcher=launch.exe` counts as given although it
        // equals the default.
        options.launcher_given = true;
        break;
      case kCodepage:
        if (!ParseCodepage(given.value, options.codepage)) {
          return UsageError("--codepage wants a number from 1 to 65535, not '" + given.value + "'");
        }
        options.codepage_given = true;
        break;
      case kJson:
        options.json = true;
        break;
      case kFix:
        options.fix = true;
        break;
      case kUndo:
        options.undo = true;
        break;
      case kHelp:
        // Returns at once, so the checks after the loop are skipped: `--fix --undo --help` gives
        // the help.
        options.action = ToolRequest::kHelp;
        return options;
      case kVersion:
        options.action = ToolRequest::kVersion;
        return options;
    }
  }
  // Waits until the loop is over, so that a --help before the mistake wins: `--help --bogus` is a
  // request for help.
  if (!parsed.error.empty()) return UsageError(parsed.error);
  if (options.fix && options.undo) return UsageError("--fix and --undo go one at a time");
  if (parsed.operands.size() > 1) {
    // A name with spaces, cut into words by the shell: say how to keep it whole.
    std::string whole;
    for (const std::string& word : parsed.operands) whole += (whole.empty() ? "" : " ") + word;
    return UsageError("one FOLDER at most, not also '" + parsed.operands[1] +
                      "': a folder whose name holds a space goes in quotation marks, as \"" +
                      whole + "\"");
  }
  if (parsed.operands.size() == 1) options.folder = parsed.operands[0];
  return options;
}
