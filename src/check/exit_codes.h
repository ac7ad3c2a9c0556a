// launch-check's exit codes, each named once with what it means: main ends
// with them, --help lists them, and a test holds README and the JSON
// document to this table.
#pragma once

#include "console.h"

enum CheckExitCode {
  kExitLaunches = 0,              // an existing file, nothing warned
  kExitLaunchesWithWarnings = 1,  // a missing file among them
  kExitLaunchesNothing = 2,
  kExitFatalReport = 3,
  kExitNotAFolder = 4,
  kExitUnreadableHere = 5,
  kExitSettingsNotAFile = 6,
  kExitFixFailed = 7,
  kExitNothingToUndo = 8,
  kExitUsageError = 64,
  kExitUnforeseen = kUnforeseenFailure,
  kExitMemoryRanOut = kMemoryRanOut,
  kExitWriteFailed = 74,
};

struct CheckExitCodeMeaning {
  CheckExitCode code;
  const char* when;  // in the words of README's table, without its markup
};

inline constexpr CheckExitCodeMeaning kCheckExitCodes[] = {
    {kExitLaunches, "it would launch an existing file, and nothing is warned (notes aside)"},
    {kExitLaunchesWithWarnings, "it would launch, with warnings (a missing file is one)"},
    {kExitLaunchesNothing, "it would launch nothing"},
    {kExitFatalReport,
     "the launcher would show its error message (the report says what its number means)"},
    {kExitNotAFolder, "FOLDER does not exist, or is a file: nothing is checked"},
    {kExitUnreadableHere,
     "this machine does not let launch-check read autorun.inf or list a folder (its "
     "permissions): nothing is checked"},
    {kExitSettingsNotAFile,
     "autorun.inf is a FIFO, a socket or a device, not a file: nothing is checked"},
    {kExitFixFailed,
     "--fix or --undo could not write in FOLDER (a disc that cannot be written, its "
     "permissions, a full disk): the message says why, and what it could not do is not done"},
    {kExitNothingToUndo,
     "--undo found nothing to undo in FOLDER, or FOLDER changed since the change it would undo "
     "(the message says what): nothing is undone"},
    {kExitUsageError, "the command line is wrong (the message names the option)"},
    {kExitUnforeseen, "a failure that nothing foresaw (the message says what)"},
    {kExitMemoryRanOut, "memory ran out"},
    {kExitWriteFailed, "the report could not be written (a full disk, say)"},
};
