// The kit's window: a folder chosen (given, browsed for or dropped), what
// launch.exe will do there, and the buttons that fix it, check it again and
// make the launcher.
#pragma once

#include <windows.h>

#include <string>

/// Shows the window until it is closed; `folder` (UTF-8), when not empty,
/// is checked at once. Returns the program's exit code.
int RunKitWindow(HINSTANCE instance, const std::string& folder);
