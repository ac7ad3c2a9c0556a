// The launcher's own folder, found from the whole and exact path of its
// program, so that it never reads a settings file in another folder.
#pragma once

#include <stddef.h>

#include "folder_name.h"
#include "runtime_error.h"
#include "text.h"
#include "windows_calls.h"

/// The whole path of the running program in UTF-16, however long it is.
WidePath ModulePath();

/// How long, in UTF-16 units, a path may be for the ANSI calls (CreateFileA and
/// ShellExecuteA): fewer than 260.
constexpr size_t kAnsiPathLimit = 260;

/// The ANSI spelling of `length` UTF-16 units, into `ansi`; false when the
/// code page has no exact one: no letter may become another (no best-fit) or a
/// default character.
bool ExactAnsiSpelling(const WCHAR* units, size_t length, Text& ansi);

/// What FindOwnFolder finds: the folder, or why there is none to use.
struct OwnFolder {
  FolderName folder;
  RuntimeError failure;
};

/// The folder of `program_path` (up to its last backslash or colon, then given
/// a trailing backslash) in the ANSI code page: spelt exactly, and short enough
/// for the settings path in it to stay under kAnsiPathLimit; where either
/// fails, its short (8.3) form, when that is exact and short enough; failing
/// both, the folder in UTF-16, when the settings path in it stays under
/// kAnsiPathLimit too (the wide calls take no more). Failing all three:
/// ERROR_NO_UNICODE_TRANSLATION (the short form is not exact),
/// ERROR_FILENAME_EXCED_RANGE (too long) or the number GetShortPathNameW
/// failed with, at kLocationOwnFolder.
OwnFolder FindOwnFolder(const WidePath& program_path);
