// What the tests read of the project's documents: a file's text, and the
// rows of a markdown table.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string WithoutBackticks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
  return text;
}

/// The cells of each row (its heading left out) of the first markdown table
/// after the line `heading`.
inline std::vector<std::vector<std::string>> TableUnder(const std::string& text,
                                                        const std::string& heading) {
  std::vector<std::vector<std::string>> rows;
  size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos) return rows;
  std::istringstream lines(text.substr(at + heading.size() + 2));
  std::string line;
  bool in_table = false;
  while (std::getline(lines, line)) {
    if (line.rfind("|", 0) != 0) {
      if (in_table) break;
      continue;
    }
    in_table = true;
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream parts(line.substr(1));
    while (std::getline(parts, cell, '|')) {
      size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (cells.empty() || cells[0].rfind("---", 0) == 0) continue;
    rows.push_back(cells);
  }
  if (!rows.empty()) rows.erase(rows.begin());  // its heading
  return rows;
}
