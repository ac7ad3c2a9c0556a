// Where the unit tests find the project's own files: the source tree's path
// is compiled into one file alone, so that every other test file compiles
// the same in any clone (and comes from ccache's cache there).
#pragma once

#include <string>

/// The path of `relative` (as "tests/data/launch.exe") in the source tree.
std::string InSource(const std::string& relative);
