// The launcher's run: from its own folder, through the settings file, to the shell.
#pragma once

#include "text.h"

/// The folder of the running program, ending with a backslash (or empty). Set
/// once at entry, before RunAutorunEntry.
extern Text AppFolder;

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

/// True when the shell, asked to open `file`, would start the program at the
/// path `program`: the same file, however it is spelt, also when the name
/// lacks ".exe". The launcher asks it of its own path.
bool OpensProgram(const Text& file, const Text& program);

/// Reads the OPEN entry of the [autorun] section of the autorun.inf in
/// AppFolder and, when there is one, asks the shell to open it, unless that
/// would start the launcher itself. Ends the program with the fatal report
/// when the file cannot be read.
void RunAutorunEntry();

/// The whole path of the running program, however long it is.
Text ModuleFileName();

/// The process entry: restricts where DLLs load from, sets AppFolder, runs
/// the entry, ends with exit code 0.
/// The program's own arguments are ignored.
[[noreturn]] void RunLauncher();
