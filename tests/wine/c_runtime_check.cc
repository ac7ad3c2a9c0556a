// Checks launch.exe's own memchr, memcmp, memmove, memset and strlen against
// plain loops, for every alignment, length and position up to a few words.
// Built for Windows with them; run under Wine. Exit code 0 when all agree.
#include <stdio.h>
#include <string.h>

#include <initializer_list>

namespace {

const void* PlainFind(const unsigned char* p, unsigned char byte, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (p[i] == byte) return p + i;
  }
  return nullptr;
}

}  // namespace

int main() {
  unsigned char buffer[96];
  int failures = 0;
  for (size_t start = 0; start < 8; ++start) {
    for (size_t length = 0; length + start <= 64; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        for (unsigned char byte : {0x0A, 0x1A, 0x00, 0xFF}) {
          for (size_t i = 0; i < sizeof buffer; ++i)
            buffer[i] = static_cast<unsigned char>(0x41 + i % 7);
          if (at < length) buffer[start + at] = byte;
          buffer[start + length] = byte;  // just past the end: never found
          volatile size_t n = length;     // keeps the compiler's own memchr out
          const void* got = memchr(buffer + start, byte, n);
          if (got != PlainFind(buffer + start, byte, length)) {
            printf("memchr: start %u length %u at %u byte %02x\n", unsigned(start),
                   unsigned(length), unsigned(at), byte);
            ++failures;
          }
        }
      }
    }
  }
  const char* a = "launch\0x";
  const char* b = "launcH\0y";
  volatile size_t six = 6, seven = 7, five = 5;
  if (memcmp(a, b, five) != 0 || memcmp(a, b, six) <= 0 || memcmp(b, a, seven) >= 0) {
    printf("memcmp\n");
    ++failures;
  }
  char moved[16] = "abcdefgh";
  memmove(moved + 2, moved, six);
  if (strcmp(moved, "ababcdef") != 0) {
    printf("memmove forward overlap: %s\n", moved);
    ++failures;
  }
  memmove(moved, moved + 2, six);
  if (strcmp(moved, "abcdefef") != 0) {
    printf("memmove backward overlap: %s\n", moved);
    ++failures;
  }
  memset(moved, 'z', five);
  volatile const char* text = moved;
  if (strlen(const_cast<const char*>(text)) != 8 || moved[4] != 'z' || moved[5] != 'f') {
    printf("memset or strlen\n");
    ++failures;
  }
  printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
