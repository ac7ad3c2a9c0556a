// launch-stamp [OPTION]... INPUT OUTPUT
// Puts a disc author's icon, names and version into a copy of launch.exe,
// through Windows' own calls for updating a program's resources.
#include <windows.h>

#include <string>
#include <vector>

#include "console.h"
#include "memory.h"
#include "stamp_file.h"
#include "stamp_options.h"
#include "stamp_run.h"
#include "visible_text.h"

namespace {

constexpr char kName[] = "launch-stamp";

int Stamp(const StampOptions& options) {
  StampDone done = StampLauncher(options);
  if (done.failure.failed()) {
    Complain(kName, done.failure.why);
    return done.failure.code;
  }
  WriteText(OutputStream::kStandardOutput, "launch-stamp: " + VisibleText(done.said) + "\n");
  for (const std::string& warning : done.warnings) Complain(kName, "warning: " + warning);
  return kStamped;
}

// What INPUT carries, a line each, every line shown as text.
int Show(const StampOptions& options) {
  LauncherCarries carries = WhatLauncherCarries(options.input);
  if (carries.failure.failed()) {
    Complain(kName, carries.failure.why);
    return carries.failure.code;
  }
  std::string words = CarriesInWords(options.input, carries), shown;
  for (size_t at = 0; at < words.size();) {
    size_t end = words.find('\n', at);
    shown += VisibleText(words.substr(at, end - at)) + "\n";
    at = end + 1;
  }
  return WriteText(OutputStream::kStandardOutput, "launch-stamp: " + shown) ? kStamped : kFailed;
}

int Run(const std::vector<std::string>& arguments) {
  StampOptions options = ParseStampOptions(arguments);
  // Double-clicked, with nothing to stamp: what it is for, not an error.
  if (arguments.empty() && ConsoleIsItsOwn()) options.action = StampOptions::kHelp;
  switch (options.action) {
    case StampOptions::kHelp:
      return AnswerRequest(kName, LAUNCH_VERSION, ToolRequest::kHelp, StampUsage(), "", kFailed);
    case StampOptions::kVersion:
      return AnswerRequest(kName, LAUNCH_VERSION, ToolRequest::kVersion, StampUsage(), "", kFailed);
    case StampOptions::kUsageError:
      return AnswerRequest(kName, LAUNCH_VERSION, ToolRequest::kUsageError, StampUsage(),
                           options.error, kFailed);
    case StampOptions::kShow:
      return Show(options);
    case StampOptions::kStamp:
      break;
  }
  return Stamp(options);
}

}  // namespace

// Memory ran out, in the shared code or in this program's own.
void MemoryRanOut() { EndForLackOfMemory("launch-stamp"); }

int main(int argc, char** argv) { return RunTool(argc, argv, "launch-stamp", Run); }
