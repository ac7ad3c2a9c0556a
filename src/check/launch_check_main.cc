// launch-check [FOLDER] [--launcher NAME] [--json]
// Tells a disc author what launch.exe would do in FOLDER (default: the current
// folder), and warns about the traps of its rules.
#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"

namespace {

constexpr char kUsage[] =
    "usage: launch-check [FOLDER] [--launcher NAME] [--json]\n"
    "  Tells what launch.exe would do in FOLDER (default: the current folder).\n"
    "  --launcher NAME  the launcher's name there (default: launch.exe)\n"
    "  --json           print the findings as one JSON document\n"
    "Exit codes: 0 launches an existing file, nothing warned; 1 launches, with warnings\n"
    "or a missing file; 2 launches nothing; 3 the launcher would show its error message.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string folder = ".";
  std::string launcher = "launch.exe";
  bool json = false;
  bool folder_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--json") {
      json = true;
    } else if (argument == "--launcher" && i + 1 < argc) {
      launcher = argv[++i];
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!argument.empty() && argument[0] != '-' && !folder_given) {
      folder = argument;
      folder_given = true;
    } else {
      std::fputs(kUsage, stderr);
      return 64;
    }
  }
  CheckReport report = CheckFolder(folder, launcher);
  std::string out =
      json ? ReportJson(folder, launcher, report) : ReportText(folder, launcher, report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return report.ExitCode();
}
