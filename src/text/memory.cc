/*
 * Wraps the process heap so that a failed allocation ends in MemoryRanOut instead of returning
 * null, and lets MemoryBlock tie one allocation to a scope.
 */
#include "memory.h"

#include "windows_calls.h"

void* AllocateOrDie(size_t bytes) {
  void* memory = HeapAlloc(GetProcessHeap(), 0, bytes);
  if (memory == nullptr) MemoryRanOut();
  return memory;
}

void* ReallocateOrDie(void* memory, size_t bytes) {
  // HeapReAlloc needs an existing block, so null is allocated afresh.
  if (memory == nullptr) return AllocateOrDie(bytes);
  void* moved = HeapReAlloc(GetProcessHeap(), 0, memory, bytes);
  if (moved == nullptr) MemoryRanOut();
  return moved;
}

void ReleaseMemory(void* memory) {
  if (memory != nullptr) HeapFree(GetProcessHeap(), 0, memory);
}

MemoryBlock::MemoryBlock(size_t size) : bytes(static_cast<char*>(AllocateOrDie(size))) {}

MemoryBlock::~MemoryBlock() { ReleaseMemory(bytes); }
