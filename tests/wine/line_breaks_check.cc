// Checks both of the lookup's line-break searches, as built for 32-bit
// Windows (the SSE2 one in its own instruction set), against a plain loop on
// many small inputs and on long runs of lines. Run under Wine; exit code 0
// when all agree.
#include <stdio.h>

#include <string>

#include "line_breaks.h"
#include "plain_line_break.h"

namespace {

unsigned state = 12345;
unsigned Random() { return state = state * 1103515245u + 12345u, state >> 8; }

}  // namespace

int main() {
  const LineStarts starts{{'[', 'o', 'O'}};
  const char kAlphabet[] = "aaaaaaaa\n\n\n[oO \t\r\x1A\xE9\x7F";
  struct {
    const char* name;
    FindLineBreakCall find;
  } variants[] = {{"words", FindLineBreakByWords}, {"16 bytes", FindLineBreakBy16Bytes}};
  int failures = 0;
  for (int round = 0; round < 20000; ++round) {
    size_t length = Random() % (round % 10 == 0 ? 9000 : 300);
    unsigned density = round % 10 == 0 ? 200 : 4;
    std::string bytes(length + 16, 'a');
    for (char& byte : bytes) {
      if (Random() % density == 0) byte = kAlphabet[Random() % (sizeof kAlphabet - 1)];
    }
    size_t from = Random() % 16;
    bytes.resize(from + length);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(bytes.data());
    for (const LineStarts* marks : {&starts, static_cast<const LineStarts*>(nullptr)}) {
      size_t plain_lines = 0;
      size_t wanted = PlainLineBreak(bytes, from, marks, plain_lines);
      for (const auto& variant : variants) {
        size_t lines = 99;
        size_t got = static_cast<size_t>(
            variant.find(base + from, base + bytes.size(), marks, &lines) - base);
        if (got != wanted || lines != plain_lines) {
          if (++failures <= 10) {
            printf("%s: round %d from %u: at %u, wanted %u; %u lines, wanted %u\n", variant.name,
                   round, unsigned(from), unsigned(got), unsigned(wanted), unsigned(lines),
                   unsigned(plain_lines));
          }
        }
      }
    }
  }
  // Lines of 16 bytes, whose line feeds all fall in one lane of a vector,
  // past the 255 a lane's count holds.
  for (size_t count : {255u, 256u, 257u, 600u}) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += "k=sixteen bytes\n";
    bytes += "[autorun]\n";
    const unsigned char* base = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t plain_lines = 0;
    size_t wanted = PlainLineBreak(bytes, 0, &starts, plain_lines);
    for (const auto& variant : variants) {
      size_t lines = 99;
      size_t got =
          static_cast<size_t>(variant.find(base, base + bytes.size(), &starts, &lines) - base);
      if (got != wanted || lines != plain_lines) {
        ++failures;
        printf("%s: %u lines of 16 bytes: at %u, wanted %u; %u lines, wanted %u\n", variant.name,
               unsigned(count), unsigned(got), unsigned(wanted), unsigned(lines),
               unsigned(plain_lines));
      }
    }
  }
  printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
