#include "fix_apply.h"

namespace {

// The file's lines, each with what ends it ("\r\n", "\n", or "" for the
// last) and its number in the file as it was.
struct Line {
  std::string bytes;
  std::string end;
  ReportLine origin;
};

std::vector<Line> LinesOf(const std::string& settings) {
  std::vector<Line> lines;
  for (size_t at = 0; at <= settings.size();) {
    ReportLine number = lines.size() + 1;
    size_t feed = settings.find('\n', at);
    if (feed == std::string::npos) {
      if (at < settings.size() || lines.empty()) lines.push_back({settings.substr(at), "", number});
      break;
    }
    bool carriage = feed > at && settings[feed - 1] == '\r';
    lines.push_back({settings.substr(at, feed - at - carriage), carriage ? "\r\n" : "\n", number});
    at = feed + 1;
  }
  return lines;
}

}  // namespace

std::string WithFix(const std::string& settings, const FixLine& fix,
                    std::vector<ReportLine>* origins) {
  if (fix.where == FixLine::kWholeFile) {
    // Line for line the file it stands for, where there was one.
    if (origins != nullptr) {
      origins->clear();
      for (const Line& each : LinesOf(fix.text)) origins->push_back(each.origin);
    }
    return fix.text;
  }
  std::vector<Line> lines = LinesOf(settings);
  if (fix.line != 0 && fix.where != FixLine::kCopiesLauncher) {
    // A line past the last is the first after it, where a file ends in a line feed.
    while (lines.size() < fix.line) lines.push_back({"", "", lines.size() + 1});
    size_t index = static_cast<size_t>(fix.line - 1);
    Line& line = lines[index];
    // The end the file gives its lines: this one's, or the one before it.
    std::string end = !line.end.empty()                            ? line.end
                      : index > 0 && !lines[index - 1].end.empty() ? lines[index - 1].end
                                                                   : "\r\n";
    auto at = lines.begin() + static_cast<std::ptrdiff_t>(index);
    switch (fix.where) {
      case FixLine::kReplaces:
        line.bytes = fix.text;
        break;
      case FixLine::kAfter: {
        bool last = index + 1 == lines.size();
        if (last) line.end = end;
        lines.insert(at + 1, Line{fix.text, last ? "" : end, 0});
        break;
      }
      case FixLine::kBefore:
        lines.insert(at, Line{fix.text, end, 0});
        break;
      case FixLine::kRemoves:
        // A last line without an end takes the end of the one before it along.
        if (index + 1 == lines.size() && line.end.empty() && index > 0) {
          lines[index - 1].end.clear();
        }
        lines.erase(at);
        break;
      default:
        break;
    }
    if (fix.moves_from != 0) {
      for (auto each = lines.begin(); each != lines.end(); ++each) {
        if (each->origin != fix.moves_from) continue;
        // A last line without an end takes the end of the one before it along.
        if (each + 1 == lines.end() && each->end.empty() && each != lines.begin()) {
          (each - 1)->end.clear();
        }
        lines.erase(each);
        break;
      }
    }
  }
  std::string fixed;
  if (origins != nullptr) origins->clear();
  for (const Line& each : lines) {
    fixed += each.bytes + each.end;
    if (origins != nullptr) origins->push_back(each.origin);
  }
  return fixed;
}
