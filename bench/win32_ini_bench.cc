// ReadIniValue against the platform's own GetPrivateProfileStringA, on the same
// files, in the same process, on Windows (or Wine). One line per file:
//   win32_ini_bench FILE...  ->  FILE BYTES LOOKUP_SECONDS PROFILE_SECONDS RAW_READ_SECONDS
// (the raw read: the file read through a buffer of the lookup's size, and nothing more)
// The platform keeps a file it has read in a cache; the launcher reads its
// file once, so the cache is flushed before each timed call, as the platform
// documents (WritePrivateProfileStringA with nothing but the file name).
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "ini_file.h"
#include "read_ini_value.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The best of `runs` timings of `body`.
template <typename Prepare, typename Body>
double Best(int runs, Prepare prepare, Body body) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    prepare();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    body();
    QueryPerformanceCounter(&end);
    double seconds = Seconds(start, end);
    if (seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* path = argv[i];
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 1;
    int runs = data.nFileSizeLow > (16u << 20) || data.nFileSizeHigh ? 3 : 20;
    bool ok = true;
    auto nothing = [] {};
    auto flush = [&] { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path); };
    double lookup = Best(runs, nothing, [&] {
      Text value = ReadIniValue(Text(path), Text("autorun"), Text("OPEN"), Text());
      ok = ok && value == Text("setup.exe");
    });
    char profile_value[64];
    double profile = Best(runs, flush, [&] {
      GetPrivateProfileStringA("autorun", "OPEN", "", profile_value, sizeof profile_value, path);
      ok = ok && strcmp(profile_value, "setup.exe") == 0;
    });
    static char buffer[kSettingsReadBufferSize];
    double raw = Best(runs, nothing, [&] {
      HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD got = 0;
      while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got != 0) {
      }
      CloseHandle(file);
    });
    if (!ok) return 2;
    printf("%s %lu %.6f %.6f %.6f\n", path, data.nFileSizeLow, lookup, profile, raw);
    fflush(stdout);
  }
  return 0;
}
