/*
 * Finds a unit's capital by binary search in a table, and builds LCMapStringW on that, one unit
 * out for each unit in.
 */
#include "host_letter_case.h"

#include <algorithm>
#include <iterator>

#include "windows_calls.h"

namespace {

struct Capital {
  char16_t letter, capital;
};

constexpr Capital kCapitals[] = {
#include "host_upper_case.inc"
};

}  // namespace

char16_t HostCapitalOf(char16_t unit) {
  // The entries must ascend by `letter`. The search stops at the first entry not below `unit`,
  // which may belong to another letter, hence the second comparison.
  const Capital* found =
      std::lower_bound(std::begin(kCapitals), std::end(kCapitals), unit,
                       [](const Capital& entry, char16_t wanted) { return entry.letter < wanted; });
  return found != std::end(kCapitals) && found->letter == unit ? found->capital : unit;
}

extern "C" int LCMapStringW(LCID, DWORD flags, LPCWSTR source, int length, LPWSTR destination,
                            int size) {
  if (flags != LCMAP_UPPERCASE || source == nullptr || length == 0 || size < 0) {
    SetLastError(flags != LCMAP_UPPERCASE ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (length < 0) {
    length = 0;
    while (source[length] != 0) ++length;
    ++length;  // its NUL too
  }
  // Answers before `destination` is touched, so a caller asking for the count needs no buffer.
  if (size == 0) return length;
  if (size < length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (int i = 0; i < length; ++i) destination[i] = HostCapitalOf(source[i]);
  return length;
}
