// Finding the folder part of a path.
#pragma once

#include <stddef.h>

#include "folder_name.h"
#include "text.h"

/// Walking `s` from its last byte towards its first, returns the position (from
/// 1) of the first byte that is not NUL and occurs in `delimiters`; 0 when
/// there is none.
size_t FindLastDelimiter(const Text& delimiters, const Text& s);

/// FindLastDelimiter for a string of any units, ANSI bytes or UTF-16: the
/// `length` units at `s`, and the `count` delimiters at `delimiters`.
template <typename Unit>
size_t FindLastDelimiterIn(const char* delimiters, size_t count, const Unit* s, size_t length) {
  for (size_t position = length; position > 0; --position) {
    Unit unit = s[position - 1];
    if (unit == 0) continue;
    for (size_t i = 0; i < count; ++i) {
      if (unit == static_cast<Unit>(delimiters[i])) return position;
    }
  }
  return 0;
}

/// True when a folder of `length` units must have a backslash put after it
/// before a name: when it is not empty and does not end with one.
template <typename Unit>
bool NeedsBackslash(const Unit* folder, size_t length) {
  return length != 0 && folder[length - 1] != static_cast<Unit>('\\');
}

/// Returns `path` up to and including its last backslash or colon; empty when
/// it holds neither. It has room for one unit more: the backslash a folder
/// that ends with a colon takes.
WidePath FolderOfPath(const WidePath& path);
