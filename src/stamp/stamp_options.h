// launch-stamp's command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console.h"

/// What the command line asks for.
struct StampOptions {
  /// The help, the version or a usage error, as every tool answers them,
  /// in place of any work; kWork for the work of `action`.
  ToolRequest request = ToolRequest::kWork;
  enum Action { kStamp, kShow, kUndo };
  Action action = kStamp;
  std::string icon;  // the .ico or .png file; empty: the icons stay as they are
  /// The version information's strings to set: key, and text as given.
  std::vector<std::pair<std::u16string, std::string>> strings;  // the text in UTF-8
  std::string version;           // --file-version, as given; empty: unchanged
  std::string product_version;   // --product-version, as given; empty: as the version
  uint16_t language = 0;         // --language as a number; 0: unchanged, or a tag
  std::string language_tag;      // --language as a tag (ru-RU), which Windows numbers
  std::string language_given;    // --language as given, to name in a refusal
  bool version_emptied = false;  // the kit's own version not left in the copy (the window's)
  bool in_place = false;
  bool drop_signature = false;
  bool force = false;  // replace an OUTPUT that is no launcher
  std::string input, output;
  std::string error;  // for a usage error: what is wrong, in words
};

/// Reads `arguments` (without the program's name, in UTF-8), as
/// command_line.h reads them: [OPTION]... INPUT OUTPUT, [OPTION]...
/// --in-place INPUT, --show INPUT, or --undo OUTPUT. An option that takes a value may not
/// take an empty one. A word written as an option of another habit (/icon,
/// -icon=FILE) is named as such, with the option meant.
StampOptions ParseStampOptions(const std::vector<std::string>& arguments);

/// The option that sets the version information's string `key`:
/// "--company" for u"CompanyName"; null for a key no option sets.
const char* OptionSettingKey(const std::u16string& key);

/// The --help text, its exit codes last.
std::string StampUsage();
