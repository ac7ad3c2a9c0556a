#include "lookup_check.h"

#include <algorithm>
#include <sstream>

#include "host_controls.h"
#include "ini_file.h"
#include "read_ini_value.h"
#include "settings_lines.h"

namespace {

constexpr char kFileName[] = "M:\\autorun.inf";
constexpr char16_t kWideFileName[] = u"M:\\autorun.inf";
constexpr char kDefault[] = "<default>";

// Buffer sizes: mostly tiny ones, so that every rule meets a piece boundary.
size_t BufferSizeOf(uint8_t code) {
  // Codes below 224 give 1 to 16 bytes, the others a power of two up to 65536: 20 gives 1 + 4 = 5,
  // and 236 gives 1 << 12 = 4096.
  return code < 224 ? 1 + code % 16 : size_t{1} << (code % 32 % 17);
}

// What a text of `length` bytes may reserve at most, growing by doubling.
size_t Reserved(size_t length) { return length + 1 <= 16 ? 16 : 2 * (length + 1); }

// The backslash is escaped too, so that an escape cannot be taken for the input's own text; a line
// feed shows as \x0a.
std::string Printable(const std::string& s) {
  std::ostringstream out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out << c;
    } else {
      out << "\\x"
          << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    }
  }
  return out.str();
}

}  // namespace

