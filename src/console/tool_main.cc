// A tool's whole run, alike for both tools: what nothing foresaw ends in
// words and a documented exit code, and a window of the tool's own waits to
// be read.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "console.h"
#include "memory.h"
#include "visible_text.h"

int RunTool(int argc, char** argv, const char* name,
            int (*run)(const std::vector<std::string>& arguments)) {
  // How the program was started, before it shows anything.
  bool own_window = ConsoleIsItsOwn();
  // Memory that runs out in the C++ library's containers ends the tool as
  // in its own code.
  std::set_new_handler(MemoryRanOut);
  int code = kUnforeseenFailure;
#if __cpp_exceptions
  // Where the build has exceptions (the host's): one nothing caught, said.
  try {
    code = run(ProgramArguments(argc, argv));
  } catch (const std::exception& failure) {
    WriteText(OutputStream::kStandardError,
              std::string(name) + ": an unforeseen failure: " + failure.what() + "\n");
  }
#else
  // Without (Windows'), the C++ library's failures end in words of their own
  // (terminate_win32.cc).
  (void)name;
  code = run(ProgramArguments(argc, argv));
#endif
  // Started from Explorer, the window would close before it could be read.
  if (own_window) WaitForEnter();
  return code;
}

void EndForLackOfMemory(const char* name) {
  // Nothing that needs memory: the words are ASCII, as any console shows them.
  std::fputs(name, stderr);
  std::fputs(": memory ran out\n", stderr);
  std::_Exit(kMemoryRanOut);
}

void Complain(const char* name, const std::string& words) {
  WriteText(OutputStream::kStandardError, std::string(name) + ": " + VisibleText(words) + "\n");
}

int AnswerRequest(const char* name, const char* version, ToolRequest request,
                  const std::string& usage, const std::string& error, int write_failed) {
  switch (request) {
    case ToolRequest::kHelp:
      return WriteText(OutputStream::kStandardOutput, usage) ? 0 : write_failed;
    case ToolRequest::kVersion:
      return WriteText(OutputStream::kStandardOutput, std::string(name) + " " + version + "\n")
                 ? 0
                 : write_failed;
    case ToolRequest::kUsageError:
      Complain(name, error);
      WriteText(OutputStream::kStandardError, std::string("Try '") + name + " --help' for more.\n");
      return kToolUsageError;
    case ToolRequest::kWork:
      break;
  }
  return 0;
}
