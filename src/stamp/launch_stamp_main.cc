// launch-stamp [OPTION]... INPUT OUTPUT
// Puts a disc author's icon, names and version into a copy of launch.exe,
// through Windows' own calls for updating a program's resources.

#include <string>
#include <vector>

#include "ascii.h"
#include "author_files.h"
#include "console.h"
#include "memory.h"
#include "stamp_exit_codes.h"
#include "stamp_options.h"
#include "stamp_run.h"
#include "visible_text.h"

namespace {

constexpr char kName[] = "launch-stamp";

int Stamp(const StampOptions& options) {
  // Ctrl+C, or the console closed, before the stamp is whole leaves nothing.
  HoldInterruptions();
  FolderChange change(OutputFolder(options), "the launcher was stamped");
  StampDone done = StampLauncher(options, change);
  if (InterruptionAsked()) {
    change.Rollback();
    EndInterrupted();
  }
  if (done.failure.failed()) {
    Complain(kName, done.failure.why);
    return done.failure.code;
  }
  std::string no_undo = change.Commit();
  WriteText(OutputStream::kStandardOutput, "launch-stamp: " + VisibleText(done.said) + "\n");
  for (const std::string& warning : done.warnings) Complain(kName, "warning: " + warning);
  if (!no_undo.empty()) Complain(kName, "it cannot be undone: " + no_undo);
  return kStamped;
}

// OUTPUT's folder as it was before the last change the kit made there.
int Undo(const StampOptions& options) {
  UndoDone done = UndoLast(OutputFolder(options));
  for (const std::string& said : done.said) {
    WriteText(OutputStream::kStandardOutput, "launch-stamp --undo: " + VisibleText(said) + "\n");
  }
  if (!done.refused.empty()) {
    Complain(kName, done.refused);
    return kNothingUndone;
  }
  if (!done.failure.empty()) {
    Complain(kName, done.failure + (done.said.empty() ? "; nothing is undone"
                                                      : "; what is said above is undone"));
    return kFailed;
  }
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

// A path as a prompt takes it: in quotes when it has a space.
std::string Quoted(const std::string& path) {
  return path.find_first_of(" &()^;,") == std::string::npos ? path : "\"" + path + "\"";
}

bool IsProgram(const std::string& path) {
  return path.size() > 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), ".exe");
}

// Double-clicked, or a file dropped onto it, in a window of its own: what it
// is for, in a few lines that fit the window, and the kit for a window.
std::string StartedFromExplorer(const std::vector<std::string>& arguments) {
  std::string words =
      "launch-stamp puts your icon, names and version into a copy of launch.exe.\n"
      "It is for a prompt or a script: launch-stamp --help tells every option.\n";
  if (arguments.size() == 1) {
    std::string name = VisibleText(LastPartOf(arguments[0]));
    words += "\nTo stamp with " + name + ", at a prompt in its folder:\n  " +
             (IsProgram(name) ? "launch-stamp --icon=logo.png " + Quoted(name) + " Start.exe"
                              : "launch-stamp --icon=" + Quoted(name) + " launch.exe Start.exe") +
             "\n";
  } else {
    words +=
        "\nFor example:\n"
        "  launch-stamp --icon=logo.png --product=\"My disc\" launch.exe E:\\Start.exe\n";
  }
  return words +
         "\nTo do it in a window, with a preview of the icon, double-click\n"
         "launch-kit.exe, choose the disc's folder and press Make the launcher.\n";
}

int Run(const std::vector<std::string>& arguments) {
  StampOptions options = ParseStampOptions(arguments);
  // Double-clicked, or a file dropped onto it: what it is for, not an error
  // nor the whole help, whose top would scroll away.
  if (ConsoleIsItsOwn() && (arguments.empty() || (arguments.size() == 1 &&
                                                  options.request == ToolRequest::kUsageError))) {
    bool written = WriteText(OutputStream::kStandardOutput, StartedFromExplorer(arguments));
    return !written ? kFailed : arguments.empty() ? kStamped : kToolUsageError;
  }
  if (options.request != ToolRequest::kWork) {
    return AnswerRequest(kName, LAUNCH_VERSION, options.request, StampUsage(), options.error,
                         kFailed);
  }
  switch (options.action) {
    case StampOptions::kShow:
      return Show(options);
    case StampOptions::kUndo:
      return Undo(options);
    case StampOptions::kStamp:
      break;
  }
  return Stamp(options);
}

}  // namespace

// Memory ran out, in the shared code or in this program's own.
void MemoryRanOut() { EndForLackOfMemory("launch-stamp"); }

int main(int argc, char** argv) { return RunTool(argc, argv, "launch-stamp", Run); }