LookupInput DecodeLookupInput(const uint8_t* data, size_t size) {
  LookupInput input;
  uint8_t head[3] = {0, 0, 0};
  // Missing head bytes stay 0, so even an empty input decodes: a one-byte buffer, no failures, and
  // an empty section, key and file.
  for (size_t i = 0; i < 3 && i < size; ++i) head[i] = data[i];
  size_t at = size < 3 ? size : 3;
  input.reads.buffer_size = BufferSizeOf(head[0]);
  input.without_vectors = (head[0] & 0x10) != 0;
  // 0 and 3 both plan no read failure; failing_read is filled in below all the same, and counts
  // only with read_fails set.
  switch (head[1] & 3) {
    case 1:
      input.reads.read_fails = true;
      input.reads.read_error = (head[1] & 0x80) ? 1117 : 23;
      break;
    case 2:
      input.reads.read_fails = true;
      input.reads.read_error = 109;  // a broken pipe: the end of the file
      break;
    default:
      break;
  }
  input.reads.failing_read = (head[1] >> 3) & 0x0F;
  input.reads.close_fails = (head[1] & 4) != 0;
  input.reads.close_error = 6;
  size_t section_length = head[2] >> 4;
  size_t key_length = head[2] & 0x0F;
  auto take = [&](size_t length) {
    // Cut to what is left, so a short input gives shorter names, not a read past its end. Each
    // call moves `at`, so the order of the calls is the layout.
    size_t n = std::min(length, size - at);
    std::string taken(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return taken;
  };
  input.section = take(section_length);
  input.key = take(key_length);
  input.file = take(size - at);
  return input;
}

std::string EncodeLookupInput(const LookupInput& input) {
  std::string out;
  uint8_t size_code = 0;
  // The first code that gives both the size and the vector bit is taken: 5 bytes with vectors is
  // code 4, without them code 20.
  for (int code = 0; code < 256; ++code) {
    if (BufferSizeOf(static_cast<uint8_t>(code)) == input.reads.buffer_size &&
        ((code & 0x10) != 0) == input.without_vectors) {
      size_code = static_cast<uint8_t>(code);
      break;
    }
  }
  uint8_t flags = 0;
  if (input.reads.read_fails) {
    flags |= input.reads.read_error == 109 ? 2 : 1;
    if (input.reads.read_error == 1117) flags |= 0x80;
  }
  if (input.reads.close_fails) flags |= 4;
  flags |= static_cast<uint8_t>((input.reads.failing_read & 0x0F) << 3);
  out.push_back(static_cast<char>(size_code));
  out.push_back(static_cast<char>(flags));
  // Each length has four bits, so section and key may be at most 15 bytes long: "autorun" and
  // "OPEN" give 0x74.
  out.push_back(static_cast<char>((input.section.size() << 4) | input.key.size()));
  return out + input.section + input.key + input.file;
}

namespace {

// The tools read every line and make the lookup on the way (settings_lines.h):
// the same outcome, by another road through the same rules.
std::string CompareLinesWithModel(const LookupInput& input, const ModelOutcome& model) {
  ResetHostPlatform();
  SetHostMemoryFile(kFileName, input.file);
  HostLacksVectorInstructions(input.without_vectors);
  if (input.reads.read_fails) {
    FailHostRead(static_cast<int>(input.reads.failing_read), input.reads.read_error);
  }
  if (input.reads.close_fails) FailHostClose(input.reads.close_error);
  SettingsLines lines(kWideFileName, Text(input.section.data(), input.section.size()),
                      Text(input.key.data(), input.key.size()), static_cast<size_t>(-1),
                      input.reads.buffer_size);
  SettingsLine line;
  // The lines themselves are dropped; the loop is there to drive the lookup to the end of the
  // file.
  while (lines.Next(line)) {
  }
  size_t after = 0;
  lines.TextAfterEnd(after);
  // Closed before the outcome is read, so that a planned close failure has been met by then.
  lines.Close();
  const IniLookup& found = lines.Lookup();
  std::ostringstream differences;
  if (found.failure.Failed() != model.ended) {
    differences << "the lines' lookup " << (found.failure.Failed() ? "failed" : "did not fail")
                << ", the model " << (model.ended ? "ended" : "did not") << "; ";
  } else if (model.ended && found.failure.number != static_cast<uint32_t>(model.exit_code)) {
    differences << "the lines' lookup failed with " << found.failure.number << ", the model "
                << model.exit_code << "; ";
  } else if (!model.ended) {
    std::string value = found.line != 0 ? std::string(found.value.Bytes(), found.value.Length())
                                        : std::string(kDefault);
    if (value != model.value) {
      differences << "the lines' value [" << Printable(value) << "], model ["
                  << Printable(model.value) << "]; ";
    }
  }
  return differences.str();
}

}  // namespace

std::string CompareWithModel(const LookupInput& input) {
  ModelOutcome model = ModelLookup(input.file, input.section, input.key, kDefault, input.reads);

  ResetHostPlatform();
  // Makes a fatal end throw HostProcessExit, caught below, instead of ending the test's own
  // process.
  TrapHostExits(true);
  SetHostMemoryFile(kFileName, input.file);
  HostLacksVectorInstructions(input.without_vectors);
  if (input.reads.read_fails) {
    FailHostRead(static_cast<int>(input.reads.failing_read), input.reads.read_error);
  }
  if (input.reads.close_fails) FailHostClose(input.reads.close_error);
  Text file(kFileName), section(input.section.data(), input.section.size()),
      key(input.key.data(), input.key.size()), fallback(kDefault);

  bool ended = false;
  long exit_code = 0;
  std::string value;
  // Taken after the four Texts are made, so that `held` leaves them out; the peak is then brought
  // down to the same level, or an earlier high mark would count.
  size_t live_before = HostHeapLiveBytes();
  ResetHostHeapPeak();
  try {
    Text found = ReadIniValueWithBuffer(file, section, key, fallback, input.reads.buffer_size);
    value.assign(found.Bytes(), found.Length());
  } catch (const HostProcessExit& exit) {
    ended = true;
    exit_code = exit.code;
  }
  size_t held = HostHeapPeakBytes() - live_before;
  std::string report = HostMessageBoxes().empty() ? "" : HostMessageBoxes().back().text;

  std::ostringstream differences;
  if (ended != model.ended) {
    differences << (ended ? "the launcher ended, the model did not; "
                          : "the model ended, the launcher did not; ");
  } else if (ended) {
    if (exit_code != model.exit_code) {
      differences << "exit code " << exit_code << ", model " << model.exit_code << "; ";
    }
    if (report != model.report) {
      differences << "report [" << report << "], model [" << model.report << "]; ";
    }
  } else if (value != model.value) {
    differences << "value [" << Printable(value) << "], model [" << Printable(model.value) << "]; ";
  }
  if (HostMessageBoxes().size() != (model.ended ? 1u : 0u)) {
    differences << HostMessageBoxes().size() << " message boxes; ";
  }
  // With a 4096-byte buffer, "autorun", "OPEN" and a longest candidate of 14 bytes this is 4096 +
  // 4 * 16 = 4160, however long the file's other lines are.
  size_t allowed = input.reads.buffer_size + Reserved(input.section.size()) +
                   Reserved(input.key.size()) + Reserved(sizeof kDefault) +
                   Reserved(model.longest_candidate);
  if (held > allowed) {
    differences << "held " << held << " bytes at once, more than " << allowed << "; ";
  }
  differences << CompareLinesWithModel(input, model);
  std::string found = differences.str();
  if (!found.empty()) {
    std::ostringstream whole;
    whole << found << "for section [" << Printable(input.section) << "] key ["
          << Printable(input.key) << "] buffer " << input.reads.buffer_size << " file ["
          << Printable(input.file) << "]";
    return whole.str();
  }
  ResetHostPlatform();
  return "";
}
