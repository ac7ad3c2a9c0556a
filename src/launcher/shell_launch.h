// What the shell is asked to open for an entry, and the names under which
// the shell looks for a file.
#pragma once

#include <stddef.h>

#include "text.h"

/// What the shell is asked to open.
struct ShellLaunch {
  Text file;
  Text parameters;
  Text folder;  // the working folder
};

/// Decides what to open for the command of an entry: the command is divided at
/// its first space into file and parameters, one leading backslash is taken off
/// the file, and the file is put under `app_folder`, which is also the working
/// folder. Tabs and quotation marks divide nothing.
ShellLaunch ShellLaunchForCommand(const Text& app_folder, const Text& command);

/// True when the last part of `path`, after its last backslash, slash or
/// colon, holds a '.'.
bool HasExtension(const Text& path);

/// How many names the shell tries for `file`: the name as it stands, then,
/// for a name without an extension, the name as a program, .com before .exe.
/// Whatever exists under the first of them that exists, file or folder, is
/// what the shell opens.
size_t ShellNameCount(const Text& file);

/// The `index`-th (from 0) of the names that the shell tries for `file`.
Text ShellName(const Text& file, size_t index);
