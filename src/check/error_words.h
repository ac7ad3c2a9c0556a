// The Windows error numbers and report locations that the launcher can end
// with, put into words for launch-check.
#pragma once

#include <cstdint>
#include <string>

/// "the file does not exist" for 2, and so on; "Windows error N" for a number
/// without words here.
std::string ErrorInWords(uint32_t number);

/// "opening autorun.inf" for location 1, and so on.
std::string LocationInWords(uint32_t location);
