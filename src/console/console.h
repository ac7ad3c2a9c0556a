// The programs' edge, which launch-check, launch-stamp and the kit's window
// share beyond their command lines: the arguments as they were given, in
// UTF-8 whatever their script; the output, which reaches a console in UTF-16
// and a file or a pipe as UTF-8; a console window of their own, which waits
// to be read before it closes; a failure as words, Ctrl+C held while a
// change is put back, and a tool's run as a whole. console_host.cc and
// console_win32.cc, tool_main.cc.
#pragma once

#include <string>
#include <vector>

/// The program's arguments, without its name, in UTF-8: on Windows read from
/// its command line in UTF-16, so that any name comes through; on the host,
/// as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv);

enum class OutputStream { kStandardOutput, kStandardError };

/// Writes `utf8` to standard output or error: to a console as UTF-16, never
/// changing its code page; to a file or a pipe as UTF-8. False when any of it
/// did not go.
bool WriteText(OutputStream stream, const std::string& utf8);

/// True when the program was started alone in a console window of its own,
/// as Explorer starts it (double-clicked, or a folder dropped onto it); false
/// when started from a prompt, a script or a test, or with its output sent to
/// a file or a pipe. Told by the first call, which RunTool makes before
/// anything else.
bool ConsoleIsItsOwn();

/// Says "Press Enter to close this window." and waits for Enter, or the end
/// of the input.
void WaitForEnter();

/// What went wrong, for a tool's edge to say: the exit code the tool ends
/// with, and why, in words. A code of 0: nothing went wrong.
struct Failure {
  int code = 0;
  std::string why;
  bool failed() const { return code != 0; }
};

/// What a tool's command line asks of it beside its work: its help, its
/// version, or nothing; or the command line is wrong.
enum class ToolRequest { kWork, kHelp, kVersion, kUsageError };

/// The exit code of a command line that is wrong, in every tool.
constexpr int kToolUsageError = 64;

/// Says `words` on standard error, in one line, as the tool `name` says what
/// went wrong: "NAME: WORDS", the names in them shown as text, never acted on.
void Complain(const char* name, const std::string& words);

/// Answers a request that is no work, as every tool does: the help (`usage`)
/// or "NAME VERSION" on standard output, exit 0, or `write_failed` when it
/// cannot be written; a wrong command line (`error` says what is wrong) on
/// standard error with where to read more, exit kToolUsageError.
int AnswerRequest(const char* name, const char* version, ToolRequest request,
                  const std::string& usage, const std::string& error, int write_failed);

/// The exit codes both tools end with when nothing foresaw what happened.
constexpr int kUnforeseenFailure = 70;
constexpr int kMemoryRanOut = 71;

/// Where a program of Windows ends when nothing can carry on (the C++
/// library's failures, which it has no exceptions for): a program with a
/// window of its own shows `words` there before the end; by default they go
/// to standard error.
void SetUnforeseenEnd(void (*show)(const char* words));

/// A tool's whole run: `run` on the arguments that ProgramArguments reads.
/// An exception nothing caught is said on standard error, "NAME: an
/// unforeseen failure: ...", and ends with kUnforeseenFailure; memory running
/// out ends in the program's MemoryRanOut. Then, when the tool is alone in a
/// window of its own, the wait for Enter. Returns the exit code.
int RunTool(int argc, char** argv, const char* name,
            int (*run)(const std::vector<std::string>& arguments));

/// What a tool's MemoryRanOut does: says "NAME: memory ran out" on standard
/// error with nothing that needs memory, and ends with kMemoryRanOut.
[[noreturn]] void EndForLackOfMemory(const char* name);

/// Interruptions held from now on: Ctrl+C, Ctrl+Break and the console
/// closed (SIGINT, SIGTERM and SIGHUP elsewhere) no longer end the program
/// at once; they are noted, and the program looks between its steps
/// (InterruptionAsked), puts back what it wrote and ends (EndInterrupted).
/// A console closed waits for that, the few seconds Windows gives it.
void HoldInterruptions();
bool InterruptionAsked();
/// Ends the program as an interrupted one ends (STATUS_CONTROL_C_EXIT; 130
/// elsewhere), once what it wrote is put back.
[[noreturn]] void EndInterrupted();

#ifdef _WIN32
/// What Windows error `number` means, in the system's words, and the number:
/// "Access is denied (error 5)".
std::string ErrorText(unsigned long number);
/// The same for GetLastError's number.
std::string LastErrorText();
#endif
