// What launch-check does differently per platform: check_host.cc and
// check_win32.cc.
#pragma once

#include <string>

#include "text.h"

/// The AppFolder that a launcher in `folder` would have, ending with a
/// backslash; the settings file and the launch are named under it.
Text AppFolderForCheck(const std::string& folder);

/// True when this machine can read text in the ANSI code page `codepage`.
bool KnowsCodePage(unsigned codepage);

/// `bytes` read in the ANSI code page `codepage` (one that KnowsCodePage), as
/// UTF-8; what the code page gives no letter for becomes U+FFFD.
std::string Utf8FromCodePage(unsigned codepage, const std::string& bytes);

/// Readies standard output for UTF-8 text (a Windows console shows it so).
void PrepareOutput();
