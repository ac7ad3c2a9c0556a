#include "options.h"

#include <utility>

#include "check_platform.h"
#include "command_line.h"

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
    "  --help           print this help and stop\n"
    "  --version        print the version and stop\n"
    "\n";

const char kUsageExitCodes[] =
    "Exit codes:\n"
    "  0   it would launch an existing file, and nothing is warned\n"
    "  1   it would launch, with warnings (a missing file is one)\n"
    "  2   it would launch nothing\n"
    "  3   the launcher would show its error message\n"
    "  4   FOLDER does not exist, or is not a folder\n"
    "  5   autorun.inf in FOLDER, or a folder, cannot be read on this machine\n"
    "      (its permissions)\n"
    "  6   autorun.inf is a FIFO, a socket or a device, not a file\n"
    "  64  the command line is wrong\n"
    "  70  an unforeseen failure (the message says what)\n"
    "  71  memory ran out\n"
    "  74  the report could not be written\n";

enum OptionId { kLauncher, kCodepage, kJson, kHelp, kVersion };

const std::vector<OptionRule> kOptions = {
    {"launcher", 0, true, kLauncher}, {"codepage", 0, true, kCodepage}, {"json", 0, false, kJson},
    {"help", 'h', false, kHelp},      {"version", 0, false, kVersion},
};

CheckOptions UsageError(std::string error) {
  CheckOptions options;
  options.action = CheckOptions::kUsageError;
  options.error = std::move(error);
  return options;
}

// A code page number: digits only, 1 to 65535.
bool ParseCodepage(const std::string& text, unsigned& codepage) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  unsigned long number = std::stoul(text);
  if (number == 0 || number > 65535) return false;
  codepage = static_cast<unsigned>(number);
  return true;
}

}  // namespace

std::string CheckUsage() { return std::string(kUsageOptions) + kPlatformUsage + kUsageExitCodes; }

CheckOptions ParseCheckOptions(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed = ParseCommandLine(arguments, kOptions);
  CheckOptions options;
  for (const GivenOption& given : parsed.options) {
    switch (given.id) {
      case kLauncher:
        if (given.value.empty()) return UsageError("--launcher needs a name");
        options.launcher = given.value;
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
      case kHelp:
        options.action = CheckOptions::kHelp;
        return options;
      case kVersion:
        options.action = CheckOptions::kVersion;
        return options;
    }
  }
  if (!parsed.error.empty()) return UsageError(parsed.error);
  if (parsed.operands.size() > 1) {
    return UsageError("one FOLDER at most, not also '" + parsed.operands[1] + "'");
  }
  if (parsed.operands.size() == 1) options.folder = parsed.operands[0];
  return options;
}
