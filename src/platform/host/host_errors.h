// The Windows error numbers of the host's failures: one table, so that what
// the host build reports is what Windows (and Wine) report for the same
// condition.
#pragma once

#include <string>

#include "windows_calls.h"

/// The Windows number for a POSIX call on `path` (a host path) that failed
/// with `error` (an errno value).
DWORD WindowsErrorOf(int error, const std::string& path);
