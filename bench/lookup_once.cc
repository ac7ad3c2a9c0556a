// One lookup, then on stdout the process's peak resident memory in KiB and the
// most heap memory the lookup held at once, in bytes:
//   lookup_once FILE    or, for the idle figure,    lookup_once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_controls.h"
#include "ini_file.h"
#include "read_ini_value.h"

int main(int argc, char** argv) {
  if (argc == 2) {
    std::string path = argv[1];
    MapHostDrive('B', path.substr(0, path.rfind('/')));
    Text value = ReadIniValue(Text(("B:\\" + path.substr(path.rfind('/') + 1)).c_str()),
                              Text("autorun"), Text("OPEN"), Text());
    if (value != Text("setup.exe")) return 1;
  }
  // The high-water mark of this program's own memory (getrusage would also
  // count what the parent held before it started this one).
  long peak = -1;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
  }
  std::printf("%ld %zu\n", peak, HostHeapPeakBytes());
  return 0;
}
