// Headers that name [autorun] in another way: a header of another machine's
// section, one a slip from it, another word for it, a section's name written
// as a key, and a header with the section's entries on its own line.
#include <string>
#include <utility>
#include <vector>

#include "ascii.h"
#include "check_strings.h"
#include "encoding.h"
#include "error_words.h"
#include "fix_lines.h"
#include "line_warnings_parts.h"
#include "plan.h"

namespace {

// The name between a header's brackets, as an author would read it: in
// small letters, without the spaces, "-" and "_" between its words; empty
// for a line that is no header.
std::string HeaderName(const std::string& trimmed) {
  if (trimmed.empty() || trimmed[0] != '[') return "";
  size_t end = trimmed.find(']');
  std::string name;
  for (char c : trimmed.substr(1, end == std::string::npos ? std::string::npos : end - 1)) {
    if (c != ' ' && c != '\t' && c != '-' && c != '_') name += AsciiToLower(c);
  }
  return name;
}

// The kinds of machine Windows' own AutoRun has a section for:
// [autorun.amd64] and the like.
const char* const kMachines[] = {"amd64", "ia64", "x86", "arm", "arm64", "alpha", "mips", "ppc"};

bool IsMachineSection(const std::string& name) {
  std::string prefix = std::string(kAutorunSection) + ".";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (const char* machine : kMachines) {
    if (name.substr(prefix.size()) == machine) return true;
  }
  return false;
}

// True when `a` becomes `b` by one letter added, left out, changed, or two
// side by side swapped.
bool OneSlipApart(const std::string& a, const std::string& b) {
  if (a.size() > b.size()) return OneSlipApart(b, a);
  if (b.size() - a.size() > 1) return false;
  size_t same = 0;
  while (same < a.size() && a[same] == b[same]) ++same;
  if (a.size() < b.size()) return a.compare(same, std::string::npos, b, same + 1) == 0;
  if (same == a.size()) return false;  // the same
  if (a.compare(same + 1, std::string::npos, b, same + 1) == 0) return true;
  return same + 1 < a.size() && a[same] == b[same + 1] && a[same + 1] == b[same] &&
         a.compare(same + 2, std::string::npos, b, same + 2) == 0;
}

// Another word authors use for the section.
const char* const kOtherWords[] = {"autoplay", "autostart", "autoopen"};

// True when a header's name evidently means [autorun]: it holds "autorun"
// (but for a section of another machine), is one slip from it, or is
// another word for it.
bool MeansAutorun(const std::string& name) {
  if (name.empty() || IsMachineSection(name)) return false;
  if (name.find(kAutorunSection) != std::string::npos) return true;
  if (OneSlipApart(name, kAutorunSection)) return true;
  for (const char* word : kOtherWords) {
    if (name == word) return true;
  }
  return false;
}

}  // namespace

// A header of Windows' own AutoRun for one kind of machine: [autorun.amd64],
// [AutoRun.Ia64] and the like. A note: the launcher reads [autorun] alone.
bool NoteOtherMachineSection(const LineView& line, CheckReport& report) {
  if (line.verdict() != LineVerdict::kOtherHeader || !IsMachineSection(HeaderName(line.trimmed))) {
    return false;
  }
  Note(report, line.number(), WarningKind::kOtherMachineSection,
       Named(report, line.trimmed) +
           " is a section for Windows' own AutoRun on another kind of machine: the launcher "
           "reads [autorun] alone, on every machine, and passes this one by",
       "none needed: keep it for Windows' own AutoRun");
  return true;
}

namespace {

// True when `key` is one that [autorun] holds: a key of AutoRun, or one of
// the drive menu's (shell, shell\VERB\command).
bool IsSectionKey(const std::string& key) {
  return IsAutoRunKey(key) || EqualsIgnoringAsciiCase(key, "useautoplay") ||
         EqualsIgnoringAsciiCase(key, "shell") ||
         (key.size() > 6 && EqualsIgnoringAsciiCase(key.substr(0, 6), "shell\\"));
}

// The entries that follow a header on its own line ("[autorun] open=x.exe
// icon=x.ico"), each on a line of its own, after the header: the whole
// section laid out in lines. Empty when what follows is no entry.
std::string SectionLaidOut(const std::string& trimmed) {
  size_t close = trimmed.find(']');
  std::string rest = close == std::string::npos ? "" : Trim(trimmed.substr(close + 1));
  std::vector<std::string> entries;
  for (size_t at = 0; at < rest.size();) {
    size_t equals = rest.find('=', at);
    if (equals == std::string::npos || !IsSectionKey(rest.substr(at, equals - at))) return "";
    // The value goes on to the next blank that stands before a key and "=".
    size_t end = std::string::npos;
    for (size_t blank = rest.find(' ', equals); blank != std::string::npos;
         blank = rest.find(' ', blank + 1)) {
      size_t next = rest.find_first_not_of(' ', blank);
      size_t next_equals = next == std::string::npos ? next : rest.find('=', next);
      if (next_equals != std::string::npos && IsSectionKey(rest.substr(next, next_equals - next))) {
        end = blank;
        break;
      }
    }
    entries.push_back(Trim(rest.substr(at, end == std::string::npos ? end : end - at)));
    at = end == std::string::npos ? rest.size() : rest.find_first_not_of(' ', end);
  }
  if (entries.empty()) return "";
  std::string laid_out = std::string("[") + kAutorunSection + "]";
  for (const std::string& entry : entries) laid_out += "\r\n" + entry;
  return laid_out;
}

}  // namespace

void WarnLookAlikeHeader(ReportLine number, const std::string& trimmed, bool header,
                         CheckReport& report) {
  FixLine fix = HeaderLine(number);
  std::string laid_out = header ? "" : SectionLaidOut(trimmed);
  if (!laid_out.empty()) fix.text = laid_out;
  WarnWithFixLine(report, number, WarningKind::kLookAlikeHeader,
                  Named(report, trimmed) + " is not the [autorun] header" +
                      (header             ? " (the name inside the brackets counts every byte)"
                       : laid_out.empty() ? " (nothing may follow the \"]\")"
                                          : " (nothing may follow the \"]\": the section's entries "
                                            "go on lines of their own, under it)"),
                  "write line " + std::to_string(number) + " as", fix,
                  "keep one [autorun] section, its header alone on its line");
}

// A header that means [autorun] but is not it: one that names it among
// other bytes is warned of at once; one spelt with a slip or in other words
// only once an OPEN stands under it. True for such a line, which says
// nothing more.
bool LookAlikeHeader(const LineView& line, LinesSoFar& before, CheckReport& report) {
  std::string name = HeaderName(line.trimmed);
  if (!MeansAutorun(name) || line.verdict() == LineVerdict::kWantedHeader) return false;
  before.look_alike_line = line.number();
  before.look_alike_told = name.find(kAutorunSection) != std::string::npos;
  before.look_alike_header = line.trimmed.substr(0, kLongestHeaderTold);
  before.look_alike_is_header = line.verdict() == LineVerdict::kOtherHeader;
  if (before.look_alike_told) {
    WarnLookAlikeHeader(line.number(), line.trimmed, before.look_alike_is_header, report);
  }
  return true;
}
