/*
 * Turns a program's words into options and operands in one pass from left to right, and breaks
 * help text into lines. ParseCommandLine looks up single letters through Lettered and long names
 * through Named, records the id of the matching rule, and returns at the first error with what it
 * had gathered. Typed option names pass through Shown before they enter an error message.
 */
#include "command_line.h"

#include "visible_text.h"

namespace {

// What was typed is shown as text: nothing in it reaches a terminal to act on.
std::string Shown(const std::string& text) { return VisibleText(text); }

// The option of that name, or of the one name that begins so; null when
// there is none, and `ambiguous` when more than one name begins so.
const OptionRule* Named(const std::vector<OptionRule>& rules, const std::string& name,
                        bool& ambiguous) {
  const OptionRule* found = nullptr;
  ambiguous = false;
  for (const OptionRule& rule : rules) {
    std::string full = rule.name;
    // An exact name wins even after longer names have matched as prefixes, so `ambiguous` may
    // still be true here; the caller reads it only on null.
    if (name == full) return &rule;
    if (!name.empty() && full.compare(0, name.size(), name) == 0) {
      ambiguous = found != nullptr;
      found = &rule;
    }
  }
  return ambiguous ? nullptr : found;
}

const OptionRule* Lettered(const std::vector<OptionRule>& rules, char letter) {
  for (const OptionRule& rule : rules) {
    if (rule.letter != 0 && rule.letter == letter) return &rule;
  }
  return nullptr;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::vector<OptionRule>& rules) {
  ParsedCommandLine parsed;
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // A lone "-" and an empty word are operands too.
    if (options_end || word.size() < 2 || word[0] != '-') {
      parsed.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    if (word[1] != '-') {
      // Letters are not bundled: -ab is unknown even if both letters exist, and so is a letter
      // whose option takes a value.
      const OptionRule* rule = word.size() == 2 ? Lettered(rules, word[1]) : nullptr;
      if (rule == nullptr || rule->takes_value) {
        parsed.error = "unknown option '" + Shown(word) + "'";
        return parsed;
      }
      parsed.options.push_back({rule->id, std::string()});
      continue;
    }
    size_t equals = word.find('=');
    // For --out=a=b the first '=' is at 5, so the name is the 3 characters after the dashes and
    // the value is a=b.
    std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    bool ambiguous = false;
    const OptionRule* rule = Named(rules, name, ambiguous);
    std::string typed = "--" + Shown(name);
    if (rule == nullptr) {
      parsed.error = (ambiguous ? "ambiguous option '" : "unknown option '") + typed + "'";
      return parsed;
    }
    typed = std::string("--") + rule->name;
    if (!rule->takes_value) {
      if (equals != std::string::npos) {
        parsed.error = "option '" + typed + "' takes no value";
        return parsed;
      }
      parsed.options.push_back({rule->id, std::string()});
      continue;
    }
    if (equals != std::string::npos) {
      parsed.options.push_back({rule->id, word.substr(equals + 1)});
    } else if (i + 1 < arguments.size()) {
      // Takes the next word as the value whatever it begins with, even "--", and steps past it.
      parsed.options.push_back({rule->id, arguments[++i]});
    } else {
      parsed.error = "option '" + typed + "' needs a value";
      return parsed;
    }
  }
  return parsed;
}

std::string WrappedWords(const std::string& words, size_t width, const std::string& first,
                         const std::string& indent) {
  std::string wrapped, line = first;
  bool empty = true;  // the line holds no word yet
  for (size_t at = 0; at < words.size();) {
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 is the space before the word. With width 10, a line of 6 takes a word of 3 but not of
    // 4; a line with no word yet takes any.
    if (!empty && line.size() + 1 + word.size() > width) {
      wrapped += line + "\n";
      line = indent;
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  return wrapped + line + "\n";
}
