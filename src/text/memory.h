// Memory for texts and buffers, from the process heap. Running out ends the
// program: what it then shows is each program's own affair (MemoryRanOut).
#pragma once

#include <stddef.h>

/// Memory of `bytes` bytes; never null: when the platform has none left,
/// MemoryRanOut ends the program.
void* AllocateOrDie(size_t bytes);
/// `memory` (null, or from AllocateOrDie) grown or shrunk to `bytes`, moved if
/// need be; never null.
void* ReallocateOrDie(void* memory, size_t bytes);
/// Gives memory back; null is nothing to give.
void ReleaseMemory(void* memory);

/// Ends the program because memory has run out. Each program defines it: the
/// launcher shows its fatal report, runtime error 203; a tool says so in words.
[[noreturn]] void MemoryRanOut();

/// A block of memory owned by one scope, given back when it ends (also when a
/// fatal report unwinds past it in tests).
struct MemoryBlock {
  explicit MemoryBlock(size_t size);
  ~MemoryBlock();
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  char* bytes;
};
