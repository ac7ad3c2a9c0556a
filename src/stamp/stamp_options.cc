#include "stamp_options.h"

#include <algorithm>
#include <utility>

#include "ascii.h"
#include "command_line.h"
#include "stamp_exit_codes.h"
#include "visible_text.h"

const char kStampUsage[] =
    "usage: launch-stamp [OPTION]... INPUT OUTPUT\n"
    "       launch-stamp [OPTION]... --in-place INPUT\n"
    "       launch-stamp --undo OUTPUT\n"
    "Writes OUTPUT, a copy of the launcher INPUT (launch.exe) that carries the\n"
    "icon, names and version given; everything else stays as it is. Its\n"
    "OriginalFilename becomes OUTPUT's name; with any name given, the kit's own\n"
    "FileDescription, LegalCopyright and ProductName are not left in it.\n"
    "\n"
    "  --icon=FILE            the program's icon: every image of an .ico file, or\n"
    "                         a .png of 256x256 pixels at most\n"
    "  --company=TEXT         CompanyName\n"
    "  --product=TEXT         ProductName\n"
    "  --description=TEXT     FileDescription (Explorer shows it)\n"
    "  --copyright=TEXT       LegalCopyright\n"
    "  --file-version=A.B.C.D FileVersion and ProductVersion, one to four numbers\n"
    "  --product-version=TEXT ProductVersion alone: one to four numbers, as\n"
    "                         --file-version, or text with a letter in it, which\n"
    "                         is text only (the numbers Explorer shows stay)\n"
    "  --language=LANGUAGE    the language of the names, as Explorer reads it: a\n"
    "                         tag (en-US, de-DE, ru-RU, ja-JP), or its number in\n"
    "                         decimal (1049) or in hexadecimal after 0x (0x0419)\n"
    "  --in-place             write over INPUT itself\n"
    "  --force                replace OUTPUT even when it is no launcher\n"
    "  --drop-signature       stamp a signed INPUT, whose signature is then lost\n"
    "  --show                 print the names, version and icon INPUT carries, and\n"
    "                         stop: launch-stamp --show INPUT\n"
    "  --undo                 put OUTPUT's folder back as it was before the last\n"
    "                         change the kit made there (this stamp, say), while\n"
    "                         nothing in it changed since: launch-stamp --undo OUTPUT\n"
    "  --help                 print this help and stop\n"
    "  --version              print launch-stamp's version and stop\n"
    "\n"
    "OUTPUT is written through a temporary file beside it (OUTPUT-*.tmp), so\n"
    "that a failure or Ctrl+C leaves nothing half-written. An OUTPUT that is there is\n"
    "replaced only when it is a launcher itself, or with --force, and is kept\n"
    "for --undo.\n";

std::string StampUsage() { return kStampUsage + WrappedWords(StampExitCodesInWords(), 78); }

namespace {

enum OptionId {
  kIcon,
  kCompany,
  kProduct,
  kDescription,
  kCopyright,
  kFileVersion,
  kProductVersion,
  kLanguage,
  kShow,
  kUndo,
  kInPlace,
  kForce,
  kDropSignature,
  kHelp,
  kVersion
};

const std::vector<OptionRule> kOptions = {
    {"icon", 0, true, kIcon},
    {"company", 0, true, kCompany},
    {"product", 0, true, kProduct},
    {"description", 0, true, kDescription},
    {"copyright", 0, true, kCopyright},
    {"file-version", 0, true, kFileVersion},
    {"product-version", 0, true, kProductVersion},
    {"language", 0, true, kLanguage},
    {"show", 0, false, kShow},
    {"undo", 0, false, kUndo},
    {"in-place", 0, false, kInPlace},
    {"force", 0, false, kForce},
    {"drop-signature", 0, false, kDropSignature},
    {"help", 'h', false, kHelp},
    {"version", 0, false, kVersion},
};

// The options that set a string of the version information, and its key.
struct StringOption {
  OptionId id;
  // Written with its dashes, unlike the names in kOptions, since OptionSettingKey hands it out
  // whole.
  const char* option;
  const char16_t* key;
};
// Read both ways: from id to key by StringKeyOf, from key to option by OptionSettingKey. A new
// string option needs a row here and one in kOptions, but no case in the switch.
const StringOption kStringOptions[] = {
    {kCompany, "--company", u"CompanyName"},
    {kProduct, "--product", u"ProductName"},
    {kDescription, "--description", u"FileDescription"},
    {kCopyright, "--copyright", u"LegalCopyright"},
};

// The version information's string that the option sets; null for none.
const char16_t* StringKeyOf(int id) {
  for (const StringOption& string : kStringOptions) {
    if (string.id == id) return string.key;
  }
  return nullptr;
}

StampOptions UsageError(std::string error) {
  StampOptions options;
  options.request = ToolRequest::kUsageError;
  options.error = std::move(error);
  return options;
}

}  // namespace

