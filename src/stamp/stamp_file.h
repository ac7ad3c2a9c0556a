// The Windows side of a stamp: reading the files, and writing OUTPUT through
// a temporary copy by Windows' own resource-update calls.
#pragma once

#include <string>
#include <vector>

#include "pe_file.h"

/// Exit codes of launch-stamp.
constexpr int kStamped = 0;
constexpr int kRefused = 1;  // the input or the icon is not what it must be
constexpr int kFailed = 2;   // a Windows call or a file failed
constexpr int kUsageError = 64;
constexpr int kInternalError = 70;  // a failure that nothing foresaw
constexpr int kOutOfMemory = 71;

/// Says what went wrong, on standard error.
void Complain(const std::string& message);

/// What GetLastError's number means, in the system's words, and the number.
std::string LastErrorText();

/// The bytes of the file at `path`; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

/// True when both names are one file, by any spelling.
bool SameFile(const std::string& a, const std::string& b);

/// Writes OUTPUT: a copy of INPUT (without its signature, when
/// `drop_signature`) whose resources are `resources`, through a temporary
/// file beside OUTPUT that takes its place only when all went well. Returns
/// the exit code.
int WriteStampedCopy(const std::string& input, const std::string& output, bool drop_signature,
                     const std::vector<PeResource>& resources);
