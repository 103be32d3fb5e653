/*
 * Checks the SHA-256, HMAC and hex helpers against published digests, against OpenSSL and against
 * each other. Lengths are chosen around the 64-byte block, where padding spills into another block
 * and where a long HMAC key starts to be hashed. The last test counts compressions, so it guards
 * the cost of the hashing and not just its result.
 */
#include "hash.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace turnaki {
namespace {

TEST(Hash, Sha256KnownDigests) {
  EXPECT_EQ(toHex(sha256(std::string_view(""))),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(toHex(sha256(std::string_view("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Hash, Sha256AgreesWithOpenSslAroundTheOneBlockLimit) {
  // Padding needs nine bytes, so 55 is the longest message that fits one block and 119 the longest
  // for two; running to 130 reaches a third.
  for (std::size_t n = 0; n <= 130; ++n) {
    std::string data(n, '\0');
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i * 7 + 3);
    Digest expected{};
    unsigned int length = 0;
    EVP_Digest(data.data(), n, expected.data(), &length, EVP_sha256(), nullptr);
    EXPECT_EQ(sha256(data), expected) << n;
  }
}

TEST(Hash, PaddedBlockMacAgreesWithTheGeneralOne) {
  const Bytes key(32, 0x42);
  const HmacSha256 mac(key);
  for (std::size_t n : {0u, 1u, 22u, 54u, 55u}) {
    Bytes message(n);
    for (std::size_t i = 0; i < n; ++i) message[i] = static_cast<std::uint8_t>(200 - i);
    std::array<std::uint8_t, 64> block{};
    std::copy(message.begin(), message.end(), block.begin());
    // The total is 64 + n because the inner hash has already taken in the 64-byte key pad. At n =
    // 55 the marker byte and the eight length bytes fill the block exactly.
    padLastBlock(block.data(), n, 64 + n);
    EXPECT_EQ(mac.macOfPaddedBlock(block.data()), mac.mac(message)) << n;
  }
}

TEST(Hash, HmacMatchesRfc4231) {
  const Bytes key1(20, 0x0b);
  EXPECT_EQ(toHex(hmacSha256(key1, asBytes("Hi There"))),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  // Case 6: a key longer than the 64-byte block is hashed first.
  const Bytes key6(131, 0xaa);
  EXPECT_EQ(
      toHex(hmacSha256(key6, asBytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
      "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Hash, HmacAgreesWithOpenSslForEveryKeyAndMessageLength) {
  // 63, 64 and 65 straddle the block size: a key of up to 64 bytes is padded with zeros, a longer
  // one is replaced by its hash.
  for (std::size_t keyLength : {0u, 1u, 32u, 63u, 64u, 65u, 200u}) {
    for (std::size_t messageLength : {0u, 1u, 22u, 55u, 56u, 64u, 119u, 300u}) {
      Bytes key(keyLength), message(messageLength);
      for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 13 + 1);
      for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i);
      Digest expected{};
      unsigned int length = 0;
      static const std::uint8_t kNoKey = 0;  // OpenSSL refuses a null key pointer
      HMAC(EVP_sha256(), key.empty() ? &kNoKey : key.data(), static_cast<int>(key.size()),
           message.data(), message.size(), expected.data(), &length);
      EXPECT_EQ(hmacSha256(key, message), expected) << keyLength << "/" << messageLength;
    }
  }
}

TEST(Hash, FromHex) {
  EXPECT_EQ(fromHex("ABcd"), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(fromHex(""), Bytes{});
  EXPECT_EQ(fromHex("abc"), std::nullopt);
  EXPECT_EQ(fromHex("zz"), std::nullopt);
  EXPECT_EQ(fromHex("0g"), std::nullopt);
  EXPECT_EQ(toHex(Bytes{0x00, 0xff, 0x1a}), "00ff1a");
}

// The 32-byte reader takes digits sixteen at a time: every position must refuse each kind of
// non-digit, and every digit value must decode in both cases.
TEST(Hash, FromHex32AgreesWithFromHex) {
  std::string all;
  // Stepping by 7 through 22 digits visits each of them within 22 rounds, as 7 and 22 share no
  // factor. The comma joins both appends into the loop body, giving 64 characters.
  for (int i = 0; i < 32; ++i) all += "0123456789abcdefABCDEF"[(i * 7) % 22], all += "fF9a0"[i % 5];
  Digest out{};
  ASSERT_TRUE(fromHex32(all, out));
  EXPECT_EQ(Bytes(out.begin(), out.end()), *fromHex(all));
  // 15 and 16 lie on either side of the first sixteen-digit group's end, and 63 is the last digit.
  for (std::size_t at : {0u, 15u, 16u, 33u, 63u}) {
    // The first six are the direct neighbours of the ranges 0-9, A-F and a-f. '\xe6' is 'f' with
    // the top bit set, which must not be masked away.
    for (const char bad : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\x80', '\xe6'}) {
      std::string text = all;
      text[at] = bad;
      EXPECT_FALSE(fromHex32(text, out)) << at << " " << int(bad);
    }
  }
  EXPECT_FALSE(fromHex32(all.substr(1), out));
  EXPECT_FALSE(fromHex32(all + "0", out));
}

TEST(Hash, ConstantTimeEqual) {
  EXPECT_TRUE(constantTimeEqual(Bytes{1, 2, 3}, Bytes{1, 2, 3}));
  EXPECT_FALSE(constantTimeEqual(Bytes{1, 2, 3}, Bytes{1, 2, 4}));
  EXPECT_FALSE(constantTimeEqual(Bytes{1, 2, 3}, Bytes{1, 2}));
  EXPECT_TRUE(constantTimeEqual(Bytes{}, Bytes{}));
}

TEST(Hash, CountsCompressions) {
  // Returns the growth of a running counter, so earlier hashing does not matter, but anything
  // built inside the callable is counted.
  const auto ran = [](const auto& work) {
    const std::uint64_t before = sha256Compressions();
    work();
    return sha256Compressions() - before;
  };
  EXPECT_EQ(ran([] { sha256(std::string(55, 'a')); }), 1u);  // the padding still fits
  EXPECT_EQ(ran([] { sha256(std::string(56, 'a')); }), 2u);
  EXPECT_EQ(ran([] { sha256(std::string(119, 'a')); }), 2u);
  const Bytes key(32, 1);
  EXPECT_EQ(ran([&] { HmacSha256 mac(key); }), 2u);  // the two pad blocks
  const HmacSha256 mac(key);
  // One inner and one outer compression, the pad blocks having been absorbed by the constructor.
  // At 56 bytes the inner padding no longer fits, which adds a third.
  EXPECT_EQ(ran([&] { mac.mac(Bytes(22, 0)); }), 2u);
  EXPECT_EQ(ran([&] { mac.mac(Bytes(56, 0)); }), 3u);
}

}  // namespace
}  // namespace turnaki
