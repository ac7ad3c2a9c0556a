// One lookup, then the process's peak resident memory in KiB on stdout:
//   lookup_once FILE    or, for the idle figure,    lookup_once
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "host_controls.h"
#include "ini_file.h"

int main(int argc, char** argv) {
  if (argc == 2) {
    std::string path = argv[1];
    MapHostDrive('B', path.substr(0, path.rfind('/')));
    Text value = ReadIniValue(Text(("B:\\" + path.substr(path.rfind('/') + 1)).c_str()),
                              Text("autorun"), Text("OPEN"), Text());
    if (value != Text("setup.exe")) return 1;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}
