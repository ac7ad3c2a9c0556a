// A plain model of the settings lookup, for checking the real one against:
// the whole file in memory, each step of line reading and of the lookup done
// one by one, as simply as they can be said. It shares no code with src/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// How the reads of the file go: in pieces of `buffer_size` bytes; the read
/// with index `failing_read` (from 0) fails with `read_error` when `read_fails`;
/// the close fails with `close_error` when `close_fails`.
struct ModelReads {
  size_t buffer_size = 1;
  bool read_fails = false;
  size_t failing_read = 0;
  uint32_t read_error = 0;
  bool close_fails = false;
  uint32_t close_error = 0;
};

/// What a lookup comes to: a value, or the end of the program with a report.
struct ModelOutcome {
  bool ended = false;
  uint32_t exit_code = 0;
  std::string report;  // the message box text, when ended
  std::string value;   // when not ended
  /// The longest line (carriage returns left out) whose key matched in the
  /// wanted section: what the lookup may have to hold at once.
  size_t longest_candidate = 0;
};

ModelOutcome ModelLookup(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& default_value,
                         const ModelReads& reads);

/// The report text for an error number found at a location.
std::string ModelReport(uint32_t number, uint32_t location);