const char* OptionSettingKey(const std::u16string& key) {
  for (const StringOption& string : kStringOptions) {
    // This compares characters, not pointers: u"ProductName" finds "--product", while
    // u"FileVersion" matches no row and ends in null.
    if (key == string.key) return string.option;
  }
  return nullptr;
}

namespace {

// The option a word of another habit means: "/icon=a.ico" or "-icon=a.ico"
// for --icon; null when it means none, and the word is no such word.
const OptionRule* OptionOfAnotherHabit(const std::string& word, bool& is_one) {
  is_one = false;
  size_t start = word.size() > 1 && word[0] == '/'                     ? 1
                 : word.size() > 2 && word[0] == '-' && word[1] != '-' ? 1
                                                                       : 0;
  if (start == 0) return nullptr;
  size_t end = word.find_first_of("=:", start);
  std::string name = word.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A word of letters and dashes: "/q" or "/icon", never a path ("/a/b.exe").
  bool letters = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return IsAsciiLetter(static_cast<unsigned char>(c)) || c == '-' || c == '?';
  });
  if (!letters) return nullptr;
  is_one = true;
  for (const OptionRule& rule : kOptions) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// The value of one hexadecimal or decimal digit; -1 for what is none.
int DigitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hexadecimal && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hexadecimal && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A language's number, of at most five decimal or four hexadecimal digits;
// false for more, for a digit of neither kind, or for no language.
bool ParseLanguageNumber(const std::string& digits, bool hexadecimal, uint16_t& language) {
  if (digits.size() > (hexadecimal ? 4u : 5u)) return false;
  unsigned value = 0;
  for (char c : digits) {
    int digit = DigitValue(c, hexadecimal);
    if (digit < 0) return false;
    value = value * (hexadecimal ? 16 : 10) + static_cast<unsigned>(digit);
  }
  // The primary language is the low ten bits: none is no language, but the
  // user's or the system's default, which no file should carry.
  if (value > 0xFFFF || (value & 0x3FF) == 0) return false;
  language = static_cast<uint16_t>(value);
  return true;
}

