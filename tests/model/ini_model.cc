/*
 * Looks up a key in a settings file one byte at a time and tells what the program should come to:
 * a value, or an error report with its exit code. ModelLookup asks Source for each byte, builds a
 * line, trims it and then reads it as a header or an entry. Source turns the planned read failure
 * into a position in the file, and AtEnd has to be asked before At, since only AtEnd notices the
 * end or the failure. A failed read leaves the loops as an exception; a failed close is looked at
 * after them.
 */
#include "ini_model.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1a';
constexpr uint32_t kBrokenPipe = 109;

struct ReadFailed {};

// The file as the reads deliver it: where the failing read would start, a
// broken pipe ends the file and any other failure ends the program.
class Source {
 public:
  // Ten bytes in pieces of 4 take 3 reads, and a fourth finds the end. Failing read 1 then fails
  // at byte 4, read 3 at byte 10, and read 4 is never made. Both arguments are kept by reference
  // and must outlive the Source; buffer_size must not be 0.
  Source(const std::string& bytes, const ModelReads& reads) : bytes_(bytes), reads_(reads) {
    size_t pieces = (bytes.size() + reads.buffer_size - 1) / reads.buffer_size;
    if (!reads.read_fails || reads.failing_read > pieces) {
      fails_at_ = static_cast<size_t>(-1);
    } else if (reads.failing_read == pieces) {
      fails_at_ = bytes.size();  // the read that finds the end
    } else {
      fails_at_ = reads.failing_read * reads.buffer_size;
    }
  }

  bool AtEnd(size_t position) const {
    if (position >= fails_at_) {
      if (reads_.read_error == kBrokenPipe) return true;
      throw ReadFailed{};
    }
    return position >= bytes_.size();
  }

  char At(size_t position) const { return bytes_[position]; }

 private:
  const std::string& bytes_;
  const ModelReads& reads_;
  size_t fails_at_;
};

std::string Upper(std::string s) {
  for (char& c : s) {
    // ASCII letters only: bytes from 0x80 up must match exactly.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string Trim(const std::string& s) {
  size_t first = 0;
  while (first < s.size() && static_cast<unsigned char>(s[first]) <= 0x20) ++first;
  size_t last = s.size();
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 0x20) --last;
  return s.substr(first, last - first);
}

}  // namespace

std::string ModelReport(uint32_t number, uint32_t location) {
  char text[64];
  if (number < 1000) {
    // Short numbers are padded with blanks to three places, so 6 is written with two blanks before
    // it.
    std::snprintf(text, sizeof text, "Runtime error %3u at %08X", number, location);
  } else {
    std::snprintf(text, sizeof text, "Runtime error %u at %08X", number, location);
  }
  return text;
}

ModelOutcome ModelLookup(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& default_value,
                         const ModelReads& reads) {
  ModelOutcome outcome;
  Source source(file, reads);
  std::string result = default_value;
  std::string current_section;
  size_t position = 0;
  std::string line;
  try {
    while (!source.AtEnd(position) && source.At(position) != kEndOfText) {
      // Read one line.
      line.clear();
      // Set when the text stops within this line, which is still looked at before the outer loop
      // ends.
      bool text_ends = false;
      for (;;) {
        if (source.AtEnd(position)) {
          text_ends = true;
          break;
        }
        char c = source.At(position++);
        if (c == kLineFeed) break;
        if (c == kEndOfText) {
          // The line ends here; the rest of it is skipped, up to the LF.
          for (;;) {
            if (source.AtEnd(position)) {
              text_ends = true;
              break;
            }
            char skipped = source.At(position++);
            if (skipped == kLineFeed) break;
            if (skipped == kEndOfText) {
              text_ends = true;
              break;
            }
          }
          break;
        }
        if (c == kCarriageReturn) continue;  // before an LF or not: dropped
        line += c;
      }

      // Look at it.
      size_t raw_length = line.size();
      line = Trim(line);
      bool matched = false;
      if (line.empty()) {
        // nothing
      } else if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        // A line such as [k=v] is a header, yet until its closing bracket is seen it may pass for
        // an entry with the key [k, so it counts as held.
        if (current_section == Upper(section)) {
          size_t equals = line.find('=');
          if (equals != std::string::npos && Upper(line.substr(0, equals)) == Upper(key)) {
            outcome.longest_candidate = std::max(outcome.longest_candidate, raw_length);
          }
        }
        current_section = Upper(line.substr(1, line.size() - 2));
      } else if (current_section == Upper(section)) {
        size_t equals = line.find('=');
        if (equals != std::string::npos && Upper(line.substr(0, equals)) == Upper(key)) {
          outcome.longest_candidate = std::max(outcome.longest_candidate, raw_length);
          result = line.substr(equals + 1);
          matched = true;
        }
      }
      // The first match settles it, even with an empty value; reads that would come later cannot
      // fail the lookup.
      if (matched || text_ends) break;
    }
  } catch (const ReadFailed&) {
    // What was read of the line that failed may have been held.
    outcome.longest_candidate = std::max(outcome.longest_candidate, line.size());
    outcome.ended = true;
    outcome.exit_code = reads.read_error;
    outcome.report = ModelReport(reads.read_error, 2);
    return outcome;
  }
  // A failed close outweighs a value already found.
  if (reads.close_fails) {
    outcome.ended = true;
    outcome.exit_code = reads.close_error;
    outcome.report = ModelReport(reads.close_error, 3);
    return outcome;
  }
  outcome.value = result;
  return outcome;
}
