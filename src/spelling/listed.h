// A list in words.
#pragma once

#include <string>
#include <vector>

/// `items` in words, as a person lists them: "a", "a and b", "a, b and c";
/// `last` stands between the last two in place of " and " (", " for a list
/// of figures).
inline std::string Listed(const std::vector<std::string>& items, const char* last = " and ") {
  std::string listed;
  for (size_t i = 0; i < items.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
  }
  return listed;
}
