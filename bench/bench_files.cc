/*
 * Builds the benchmark's input files on demand and keeps them for later runs. The path is made
 * from shape and size, so a file already there with exactly that size is returned as it is;
 * otherwise header, filler and entry are written to total exactly the size asked for.
 */
#include "bench_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kHeader[] = "[autorun]\r\n";
constexpr char kEntry[] = "OPEN=setup.exe\r\n";

}  // namespace

const char* BenchShapeName(BenchShape shape) {
  return shape == BenchShape::kShortLines ? "64-byte lines" : "4 long lines";
}

std::string BenchFile(const std::string& folder, BenchShape shape, size_t size) {
  std::filesystem::create_directories(folder);
  std::string path = folder + "/" + (shape == BenchShape::kShortLines ? "lines-" : "long-") +
                     std::to_string(size) + ".inf";
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && static_cast<size_t>(info.st_size) == size) return path;

  // The finished name appears only by the rename, so an interrupted run leaves a ".part" file,
  // which the check above never takes for a finished one.
  std::string temporary = path + ".part";
  std::ofstream out(temporary, std::ios::binary);
  // The sizeof of each literal counts its NUL, hence the minus ones: a size of 1024 leaves 1024 -
  // 11 - 16 = 997 bytes of filler. The size must exceed those 27 bytes, or the unsigned
  // subtraction wraps.
  size_t body = size - (sizeof kHeader - 1) - (sizeof kEntry - 1);
  out << kHeader;
  if (shape == BenchShape::kShortLines) {
    // "key00000001=vvvv...\r\n", 64 bytes each; the last one shorter to fit.
    char line[65];
    size_t written = 0;
    for (unsigned long n = 0; written < body; ++n) {
      // 997 bytes make 15 full lines and one of 37; a line needs at least 2 bytes for its line
      // break.
      size_t length = body - written >= 64 ? 64 : body - written;
      std::snprintf(line, sizeof line, "key%08lu=%s", n,
                    "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv");
      line[length - 2] = '\r';
      line[length - 1] = '\n';
      out.write(line, static_cast<std::streamsize>(length));
      written += length;
    }
  } else {
    std::string chunk(1 << 16, 'x');
    for (int l = 0; l < 4; ++l) {
      // The last line takes the remainder: 997 gives 249, 249, 249 and 250. The 7 taken off below
      // are "icon=" and the line break.
      size_t length = body / 4 + (l == 3 ? body % 4 : 0);
      out << "icon=";
      for (size_t left = length - 7; left > 0;) {
        size_t n = left < chunk.size() ? left : chunk.size();
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
      out << "\r\n";
    }
  }
  out << kEntry;
  out.close();
  std::filesystem::rename(temporary, path);
  return path;
}
