// The files the benchmarks read: an [autorun] section of a given size with the
// entry last, made of 64-byte lines or of a few very long ones.
#pragma once

#include <cstddef>
#include <string>

enum class BenchShape { kShortLines, kLongLines };

/// Makes the file (once; it is kept in `folder`) and returns its path.
std::string BenchFile(const std::string& folder, BenchShape shape, size_t size);

const char* BenchShapeName(BenchShape shape);
