// One lookup run twice, by the launcher's ReadIniValue on the host stand-in and
// by the model, and the two outcomes compared. Shared by the fuzzer and the
// model comparison test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ini_model.h"

/// A lookup and how its reads go.
struct LookupInput {
  std::string file;
  std::string section;
  std::string key;
  ModelReads reads;
  bool without_vectors = false;  // the lookup passes lines a word at a time
};

/// Reads a lookup from fuzzer bytes: a byte for the buffer size (and, in its
/// bit 4, whether the processor lacks vector instructions), a byte of
/// failure flags and the failing read, a byte with the lengths of section and
/// key (a nibble each), then the section, the key, and the file's bytes.
LookupInput DecodeLookupInput(const uint8_t* data, size_t size);

/// The fuzzer bytes for a lookup: DecodeLookupInput's inverse, for seeds.
std::string EncodeLookupInput(const LookupInput& input);

/// Runs the lookup both ways; returns what differs, or an empty string when
/// the launcher agrees with the model: the same value, or the same exit code
/// and report; and no more memory held at once than the read buffer, the
/// section, key and default, and the longest candidate line need.
std::string CompareWithModel(const LookupInput& input);
