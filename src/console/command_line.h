// The command lines of launch-check and launch-stamp, read alike: long
// options as --name, --name=VALUE or --name VALUE (a name may be shortened
// while it stays unique), a few single letters, operands before or after
// them, and "--" before operands that begin with "-". What is wrong is said
// in words that name the option, control bytes shown as \xNN.
#pragma once

#include <string>
#include <vector>

/// An option a program takes.
struct OptionRule {
  const char* name;  // without the dashes: "launcher"
  char letter;       // its single letter ("-h"), or 0
  bool takes_value;
  int id;
};

/// An option as given, in order.
struct GivenOption {
  int id;
  std::string value;  // for an option that takes one
};

/// What a command line says.
struct ParsedCommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;
  std::string error;  // not empty: the command line is wrong, and this says why
};

/// Reads `arguments` (without the program's name) by `rules`, up to the
/// first thing wrong: `options` then holds those before it.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::vector<OptionRule>& rules);

/// `words` in lines of at most `width` characters, as a tool's help gives a
/// paragraph: the first line after `first`, the others after `indent`, each
/// ending in a line feed. A word longer than a line stands alone on it.
std::string WrappedWords(const std::string& words, size_t width, const std::string& first = "",
                         const std::string& indent = "");
