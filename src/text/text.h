// Text: the launcher's string, a length-counted run of 8-bit bytes in the
// system's ANSI code page. It is never decoded, and may hold any byte, NUL too.
#pragma once

#include <stddef.h>

#include "memory.h"

/// A byte string that owns its memory. Running out of memory while growing one
/// ends the program (MemoryRanOut).
class Text {
 public:
  constexpr Text() = default;
  Text(const char* bytes, size_t length);
  /// The bytes of a NUL-terminated string, without the NUL.
  explicit Text(const char* c_string);
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text() {
    if (bytes_ != nullptr) ReleaseMemory(bytes_);
  }

  size_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  /// The bytes, followed by a NUL so that the text can be handed to the
  /// platform as a C string. Never null, also for an empty text.
  const char* Bytes() const { return bytes_ != nullptr ? bytes_ : ""; }
  /// The byte at `position`, counted from 1.
  unsigned char At(size_t position) const {
    return static_cast<unsigned char>(bytes_[position - 1]);
  }

  /// Replaces the byte at `position`, counted from 1.
  void SetAt(size_t position, unsigned char c) { bytes_[position - 1] = static_cast<char>(c); }

  void Append(const char* bytes, size_t length);
  void Append(const Text& other) { Append(other.Bytes(), other.Length()); }
  void AppendByte(char c) { Append(&c, 1); }
  /// Keeps the first `length` bytes (no more than there are).
  void Truncate(size_t length);
  /// Empties the text and gives its memory back.
  void Clear();

 private:
  void Reserve(size_t length);

  char* bytes_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

/// True when both texts have the same length and the same bytes.
bool operator==(const Text& a, const Text& b);
inline bool operator!=(const Text& a, const Text& b) { return !(a == b); }

/// `a` followed by `b`.
Text operator+(const Text& a, const Text& b);

/// The first `count` bytes of `s` (all of it when it is shorter).
Text LeadingBytes(const Text& s, size_t count);
/// The bytes of `s` after `position` (counted from 1), to its end.
Text BytesAfter(const Text& s, size_t position);
/// The position (from 1) of the first `c` in `s`; 0 when there is none.
size_t PositionOfByte(const Text& s, char c);
