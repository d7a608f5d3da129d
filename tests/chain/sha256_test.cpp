// The test support's SHA-256 on the standard vectors: the empty message, one block, a
// message whose padding needs a second block, and one of many blocks.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/sha256.h"

namespace {

TEST(Sha256, StandardVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zaftest::sha256_hex(zaftest::bytes_of(c.message)), c.digest)
        << c.message.size() << " bytes";
}

}  // namespace
