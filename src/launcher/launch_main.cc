// The Windows build's process entry. The program carries no C runtime start-up
// code: it needs none, and every byte counts on a stick or a disc.
#include "launch.h"

// Windows gives a process entry a stack aligned to 4 bytes only.
extern "C" __attribute__((force_align_arg_pointer, used)) void LauncherEntry() { RunLauncher(); }

// The compiler registers the destructors of global objects with atexit from
// static initialisers. Without the C runtime's start-up code those never run:
// the one global, AppFolder, is constant-initialised and emptied by hand before
// ExitProcess. Nothing is ever registered, so nothing needs to be kept.
extern "C" int atexit(void (*)(void)) { return 0; }