// A language's tag: letters, digits and single dashes (or underscores),
// beginning with a letter and not ending with a dash, at most 84 long, as
// Windows' names are (LOCALE_NAME_MAX_LENGTH, less one).
bool IsLanguageTag(const std::string& text) {
  if (text.empty() || text.size() > 84 || !IsAsciiLetter(static_cast<unsigned char>(text[0])) ||
      text.back() == '-') {
    return false;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    bool dash = c == '-' || c == '_';
    if (!IsAsciiLetter(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9') && !dash) {
      return false;
    }
    if (dash && (text[at - 1] == '-' || text[at - 1] == '_')) return false;
  }
  return true;
}

// The language as a number, decimal (1049) or hexadecimal after 0x (0x0419),
// or as a tag of letters, digits and dashes (ru-RU, sr-Latn-RS), which is
// left for Windows to number; false when it is neither.
bool ParseLanguage(const std::string& text, uint16_t& language, std::string& tag) {
  bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::string digits = hexadecimal ? text.substr(2) : text;
  bool decimal = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
  if (hexadecimal || decimal) return ParseLanguageNumber(digits, hexadecimal, language);
  if (!IsLanguageTag(text)) return false;
  tag = text;
  return true;
}

// A word in the habit of other programs (/icon, -icon=FILE): named, with the
// option meant, as a usage error; /? and -? as the help. False for none.
bool OfAnotherHabit(const std::vector<std::string>& arguments, StampOptions& answer) {
  for (const std::string& word : arguments) {
    if (word == "--") break;
    bool is_one = false;
    const OptionRule* meant = OptionOfAnotherHabit(word, is_one);
    if (word == "/?" || word == "-?") {
      answer = StampOptions();
      answer.request = ToolRequest::kHelp;
      return true;
    }
    if (!is_one || (word[0] == '-' && word.size() == 2)) continue;
    answer = UsageError("unknown option '" + VisibleText(word) +
                        "': launch-stamp's options begin " + "with two dashes" +
                        (meant != nullptr ? std::string(", as --") + meant->name : std::string()));
    return true;
  }
  return false;
}

// `given` taken into `options`; false, with `options` the usage error, for
// one that is wrong.
bool TakeOption(const GivenOption& given, StampOptions& options) {
  const OptionRule& rule = *std::find_if(kOptions.begin(), kOptions.end(),
                                         [&](const OptionRule& o) { return o.id == given.id; });
  // An empty value is a script's empty variable, not a wish for nothing.
  if (rule.takes_value && given.value.empty()) {
    options =
        UsageError(std::string("option '--") + rule.name + "' needs a value, not an empty one");
    return false;
  }
  if (const char16_t* key = StringKeyOf(given.id)) {
    options.strings.push_back({key, given.value});
    return true;
  }
  switch (given.id) {
    case kIcon:
      options.icon = given.value;
      break;
    case kFileVersion:
      options.version = given.value;
      break;
    case kProductVersion:
      options.product_version = given.value;
      break;
    case kLanguage:
      options.language = 0;
      options.language_tag.clear();
      options.language_given = given.value;
      if (!ParseLanguage(given.value, options.language, options.language_tag)) {
        options = UsageError(
            "--language wants a language's tag, as ru-RU, or its number, in decimal "
            "(1049) or in hexadecimal after 0x (0x0419), not '" +
            VisibleText(given.value) + "'");
        return false;
      }
      break;
    case kShow:
      options.action = StampOptions::kShow;
      break;
    case kUndo:
      options.action = StampOptions::kUndo;
      break;
    case kInPlace:
      options.in_place = true;
      break;
    case kForce:
      options.force = true;
      break;
    case kDropSignature:
      options.drop_signature = true;
      break;
    case kHelp:
      options.request = ToolRequest::kHelp;
      break;
    case kVersion:
      options.request = ToolRequest::kVersion;
      break;
  }
  return true;
}

// The files the action takes, from the words that are no option.
StampOptions WithOperands(StampOptions options, const std::vector<std::string>& operands) {
  if (options.action == StampOptions::kShow) {
    if (operands.size() != 1) return UsageError("--show takes INPUT alone");
    options.input = operands[0];
    return options;
  }
  if (options.action == StampOptions::kUndo) {
    if (operands.size() != 1) return UsageError("--undo takes OUTPUT alone");
    options.output = operands[0];
    return options;
  }
  if (operands.size() != (options.in_place ? 1u : 2u)) {
    return UsageError(options.in_place ? "--in-place takes INPUT alone" : "give INPUT and OUTPUT");
  }
  options.input = operands[0];
  options.output = options.in_place ? options.input : operands[1];
  return options;
}

}  // namespace

StampOptions ParseStampOptions(const std::vector<std::string>& arguments) {
  StampOptions options;
  if (OfAnotherHabit(arguments, options)) return options;
  ParsedCommandLine parsed = ParseCommandLine(arguments, kOptions);
  for (const GivenOption& given : parsed.options) {
    if (!TakeOption(given, options)) return options;
    // --help and --version answer at once, whatever follows.
    if (options.request != ToolRequest::kWork) return options;
  }
  if (!parsed.error.empty()) return UsageError(parsed.error);
  return WithOperands(std::move(options), parsed.operands);
}
