// The tests' stand-in for the kit's own launcher beside the program
// (KitLauncher, check_platform.h), for the tests of launch-check's check,
// which link it alone: wrapped at link time by its mangled name.
#pragma once

#include <string>

/// Makes KitLauncher give `path` (empty: none), as though the kit's own
/// launcher stood there beside the program.
void SetHostKitLauncher(const std::string& path);

/// Makes KitLauncher look beside the program again, as it does.
void ResetHostKitLauncher();
