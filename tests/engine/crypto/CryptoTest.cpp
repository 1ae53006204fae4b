// SHA-256 against the FIPS 180 examples, HMAC-SHA256 against RFC 4231, and secret wiping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/crypto/SecretBytes.h"

namespace {

using namespace engine::crypto;

// Compares the hash functions with published digests and checks that wiping clears memory. Two
// small builders make the byte strings for the keyed-hash table, whose rows are run through one
// loop. Hash calls return a value that may be absent, so the tests assert it is present before
// they dereference it. The chained-key test feeds each result in as the next key, so a fault in an
// early step shows in the final digest.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t value) {
  return std::vector<std::uint8_t>(count, value);
}

std::vector<std::uint8_t> Range(std::uint8_t first, std::uint8_t last) {
  std::vector<std::uint8_t> bytes;
  // The counter is an int because a byte counter would wrap from 255 to 0 and never pass a last
  // value of 255.
  for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  return bytes;
}

TEST(Sha256, FipsExamples) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // This message has 56 bytes. With one padding byte and the 8-byte length it needs 65, just over
  // one 64-byte block, so the padding spills into a second block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes make 15625 full blocks, leaving a last block of padding alone.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, BinaryAndTextFormsAgree) {
  const auto digest = Sha256("abc");
  ASSERT_TRUE(digest);
  EXPECT_EQ(ToHex(*digest), Sha256Hex("abc"));
  EXPECT_EQ(ToHex(*digest, true), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  // The zero byte sits inside the data; the explicit length 3 below keeps the text form from
  // ending at it.
  const std::vector<std::uint8_t> withNul{'a', 0, 'b'};
  EXPECT_EQ(Sha256Hex(withNul), Sha256Hex(std::string_view("a\0b", 3)));
}

// One row of the table. The length of the hex string also decides how much of the result is
// compared.
struct HmacCase {
  const char* name;
  std::vector<std::uint8_t> key;
  std::vector<std::uint8_t> data;
  const char* hex;  // a prefix when the RFC truncates the output
};

TEST(HmacSha256, Rfc4231Cases) {
  const auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  const HmacCase cases[] = {
      {"1", Bytes(20, 0x0b), text("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"2", text("Jefe"), text("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"3", Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"4", Range(0x01, 0x19), Bytes(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {"5", Bytes(20, 0x0c), text("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
      {"6", Bytes(131, 0xaa), text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"7", Bytes(131, 0xaa),
       text("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
            "to be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const HmacCase& c : cases) {
    const auto mac = HmacSha256(c.key, c.data);
    ASSERT_TRUE(mac) << c.name;
    // Case 5 lists 32 hex digits, so just the first 16 bytes are compared; the other rows list all
    // 64 digits.
    EXPECT_EQ(ToHex(*mac).substr(0, std::string_view(c.hex).size()), c.hex) << "case " << c.name;
  }
}

TEST(HmacSha256, EmptyKeyAndEmptyDataAreValid) {
  // A default span has a null pointer and size 0, and must count as a real empty key, not as a
  // failure.
  const auto mac = HmacSha256(std::span<const std::uint8_t>(), "");
  ASSERT_TRUE(mac);
  EXPECT_EQ(ToHex(*mac), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(HmacSha256, ChainedKeysAsInRequestSigning) {
  // Each digest keys the next step, as a derived request-signing key does (the published
  // example secret and its derived key).
  SecretBytes secret("AWS4");
  // The first key is the prefix and the secret joined with nothing between them.
  secret.Append("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY");
  auto key = HmacSha256(secret.Bytes(), "20120215");
  ASSERT_TRUE(key);
  for (const char* part : {"us-east-1", "iam", "aws4_request"}) {
    // The new digest is computed in full before it replaces the key it was made from. The order of
    // the parts matters: swapping two gives another final key.
    key = HmacSha256(*key, part);
    ASSERT_TRUE(key);
  }
  EXPECT_EQ(ToHex(*key), "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
}

TEST(SecretBytes, WipesOnClearMoveAndGrowth) {
  SecretBytes secret("abc");
  // The size goes from 3 to 103 one byte at a time, and the first byte is checked afterwards to
  // show that earlier content survives the growth.
  for (int i = 0; i < 100; ++i) secret.Append("x");
  EXPECT_EQ(secret.Size(), 103u);
  EXPECT_EQ(secret.Bytes()[0], 'a');

  SecretBytes moved(std::move(secret));
  EXPECT_TRUE(secret.Empty());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
  EXPECT_EQ(moved.Size(), 103u);
  moved.Clear();
  EXPECT_TRUE(moved.Empty());

  std::string text = "secret key text that is longer than the short string buffer";
  // Pointer and capacity are taken first because wiping empties the string. The text is long so
  // that the characters live outside the string object.
  const char* storage = text.data();
  const std::size_t capacity = text.capacity();
  Wipe(text);
  EXPECT_TRUE(text.empty());
  // The string must keep its storage, or the check below would read memory it no longer owns.
  EXPECT_EQ(text.data(), storage);
  EXPECT_EQ(std::string(storage, capacity), std::string(capacity, '\0'));

  Digest digest{};
  // A non-zero fill is needed because the digest starts as zeros, which would make the wipe check
  // pass by itself.
  digest.fill(0x5a);
  Wipe(digest);
  EXPECT_EQ(digest, Digest{});
}

}  // namespace
