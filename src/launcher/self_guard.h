// Keeping the launcher from starting itself again.
#pragma once

#include "text.h"

/// True when the shell, asked to open `file`, would start the program at the
/// path `program`: the same file, however it is spelt, also when the name
/// lacks ".exe". The launcher asks it of its own path.
bool OpensProgram(const Text& file, const Text& program);
