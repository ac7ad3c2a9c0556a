// Which file a path names, whatever its spelling: the one test of "the same
// file" that the launcher's guard and the tools use.
#pragma once

#include "text.h"
#include "windows_calls.h"

/// Which file a path names: its volume and its index there, as Windows tells.
struct FileIdentity {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low;
}

/// The identity of the file at `path` (ANSI, or UTF-16); false when it
/// cannot be opened or told.
bool IdentityOfFile(const Text& path, FileIdentity& identity);
bool IdentityOfFile(const WCHAR* path, FileIdentity& identity);
