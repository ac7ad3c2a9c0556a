// Writes the fuzzer's seed corpus from the unit tests' lookup cases: each case
// through buffers of a few sizes, and with reads and closes that fail.
//   make_seed_corpus FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "lookup_cases.h"
#include "lookup_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
    return 2;
  }
  int written = 0;
  auto write = [&](const std::string& name, const LookupInput& input) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    std::string bytes = EncodeLookupInput(input);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ++written;
  };
  for (const LookupCase& c : kLookupCases) {
    if (c.content.size() > 4000) continue;  // the fuzzer's inputs stay small
    LookupInput input{c.content, c.section, c.key, {}};
    for (size_t size : {1, 3, 7, 64}) {
      input.reads.buffer_size = size;
      write(std::string(c.name) + "-b" + std::to_string(size), input);
    }
    input.reads.buffer_size = 64;
    input.without_vectors = true;
    write(std::string(c.name) + "-b64-words", input);
    input.without_vectors = false;
    input.reads.buffer_size = 4;
    input.reads.read_fails = true;
    input.reads.failing_read = 2;
    input.reads.read_error = 23;
    write(std::string(c.name) + "-read-fails", input);
    input.reads.read_error = 109;
    write(std::string(c.name) + "-pipe-ends", input);
    input.reads.read_fails = false;
    input.reads.close_fails = true;
    input.reads.close_error = 6;
    write(std::string(c.name) + "-close-fails", input);
  }
  std::printf("%d seeds written to %s\n", written, argv[1]);
  return 0;
}
