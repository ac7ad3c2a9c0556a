// Little-endian numbers in a file's bytes, as Windows' formats (PE files,
// version information, .ico files) store them: read only where the bytes
// hold them, and written in place or at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// A view of bytes that reads numbers where they are, and nothing past them.
class LittleEndianBytes {
 public:
  explicit LittleEndianBytes(const std::string& bytes) : bytes_(bytes) {}

  /// True when `length` bytes from `at` are all there.
  bool Has(size_t at, size_t length) const {
    return at <= bytes_.size() && length <= bytes_.size() - at;
  }
  /// The number of `length` bytes (1 to 4) at `at`; 0 where they are not all there.
  uint32_t Number(size_t at, size_t length) const {
    if (length > 4 || !Has(at, length)) return 0;
    uint32_t value = 0;
    for (size_t i = length; i-- > 0;) {
      value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
    }
    return value;
  }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(Number(at, 2)); }
  uint32_t U32(size_t at) const { return Number(at, 4); }
  const std::string& bytes() const { return bytes_; }

 private:
  const std::string& bytes_;
};

/// Appends `value` as `length` bytes (1 to 4).
inline void AppendLittleEndian(std::string& bytes, uint32_t value, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

/// Writes `value` as `length` bytes (1 to 4) at `at`, where they must be.
inline void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}
