#include "options.h"

#include <getopt.h>

#include <cstdlib>

const char kCheckUsage[] =
    "usage: launch-check [OPTION]... [--] [FOLDER]\n"
    "Tells what launch.exe would do in FOLDER (default: the current folder), and\n"
    "warns about the traps of its rules.\n"
    "\n"
    "  --launcher=NAME  the launcher's name in FOLDER (default: launch.exe)\n"
    "  --codepage=N     the ANSI code page to read names outside ASCII in, as the\n"
    "                   shell of a machine with that code page would (default: 1252)\n"
    "  --json           print the findings as one JSON document\n"
    "  --help           print this help and stop\n"
    "  --version        print the version and stop\n"
    "\n"
    "Exit codes:\n"
    "  0   it would launch an existing file, and nothing is warned\n"
    "  1   it would launch, with warnings (a missing file is one)\n"
    "  2   it would launch nothing\n"
    "  3   the launcher would show its error message\n"
    "  4   FOLDER does not exist, or is not a folder\n"
    "  5   autorun.inf in FOLDER cannot be read on this machine (permissions)\n"
    "  64  the command line is wrong\n"
    "  74  the report could not be written\n";

namespace {

enum LongOnly { kLauncher = 256, kCodepage, kJson, kHelp, kVersion };

const option kOptions[] = {
    {"launcher", required_argument, nullptr, kLauncher},
    {"codepage", required_argument, nullptr, kCodepage},
    {"json", no_argument, nullptr, kJson},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

CheckOptions UsageError(std::string error) {
  CheckOptions options;
  options.action = CheckOptions::kUsageError;
  options.error = std::move(error);
  return options;
}

// A code page number: digits only, 1 to 65535.
bool ParseCodepage(const char* text, unsigned& codepage) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  unsigned long number = std::strtoul(text, &end, 10);
  if (*end != '\0' || number == 0 || number > 65535) return false;
  codepage = static_cast<unsigned>(number);
  return true;
}

// The option that getopt_long did not know: a letter, or a long one without
// its value.
std::string BadOption(const char* word) {
  if (optopt != 0) return std::string("-") + static_cast<char>(optopt);
  std::string option = word;
  return option.substr(0, option.find('='));
}

}  // namespace

CheckOptions ParseCheckOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"launch-check"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  CheckOptions options;
  optind = 0;  // start afresh: getopt_long keeps its place between calls
  opterr = 0;  // the bad option is named here, not by getopt_long
  // FOLDER may stand before or after the options; ':' tells a missing value
  // from an unknown option.
  for (;;) {
    int index = -1;
    int option = getopt_long(argc, argv.data(), ":h", kOptions, &index);
    if (option == -1) break;
    switch (option) {
      case kLauncher:
        if (*optarg == '\0') return UsageError("--launcher needs a name");
        options.launcher = optarg;
        break;
      case kCodepage:
        if (!ParseCodepage(optarg, options.codepage)) {
          return UsageError(std::string("--codepage wants a number from 1 to 65535, not '") +
                            optarg + "'");
        }
        break;
      case kJson:
        options.json = true;
        break;
      case 'h':
      case kHelp:
        options.action = CheckOptions::kHelp;
        return options;
      case kVersion:
        options.action = CheckOptions::kVersion;
        return options;
      case ':':
        return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        return UsageError("unknown option '" + BadOption(argv[optind - 1]) + "'");
    }
  }
  if (argc - optind > 1) {
    return UsageError(std::string("one FOLDER at most, not also '") + argv[optind + 1] + "'");
  }
  if (argc - optind == 1) options.folder = argv[optind];
  return options;
}
