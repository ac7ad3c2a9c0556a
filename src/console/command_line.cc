#include "command_line.h"

namespace {

// Control bytes in what was typed are shown as \xNN, never sent to a terminal.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

// The option of that name, or of the one name that begins so; null when
// there is none, and `ambiguous` when more than one name begins so.
const OptionSpec* Named(const std::vector<OptionSpec>& specs, const std::string& name,
                        bool& ambiguous) {
  const OptionSpec* found = nullptr;
  ambiguous = false;
  for (const OptionSpec& spec : specs) {
    std::string full = spec.name;
    if (name == full) return &spec;
    if (!name.empty() && full.compare(0, name.size(), name) == 0) {
      ambiguous = found != nullptr;
      found = &spec;
    }
  }
  return ambiguous ? nullptr : found;
}

const OptionSpec* Lettered(const std::vector<OptionSpec>& specs, char letter) {
  for (const OptionSpec& spec : specs) {
    if (spec.letter != 0 && spec.letter == letter) return &spec;
  }
  return nullptr;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::vector<OptionSpec>& specs) {
  ParsedCommandLine parsed;
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (options_end || word.size() < 2 || word[0] != '-') {
      parsed.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    if (word[1] != '-') {
      const OptionSpec* spec = word.size() == 2 ? Lettered(specs, word[1]) : nullptr;
      if (spec == nullptr || spec->takes_value) {
        parsed.error = "unknown option '" + Shown(word) + "'";
        return parsed;
      }
      parsed.options.push_back({spec->id, std::string()});
      continue;
    }
    size_t equals = word.find('=');
    std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    bool ambiguous = false;
    const OptionSpec* spec = Named(specs, name, ambiguous);
    std::string typed = "--" + Shown(name);
    if (spec == nullptr) {
      parsed.error = (ambiguous ? "ambiguous option '" : "unknown option '") + typed + "'";
      return parsed;
    }
    typed = std::string("--") + spec->name;
    if (!spec->takes_value) {
      if (equals != std::string::npos) {
        parsed.error = "option '" + typed + "' takes no value";
        return parsed;
      }
      parsed.options.push_back({spec->id, std::string()});
      continue;
    }
    if (equals != std::string::npos) {
      parsed.options.push_back({spec->id, word.substr(equals + 1)});
    } else if (i + 1 < arguments.size()) {
      parsed.options.push_back({spec->id, arguments[++i]});
    } else {
      parsed.error = "option '" + typed + "' needs a value";
      return parsed;
    }
  }
  return parsed;
}
