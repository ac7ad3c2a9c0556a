// How a Windows program of the kit ends where nothing can carry on, built as
// they are (no exceptions, the ends of src/console/terminate_win32.cc): run
// as a child of itself, an index out of range in a C++ container ends in
// "an unforeseen failure ended the program: ..." and exit code 70, and
// memory that cannot be had ends in the program's MemoryRanOut (71). Exit
// code 0 when both hold.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "memory.h"

void MemoryRanOut() {
  std::fputs("memory ran out\n", stderr);
  std::fflush(stderr);
  ExitProcess(kMemoryRanOut);
}

namespace {

// Runs this program with `argument`: its exit code and what it wrote to
// standard error.
DWORD RunChild(const char* argument, std::string& said) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return 1000;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" " + argument;
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = write;
  start.hStdError = write;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &child)) {
    return 1001;
  }
  CloseHandle(write);
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) said.append(buffer, got);
  CloseHandle(read);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return code;
}

bool Holds(const char* argument, DWORD code, const char* words) {
  std::string said;
  DWORD got = RunChild(argument, said);
  bool holds = got == code && said.find(words) != std::string::npos;
  std::printf("%s %s: exit code %lu, said \"%s\"\n", holds ? "ok  " : "FAIL", argument,
              static_cast<unsigned long>(got), said.c_str());
  return holds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "index") == 0) {
    std::vector<int> numbers(3);
    return numbers.at(static_cast<size_t>(argc) + 5);
  }
  if (argc == 2 && std::strcmp(argv[1], "memory") == 0) {
    std::vector<char> huge;
    huge.reserve(static_cast<size_t>(-1) / 2);
    return huge.empty() ? 0 : 1;
  }
  bool index = Holds("index", kUnforeseenFailure, "an unforeseen failure ended the program: ");
  bool memory = Holds("memory", kMemoryRanOut, "memory ran out");
  return index && memory ? 0 : 1;
}
