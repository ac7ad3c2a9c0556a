// The process heap, by the C library's allocator.
#include <cstdlib>

#include "windows_calls.h"

namespace {

int heap_token;

}  // namespace

extern "C" {

HANDLE GetProcessHeap() { return &heap_token; }

LPVOID HeapAlloc(HANDLE, DWORD, SIZE_T bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

LPVOID HeapReAlloc(HANDLE, DWORD, LPVOID memory, SIZE_T bytes) {
  return std::realloc(memory, bytes == 0 ? 1 : bytes);
}

BOOL HeapFree(HANDLE, DWORD, LPVOID memory) {
  std::free(memory);
  return 1;
}

}  // extern "C"
