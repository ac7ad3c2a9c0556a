// What the settings lookup costs on the host: ReadIniValue against a raw read
// of the same file through a buffer of the same size (the I/O floor) and a
// plain memchr line count, on files of 1 KiB to 256 MiB with the entry last;
// and the lookup through buffers of several sizes.
//   ini_lookup_bench --files FOLDER [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_files.h"
#include "host_controls.h"
#include "ini_file.h"
#include "read_ini_value.h"

namespace {

const size_t kSizes[] = {1 << 10, 1 << 20, 64 << 20, 256 << 20};
const size_t kBufferSizes[] = {512, 4 << 10, 16 << 10, 64 << 10, 256 << 10, 1 << 20};

// Splits the path at its last slash: the folder becomes drive B, and
// build/bench/files/lines-1024.inf is looked up as B:\lines-1024.inf. The path must therefore hold
// a slash. This setup stays outside the timed loop.
void Lookup(benchmark::State& state, std::string path, size_t buffer_size) {
  ResetHostPlatform();
  MapHostDrive('B', path.substr(0, path.rfind('/')));
  Text file(("B:\\" + path.substr(path.rfind('/') + 1)).c_str());
  Text section("autorun"), key("OPEN"), none;
  for (auto _ : state) {
    Text value = ReadIniValueWithBuffer(file, section, key, none, buffer_size);
    // Checked in every iteration, so a lookup that fails early is reported as an error and not as
    // a fast time.
    if (value != Text("setup.exe")) state.SkipWithError("the entry was not found");
    benchmark::DoNotOptimize(value.Bytes());
  }
}

// Reads the file through a buffer and hands each piece to `scan`.
template <typename Scan>
void ReadThrough(benchmark::State& state, const std::string& path, size_t buffer_size, Scan scan) {
  std::vector<char> buffer(buffer_size);
  for (auto _ : state) {
    // Opening and closing are timed too, so that each iteration reads the file from its start.
    int fd = open(path.c_str(), O_RDONLY);
    size_t lines = 0;
    // Ends at the end of the file (0) or on a read error (-1).
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) {
      lines += scan(buffer.data(), static_cast<size_t>(got));
    }
    close(fd);
    benchmark::DoNotOptimize(lines);
  }
}

// Counts line feeds, not lines, so the counts of separate pieces add up even where a line is split
// between two buffers. For "a\nb\n" the second match leaves bytes equal to end; memchr then
// searches 0 bytes and returns null, which ends the loop with 2.
size_t CountLines(const char* bytes, size_t length) {
  size_t lines = 0;
  for (const char* end = bytes + length;
       (bytes = static_cast<const char*>(std::memchr(bytes, '\n', end - bytes))) != nullptr;
       ++bytes) {
    ++lines;
  }
  return lines;
}

size_t TouchNothing(const char*, size_t) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "build/bench/files";
  // Stops one short of the last argument, so a --files with no folder after it is ignored; of
  // several, the last one counts.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--files") folder = argv[i + 1];
  }
  for (BenchShape shape : {BenchShape::kShortLines, BenchShape::kLongLines}) {
    for (size_t size : kSizes) {
      // The files are made while the benchmarks are being registered, so writing them is never
      // part of a timing.
      std::string path = BenchFile(folder, shape, size);
      std::string name = std::string(BenchShapeName(shape)) + "/" + std::to_string(size);
      auto set_bytes = [size](benchmark::State& state) {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
      };
      // The lambdas run only in RunSpecifiedBenchmarks, after these loop variables are gone, so
      // they capture by copy. Real time is used because CPU time would leave out the waiting for
      // reads.
      benchmark::RegisterBenchmark(("ReadIniValue/" + name).c_str(), [=](benchmark::State& state) {
        Lookup(state, path, kSettingsReadBufferSize);
        set_bytes(state);
      })->UseRealTime();
      benchmark::RegisterBenchmark(("RawRead/" + name).c_str(), [=](benchmark::State& state) {
        ReadThrough(state, path, kSettingsReadBufferSize, TouchNothing);
        set_bytes(state);
      })->UseRealTime();
      benchmark::RegisterBenchmark(("MemchrLines/" + name).c_str(), [=](benchmark::State& state) {
        ReadThrough(state, path, kSettingsReadBufferSize, CountLines);
        set_bytes(state);
      })->UseRealTime();
    }
  }
  // The same shape and size as one file of the loop above, so BenchFile finds it there and does
  // not write it again.
  std::string curve_file = BenchFile(folder, BenchShape::kShortLines, 64 << 20);
  for (size_t buffer_size : kBufferSizes) {
    benchmark::RegisterBenchmark(
        ("BufferSize/" + std::to_string(buffer_size)).c_str(),
        [=](benchmark::State& state) {
          Lookup(state, curve_file, buffer_size);
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (64 << 20)));
        })
        ->UseRealTime();
    // The raw read at each buffer size is the floor for the lookup at that size, which separates
    // the gain from fewer read calls from the cost of the lookup itself.
    benchmark::RegisterBenchmark(
        ("RawReadBufferSize/" + std::to_string(buffer_size)).c_str(),
        [=](benchmark::State& state) {
          ReadThrough(state, curve_file, buffer_size, TouchNothing);
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (64 << 20)));
        })
        ->UseRealTime();
  }
  // Takes the flags it knows out of argv; --files was read before this and is simply left there.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
