// What the portable part of the seam (author_files.cc) asks of each
// platform's part, beyond the seam itself.
#pragma once

#include <string>

#include "author_files.h"

/// This process's number, for the names of its own files.
unsigned long ThisProcessNumber();

/// False, with why, when the file in `state` is one the platform keeps from
/// being changed (on Windows, one marked read-only).
bool MayBeReplaced(const FileState& state, FileError& error);

/// Renames `from` as `to`, over whatever has the name `to`.
bool RenameOverAnything(const std::string& from, const std::string& to, FileError& error);

/// What a step that not every platform (or file system) offers came to.
enum class PlatformStep { kDone, kFailed, kNotHere };

/// Gives the file at `path` the second name `name` (a hard link), never over
/// anything (kTaken).
PlatformStep GiveSecondName(const std::string& path, const std::string& name, FileError& error);

/// Swaps what the names `a` and `b` name, at once, both there all along.
PlatformStep Exchange(const std::string& a, const std::string& b, FileError& error);

/// Makes the renames in the folder of `path` last, where the platform needs
/// to be asked.
void FlushFolderOf(const std::string& path);
