// launch-check's command line.
#pragma once

#include <string>
#include <vector>

#include "console.h"

/// What the command line asks for.
struct CheckOptions {
  ToolRequest action = ToolRequest::kWork;  // kWork: the check
  std::string folder = ".";
  std::string launcher = "launch.exe";
  bool launcher_given = false;  // else the one launcher there may be judged
  bool fix = false;             // apply the fixes that keep the launch
  bool undo = false;            // undo the last change --fix (or the kit) made
  unsigned codepage = 1252;
  bool codepage_given = false;  // else the platform's default (DefaultCodePage)
  bool json = false;
  std::string error;  // for ToolRequest::kUsageError: what is wrong, in words
};

/// Reads `arguments` (without the program's name), as command_line.h reads them:
/// [FOLDER] [--launcher NAME | --launcher=NAME] [--codepage N] [--json]
/// [--fix | --undo] [--help] [--version], and `--` before a FOLDER that begins
/// with '-'.
CheckOptions ParseCheckOptions(const std::vector<std::string>& arguments);

/// The --help text, exit codes and all, with what differs on this platform.
std::string CheckUsage();
