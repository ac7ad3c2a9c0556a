/*
 * Holds FingerprintOf to known SHA-256 values, from no bytes at all to a million.
 */
#include "fingerprint.h"

#include <gtest/gtest.h>

namespace {

// The published vectors, and every length at which the last block's
// padding changes its shape.
TEST(FingerprintTest, IsTheSha256OfTheBytes) {
  // SHA-256 pads with at least one byte and then an eight-byte length, in blocks of 64. So 55
  // bytes still fit one block (55 + 1 + 8 = 64), while 56 need a second.
  const struct {
    std::string bytes;
    const char* sha256;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FingerprintOf(c.bytes), c.sha256) << c.bytes.size() << " bytes";
  }
  // The values 0 to 255 three times over, 768 bytes: zero bytes must not end the text, nor bytes
  // above 127 be changed by their sign.
  std::string every;
  for (int round = 0; round < 3; ++round) {
    for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  }
  EXPECT_EQ(FingerprintOf(every),
            "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363");
}

}  // namespace
