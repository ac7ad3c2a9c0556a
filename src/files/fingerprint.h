// A file's fingerprint, as Undo records what it made and what it kept: the
// SHA-256 of its bytes, so that a copy edited since, by slip or on purpose,
// is never taken for the one kept.
#pragma once

#include <string>

/// The SHA-256 of `bytes`, as 64 hexadecimal digits in small letters.
std::string FingerprintOf(const std::string& bytes);
