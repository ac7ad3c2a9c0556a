#include "fix_apply.h"

#include <vector>

namespace {

// The file's lines, each with what ends it ("\r\n", "\n", or "" for the last).
struct Line {
  std::string bytes;
  std::string end;
};

std::vector<Line> LinesOf(const std::string& settings) {
  std::vector<Line> lines;
  for (size_t at = 0; at <= settings.size();) {
    size_t feed = settings.find('\n', at);
    if (feed == std::string::npos) {
      if (at < settings.size() || lines.empty()) lines.push_back({settings.substr(at), ""});
      break;
    }
    bool carriage = feed > at && settings[feed - 1] == '\r';
    lines.push_back({settings.substr(at, feed - at - carriage), carriage ? "\r\n" : "\n"});
    at = feed + 1;
  }
  return lines;
}

}  // namespace

std::string WithFix(const std::string& settings, const FixLine& fix) {
  std::vector<Line> lines = LinesOf(settings);
  if (fix.line == 0) return settings;
  // A line past the last is the first after it, where a file ends in a line feed.
  while (lines.size() < fix.line) lines.push_back({"", ""});
  size_t index = static_cast<size_t>(fix.line - 1);
  Line& line = lines[index];
  // The end the file gives its lines: this one's, or the one before it.
  std::string end = !line.end.empty() ? line.end
                    : index > 0 && !lines[index - 1].end.empty() ? lines[index - 1].end
                                                                 : "\r\n";
  switch (fix.where) {
    case FixLine::kReplaces:
      line.bytes = fix.text;
      break;
    case FixLine::kAfter:
      if (line.end.empty()) line.end = end;
      lines.insert(lines.begin() + static_cast<long>(index) + 1, Line{fix.text, index + 1 < lines.size() ? end : ""});
      break;
    case FixLine::kBefore:
      lines.insert(lines.begin() + static_cast<long>(index), Line{fix.text, end});
      break;
  }
  std::string fixed;
  for (const Line& each : lines) fixed += each.bytes + each.end;
  return fixed;
}
