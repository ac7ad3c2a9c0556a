/*
 * Grows, copies and cuts a byte string held in one heap block. Growth runs through Append, which
 * has Reserve make room, copies the bytes in and writes the closing NUL; capacity_ counts that
 * NUL, so length_ stays below it whenever there is a block. An empty text may have no block at
 * all, with bytes_ null and capacity_ 0.
 */
#include "text.h"

#include <string.h>

Text::Text(const char* bytes, size_t length) { Append(bytes, length); }

Text::Text(const char* c_string) { Append(c_string, strlen(c_string)); }

Text::Text(const Text& other) { Append(other); }

Text::Text(Text&& other) noexcept
    : bytes_(other.bytes_), length_(other.length_), capacity_(other.capacity_) {
  other.bytes_ = nullptr;
  other.length_ = 0;
  other.capacity_ = 0;
}

Text& Text::operator=(const Text& other) {
  if (this != &other) {
    // Keeps the block and writes a NUL at its start, since appending an empty text returns before
    // writing one.
    Truncate(0);
    Append(other);
  }
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    ReleaseMemory(bytes_);
    bytes_ = other.bytes_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.bytes_ = nullptr;
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

void Text::Reserve(size_t length) {
  // One byte more than the length, for the terminating NUL.
  if (length < capacity_) return;
  // Sizes start at 16 and double: 15 bytes fit in 16 with their NUL, 16 bytes take 32.
  size_t wanted = capacity_ < 16 ? 16 : capacity_;
  while (wanted <= length) {
    // Doubling past this would wrap round, and the loop could spin on 0.
    if (wanted > static_cast<size_t>(-1) / 2) MemoryRanOut();
    wanted *= 2;
  }
  bytes_ = static_cast<char*>(ReallocateOrDie(bytes_, wanted));
  capacity_ = wanted;
}

void Text::Append(const char* bytes, size_t length) {
  if (length == 0) return;
  if (length > static_cast<size_t>(-1) - length_ - 1) {
    MemoryRanOut();
  }
  Reserve(length_ + length);
  memmove(bytes_ + length_, bytes, length);
  length_ += length;
  bytes_[length_] = '\0';
}

void Text::Truncate(size_t length) {
  // Returning here also spares an empty text, whose bytes_ may be null.
  if (length >= length_) return;
  length_ = length;
  bytes_[length_] = '\0';
}

void Text::Clear() {
  ReleaseMemory(bytes_);
  bytes_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

bool operator==(const Text& a, const Text& b) {
  return a.Length() == b.Length() && memcmp(a.Bytes(), b.Bytes(), a.Length()) == 0;
}

Text operator+(const Text& a, const Text& b) {
  Text joined(a);
  joined.Append(b);
  return joined;
}

Text LeadingBytes(const Text& s, size_t count) {
  return Text(s.Bytes(), count < s.Length() ? count : s.Length());
}

Text BytesAfter(const Text& s, size_t position) {
  if (position >= s.Length()) return Text();
  // Counted from 1, the position is also the offset of the byte after it.
  return Text(s.Bytes() + position, s.Length() - position);
}

size_t PositionOfByte(const Text& s, char byte) {
  const void* found = memchr(s.Bytes(), byte, s.Length());
  return found == nullptr ? 0 : static_cast<const char*>(found) - s.Bytes() + 1;
}
