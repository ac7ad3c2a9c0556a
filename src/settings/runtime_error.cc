#include "runtime_error.h"

namespace {

constexpr char kTemplate[] = "Runtime error     at 00000000";
constexpr size_t kTemplateLength = sizeof(kTemplate) - 1;  // 29
constexpr size_t kPrefixLength = 14;                       // "Runtime error "
constexpr size_t kNumberEnd = 17;                          // the number's last digit, from 1

size_t DecimalDigits(uint32_t number) {
  size_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

size_t FormatRuntimeError(uint32_t number, uint32_t location, char (&text)[kRuntimeErrorTextSize]) {
  // Up to three digits fit the template's gap. A longer number would overwrite
  // "error", so the gap is widened to hold it, one space after "error".
  size_t digits = DecimalDigits(number);
  size_t widen = digits > 3 ? digits - 3 : 0;
  size_t length = kTemplateLength + widen;

  for (size_t i = 0; i < kPrefixLength; ++i) text[i] = kTemplate[i];
  for (size_t i = kPrefixLength; i < kTemplateLength; ++i) text[i + widen] = kTemplate[i];
  text[length] = '\0';

  size_t at = kNumberEnd + widen;  // position from 1
  do {
    text[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);

  static const char kHex[] = "0123456789ABCDEF";
  at = length;
  do {
    text[--at] = kHex[location & 0xF];
    location >>= 4;
  } while (location != 0);
  return length;
}
