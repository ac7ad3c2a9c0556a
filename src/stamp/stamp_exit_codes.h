// launch-stamp's exit codes, each named once with what it means: the stamp
// ends with them, --help lists them, and a test holds README to this table.
#pragma once

#include <string>

#include "console.h"

constexpr int kStamped = 0;
constexpr int kRefused = 1;        // the input, the icon or OUTPUT is not what it must be
constexpr int kFailed = 2;         // a Windows call or a file failed
constexpr int kNothingUndone = 8;  // --undo: nothing to undo, or the folder changed since
constexpr int kUsageError = kToolUsageError;

struct StampExitCodeMeaning {
  int code;
  const char* when;  // in the words of README's sentence, without its markup
};

inline constexpr StampExitCodeMeaning kStampExitCodes[] = {
    {kStamped, "stamped (or shown)"},
    {kRefused,
     "refused (INPUT not a whole launcher, the icon no icon or picture Windows shows, INPUT "
     "signed, OUTPUT there and no launcher)"},
    {kFailed, "a file could not be read or written"},
    {kNothingUndone, "nothing undone (no change to undo, or the folder changed since)"},
    {kUsageError,
     "a wrong command line (an empty value, names too long, no language "
     "Windows knows)"},
    {kUnforeseenFailure, "an unforeseen failure"},
    {kMemoryRanOut, "memory ran out"},
};

/// "Exit codes: 0 stamped (or shown); 1 refused (...); ... 71 memory ran
/// out.", as --help and README say it.
inline std::string StampExitCodesInWords() {
  std::string words = "Exit codes:";
  for (const StampExitCodeMeaning& meaning : kStampExitCodes) {
    words +=
        (meaning.code == kStamped ? " " : "; ") + std::to_string(meaning.code) + " " + meaning.when;
  }
  return words + ".";
}
