// Keeping the launcher from starting itself again: directly, by the name in
// its entry, and through any chain of programs, by counting the launchers in it.
#pragma once

#include "file_identity.h"
#include "folder_name.h"
#include "text.h"

/// True when the shell, asked to open `file` in `folder`, would open the
/// file `program`: whatever exists under the first of the names the shell
/// tries (ShellNameCount), file or folder, is what it opens. For a folder
/// named in ANSI, `file` holds it; for one named in UTF-16, `file` is under it.
bool OpensProgram(const FolderName& folder, const Text& file, const FileIdentity& program);

/// The variable of the environment that counts the launchers in a chain. Each
/// launcher sets it to one more than the value it inherited before it asks the
/// shell, so that what the shell starts inherits the count.
constexpr char kChainVariable[] = "LAUNCH_AUTORUN_CHAIN_DEPTH";

/// How many launchers a chain may hold: a launcher that inherits this count
/// (or more) does nothing. A chain of two or three, a menu disc that opens a
/// launcher on another, works; a launcher that starts itself, by whatever way
/// the shell resolves a name, stops after this many runs.
constexpr unsigned kChainLimit = 4;

/// How many launchers stand before this one in its chain, from the inherited
/// variable: 0 when it is not set or holds no number; kChainLimit at most.
unsigned LaunchersBefore();

/// Sets the variable to one more than `before`, for what the shell starts.
void CountThisLauncher(unsigned before);
