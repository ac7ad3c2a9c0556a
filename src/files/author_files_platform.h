// What the portable part of the seam (author_files.cc) asks of each
// platform's part, beyond the seam itself. Names are names alone, in the
// folder held.
#pragma once

#include <string>

#include "author_files.h"

/// This process's number, for the names of its own files.
unsigned long ThisProcessNumber();

/// False, with why, when the file in `state` is one the platform keeps from
/// being changed (on Windows, one marked read-only).
bool MayBeReplaced(const FileState& state, FileError& error);

/// Renames `from` as `to` in `in`, over whatever has the name `to`.
bool RenameOverAnything(const HeldFolder& in, const std::string& from, const std::string& to,
                        FileError& error);

/// What a step that not every platform (or file system) offers came to.
enum class PlatformStep { kDone, kFailed, kNotHere };

/// Gives the file `name` in `in` the second name `second` (a hard link),
/// never over anything (kTaken).
PlatformStep GiveSecondName(const HeldFolder& in, const std::string& name,
                            const std::string& second, FileError& error);

/// Swaps what the names `a` and `b` in `in` name, at once, both there all along.
PlatformStep Exchange(const HeldFolder& in, const std::string& a, const std::string& b,
                      FileError& error);

/// Makes the renames in `in` last, where the platform needs to be asked.
void FlushFolder(const HeldFolder& in);
