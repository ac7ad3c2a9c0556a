#include "stamp_options.h"

#include <algorithm>

#include "command_line.h"

const char kStampUsage[] =
    "usage: launch-stamp [OPTION]... INPUT OUTPUT\n"
    "       launch-stamp [OPTION]... --in-place INPUT\n"
    "Writes OUTPUT, a copy of the launcher INPUT (launch.exe) that carries the\n"
    "icon, names and version given; everything else stays as it is.\n"
    "\n"
    "  --icon=FILE.ico        the program's icon: every image of the file\n"
    "  --company=TEXT         CompanyName\n"
    "  --product=TEXT         ProductName\n"
    "  --description=TEXT     FileDescription (Explorer shows it)\n"
    "  --copyright=TEXT       LegalCopyright\n"
    "  --file-version=A.B.C.D FileVersion and ProductVersion, one to four numbers\n"
    "  --in-place             write over INPUT itself\n"
    "  --force                replace OUTPUT even when it is no launcher\n"
    "  --drop-signature       stamp a signed INPUT, whose signature is then lost\n"
    "  --help                 print this help and stop\n"
    "  --version              print launch-stamp's version and stop\n"
    "\n"
    "OUTPUT is written through a temporary file beside it (launch-stamp-*.tmp),\n"
    "so that a failure or Ctrl+C leaves nothing half-written. An OUTPUT that is there is\n"
    "replaced only when it is a launcher itself, or with --force.\n"
    "Exit codes: 0 stamped; 1 refused (INPUT is not a whole launcher, the icon\n"
    "is no .ico file, INPUT is signed, OUTPUT is there and no launcher);\n"
    "2 a file could not be read or written; 64 the command line is wrong (or\n"
    "the names are too long); 70 an unforeseen failure; 71 memory ran out.\n";

namespace {

enum OptionId {
  kIcon,
  kCompany,
  kProduct,
  kDescription,
  kCopyright,
  kFileVersion,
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
    {"in-place", 0, false, kInPlace},
    {"force", 0, false, kForce},
    {"drop-signature", 0, false, kDropSignature},
    {"help", 'h', false, kHelp},
    {"version", 0, false, kVersion},
};

// The options that set a string of the version information, and its key.
struct StringOption {
  OptionId id;
  const char* option;
  const char16_t* key;
};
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
  options.action = StampOptions::kUsageError;
  options.error = std::move(error);
  return options;
}

}  // namespace

const char* OptionSettingKey(const std::u16string& key) {
  for (const StringOption& string : kStringOptions) {
    if (key == string.key) return string.option;
  }
  return nullptr;
}

StampOptions ParseStampOptions(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed = ParseCommandLine(arguments, kOptions);
  StampOptions options;
  for (const GivenOption& given : parsed.options) {
    const OptionRule& rule = *std::find_if(kOptions.begin(), kOptions.end(),
                                           [&](const OptionRule& o) { return o.id == given.id; });
    // An empty value is a script's empty variable, not a wish for nothing.
    if (rule.takes_value && given.value.empty()) {
      return UsageError(std::string("option '--") + rule.name +
                        "' needs a value, not an empty one");
    }
    if (const char16_t* key = StringKeyOf(given.id)) {
      options.strings.push_back({key, given.value});
      continue;
    }
    switch (given.id) {
      case kIcon:
        options.icon = given.value;
        break;
      case kFileVersion:
        options.version = given.value;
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
        options.action = StampOptions::kHelp;
        return options;
      case kVersion:
        options.action = StampOptions::kVersion;
        return options;
    }
  }
  if (!parsed.error.empty()) return UsageError(parsed.error);
  if (parsed.operands.size() != (options.in_place ? 1u : 2u)) {
    return UsageError(options.in_place ? "--in-place takes INPUT alone" : "give INPUT and OUTPUT");
  }
  options.input = parsed.operands[0];
  options.output = options.in_place ? options.input : parsed.operands[1];
  return options;
}
