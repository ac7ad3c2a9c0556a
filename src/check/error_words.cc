/*
 * Puts a failure's number and the step it happened at into phrases for the report. The error
 * number is looked up in a constant table and the location in a switch; the two functions share no
 * state and don't call each other. A value without an entry still gets a phrase, one that carries
 * the value in decimal. The phrases are fragments without a capital or a full stop, because the
 * report joins them with a comma, as in "the file does not exist, opening autorun.inf".
 */
#include "error_words.h"

#include "runtime_error.h"

namespace {

// Holds pointers to string literals, which live as long as the program, so the table can be
// constexpr and owns nothing.
struct Words {
  uint32_t number;
  const char* words;
};

// The numbers that opening, reading and closing a file, or naming a folder,
// give on Windows.
constexpr Words kErrors[] = {
    {2, "the file does not exist"},
    {3, "the folder in its path does not exist"},
    {4, "too many files are open"},
    {5, "access is refused (or autorun.inf is a folder)"},
    {6, "the handle is not valid"},
    {8, "there is not enough memory"},
    {14, "there is not enough memory"},
    {15, "the drive does not exist"},
    {19, "the medium is write-protected"},
    {21, "the drive is not ready (is there a disc in it?)"},
    {23, "the data cannot be read (a CRC error: a scratched or damaged disc)"},
    {25, "the drive cannot find the place asked for on the disc"},
    {27, "the drive cannot find the sector asked for"},
    {30, "the drive cannot be read"},
    {31, "a device attached to the system is not working"},
    {32, "another program holds the file open"},
    {33, "another program has locked part of the file"},
    {38, "the end of the file was reached"},
    {53, "the network path was not found"},
    {59, "an unexpected network error occurred"},
    {64, "the network name is no longer available"},
    {67, "the network name cannot be found"},
    {87, "a parameter is not valid"},
    {109, "the pipe has been ended"},
    {123, "the file name, folder name or volume label syntax is incorrect"},
    {161, "the path is not valid"},
    {203, "memory ran out"},
    {206, "the file name or its path is too long"},
    {1005, "the volume does not hold a file system that Windows knows"},
    {1113, "the ANSI code page cannot spell the short name of the launcher's own folder"},
    {1117, "a device I/O error (a scratched or damaged disc)"},
    {1392, "the file or folder is damaged and cannot be read"},
    {1921, "the name cannot be resolved (links that lead round in a circle?)"},
};

}  // namespace

std::string ErrorInWords(uint32_t number) {
  // The first match wins, so a number entered twice would only ever show its earlier words. Two
  // numbers may share words, as 8 and 14 do.
  for (const Words& entry : kErrors) {
    if (entry.number == number) return entry.words;
  }
  // The number is unsigned: 4294967295 is printed in full, not as -1.
  return "Windows error " + std::to_string(number);
}

// README's description of each step has to begin with the phrase returned here, which a test
// checks, so the two change together.
std::string LocationInWords(uint32_t location) {
  switch (location) {
    case kLocationOpen:
      return "opening autorun.inf";
    case kLocationRead:
      return "reading autorun.inf";
    case kLocationClose:
      return "closing autorun.inf";
    case kLocationMemory:
      return "when memory ran out";
    case kLocationOwnFolder:
      return "naming the launcher's own folder";
    default:
      return "at step " + std::to_string(location);
  }
}
