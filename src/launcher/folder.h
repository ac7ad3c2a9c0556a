// Finding the folder part of a path.
#pragma once

#include <stddef.h>

#include "text.h"

/// Walking `s` from its last byte towards its first, returns the position (from
/// 1) of the first byte that is not NUL and occurs in `delimiters`; 0 when
/// there is none.
size_t FindLastDelimiter(const Text& delimiters, const Text& s);

/// Returns `path` up to and including its last backslash or colon; empty when
/// it holds neither.
Text FolderOfPath(const Text& path);

/// Makes a folder that is not empty end with a backslash, so that a name can
/// be put after it: "C:" becomes "C:\", "" stays "".
void EndWithBackslash(Text& folder);
