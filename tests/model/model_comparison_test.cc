// The launcher's lookup against the plain model, on the fuzzer's seed corpus
// and on many generated files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "lookup_check.h"
#include "source_paths.h"

namespace {

TEST(ModelComparisonTest, AgreesOnTheSeedCorpus) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(InSource("fuzz/corpus"))) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string input = bytes.str();
    EXPECT_EQ(CompareWithModel(
                  DecodeLookupInput(reinterpret_cast<const uint8_t*>(input.data()), input.size())),
              "")
        << entry.path();
    ++seeds;
  }
  EXPECT_GT(seeds, 20);
}

// Files made of the pieces that the reading rules care about, in any order.
TEST(ModelComparisonTest, AgreesOnGeneratedFiles) {
  // clang-format off
  static const std::string kPieces[] = {
      "[autorun]", "[AutoRun]", "[ autorun ]", "[autorun] ; x", "[]", "[", "]", "[[a]]",
      "OPEN", "open", "OPEN ", " OPEN", "Op", "EN", "=", "==", " ", "\t", "\r", "\n", "\r\n",
      "\x1a", std::string("\0", 1), "setup.exe", "x", "\xe9", "\xc9", ";", "[k", "[k=v]"};
  // clang-format on
  static const char* const kSections[] = {"autorun", "AUTORUN", "", "[a]", " autorun"};
  static const char* const kKeys[] = {"OPEN", "open", "", "[k", "OPEN ", "\xc9"};
  std::mt19937 random(20261220);
  for (int i = 0; i < 20000; ++i) {
    LookupInput input;
    int pieces = static_cast<int>(random() % 40);
    for (int p = 0; p < pieces; ++p) {
      input.file += kPieces[random() % std::size(kPieces)];
    }
    input.section = kSections[random() % std::size(kSections)];
    input.key = kKeys[random() % std::size(kKeys)];
    // Small buffers put every rule at a piece boundary; bigger ones let the
    // lookup pass lines many bytes a step.
    input.reads.buffer_size = random() % 2 ? 1 + random() % 9 : 16 + random() % 200;
    input.without_vectors = random() % 2;
    switch (random() % 8) {
      case 0:
        input.reads.read_fails = true;
        input.reads.read_error = 23;
        input.reads.failing_read = random() % 16;
        break;
      case 1:
        input.reads.read_fails = true;
        input.reads.read_error = 109;
        input.reads.failing_read = random() % 16;
        break;
      case 2:
        input.reads.close_fails = true;
        input.reads.close_error = 6;
        break;
      default:
        break;
    }
    std::string difference = CompareWithModel(input);
    ASSERT_EQ(difference, "") << "case " << i;
  }
}

TEST(ModelComparisonTest, LongLinesAreNotHeld) {
  // A long line that is no entry, a long would-be header, then the entry.
  LookupInput input;
  input.section = "autorun";
  input.key = "OPEN";
  input.reads.buffer_size = 4096;
  input.file = "[autorun]\nicon=" + std::string(4 << 20, 'a') + "\n[" + std::string(1 << 20, 'b') +
               "\nOPEN=setup.exe\n";
  EXPECT_EQ(CompareWithModel(input), "");
}

}  // namespace
