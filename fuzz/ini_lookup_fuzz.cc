// Differential fuzzing of the settings lookup: every input is a file, a
// section, a key, a read buffer size and a plan of read and close failures;
// ReadIniValue on the host stand-in must agree with the plain model on each.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lookup_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string difference = CompareWithModel(DecodeLookupInput(data, size));
  if (!difference.empty()) {
    std::fprintf(stderr, "the launcher and the model differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
