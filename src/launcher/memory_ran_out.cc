// The launcher's end when memory runs out: its fatal report, runtime error
// 203. An object of its own, linked into the launcher and into the tests that
// run its code, never into the tools, which end in their own words.
#include "memory.h"
#include "runtime_error.h"

void MemoryRanOut() { RuntimeErrorExit(kOutOfMemoryError, kLocationMemory); }
