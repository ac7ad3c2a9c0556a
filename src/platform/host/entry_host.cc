// The host build's process entry. Arguments are ignored, as on Windows.
#include "launch.h"

int main() { RunLauncher(); }
