#include "lumivale/crypto/sha256.hpp"

#include <gtest/gtest.h>

#include "lumivale/base/hex.hpp"

namespace lumivale::crypto {
namespace {

TEST(Sha256, known_digests_and_streaming) {
  EXPECT_EQ(base::to_hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(base::to_hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 hash;
  hash.update("a").update("bc");
  EXPECT_EQ(hash.finish(), sha256("abc"));
  // finish() starts afresh.
  EXPECT_EQ(hash.finish(), sha256(""));
}

}  // namespace
}  // namespace lumivale::crypto
