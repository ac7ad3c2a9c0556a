// The few C library routines the launcher's code needs, so that launch.exe
// imports no C runtime DLL at all. None of them is hot: the lookup passes over
// lines with its own search (line_breaks.h).
//
// Built with -ffreestanding: the compiler must not turn these loops back into
// calls of themselves.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memchr(const void* memory, int value, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(memory);
  unsigned char byte = static_cast<unsigned char>(value);
  for (; length != 0; --length, ++p) {
    if (*p == byte) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}

int memcmp(const void* a, const void* b, size_t length) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (; length != 0; --length, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

void* memmove(void* to, const void* from, size_t length) {
  unsigned char* t = static_cast<unsigned char*>(to);
  const unsigned char* f = static_cast<const unsigned char*>(from);
  if (t < f) {
    for (; length != 0; --length) *t++ = *f++;
  } else {
    for (t += length, f += length; length != 0; --length) *--t = *--f;
  }
  return to;
}

void* memcpy(void* to, const void* from, size_t length) { return memmove(to, from, length); }

void* memset(void* to, int value, size_t length) {
  unsigned char* t = static_cast<unsigned char*>(to);
  for (; length != 0; --length) *t++ = static_cast<unsigned char>(value);
  return to;
}

size_t strlen(const char* s) {
  const char* end = s;
  while (*end != '\0') ++end;
  return static_cast<size_t>(end - s);
}

}  // extern "C"
