/*
 * Checks the SHA-256 block functions against OpenSSL's SHA256_Transform: two messages at once, one
 * beside a queue of side jobs, and one alone. The tests pass whole 64-byte blocks and carry the
 * eight-word state from call to call, so padding is the caller's work. The fixture sets a shared
 * switch before a test body and turns it back on afterwards.
 */
#include "sha256_blocks.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstring>
#include <random>
#include <vector>

namespace turnaki {
namespace {

// OpenSSL's compression of the blocks, the reference.
Sha256State openSslCompress(Sha256State state, const std::uint8_t* blocks, std::size_t n) {
  SHA256_CTX ctx;
  SHA256_Init(&ctx);
  // Overwriting the words SHA256_Init set lets the compression start from any state.
  // SHA256_Transform adds no padding or length, so h holds the bare state afterwards.
  std::memcpy(ctx.h, state.data(), sizeof ctx.h);
  for (std::size_t i = 0; i < n; ++i) SHA256_Transform(&ctx, blocks + 64 * i);
  std::memcpy(state.data(), ctx.h, sizeof ctx.h);
  return state;
}

// Side jobs that chain: each job starts from the state the one before it left.
class ChainedJobs : public Sha256SideJobs {
 public:
  ChainedJobs(const std::vector<std::uint8_t>& blocks, std::size_t count)
      : blocks_(blocks), count_(count) {}
  bool next(Sha256State*& state, const std::uint8_t*& block) override {
    if (done_ == count_) return false;
    // Every job points at the same state_, so a job's result must be stored there before the next
    // job starts.
    state = &state_;
    block = blocks_.data() + 64 * done_++;
    return true;
  }
  const Sha256State& state() const { return state_; }

 private:
  // Held by reference: the vector must outlive the jobs and hold at least 64 * count_ bytes.
  const std::vector<std::uint8_t>& blocks_;
  std::size_t count_;
  std::size_t done_ = 0;
  Sha256State state_ = kSha256Initial;
};

// Both paths: the CPU's SHA instructions where this machine has them, and OpenSSL's.
class Sha256Blocks : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    sha256AllowCpuInstructions(GetParam());
    // Without this skip, a machine lacking the instructions would run the other path under the
    // wrong test name.
    if (GetParam() && !sha256UsesCpuInstructions()) GTEST_SKIP() << "no SHA instructions here";
  }
  void TearDown() override { sha256AllowCpuInstructions(true); }
};

TEST_P(Sha256Blocks, AgreeWithOpenSslAloneInPairsAndBesideSideJobs) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> a(64 * 5), b(64 * 5);
  for (auto& byte : a) byte = static_cast<std::uint8_t>(random());
  for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
  Sha256State start;
  for (auto& word : start) word = random();
  // Lengths 0 to 4 on each side cover empty, equal and unequal messages; a length of 0 must leave
  // the state as it was.
  for (std::size_t na = 0; na <= 4; ++na) {
    for (std::size_t nb = 0; nb <= 4; ++nb) {
      const std::uint64_t before = sha256Compressions();
      Sha256State x = start;
      Sha256State y = kSha256Initial;
      compressBlocksPair(x, a.data(), na, y, b.data(), nb);
      EXPECT_EQ(x, openSslCompress(start, a.data(), na)) << na << "," << nb;
      EXPECT_EQ(y, openSslCompress(kSha256Initial, b.data(), nb)) << na << "," << nb;
      // The counter goes up by blocks, not calls: lengths 3 and 1 add 4.
      EXPECT_EQ(sha256Compressions() - before, na + nb);

      Sha256State z = start;
      ChainedJobs side(b, nb);
      compressBlocksBeside(z, a.data(), na, side);
      // Runs whatever jobs the call above left over, so that the chain is complete before its
      // state is read.
      runSideJobs(side);
      EXPECT_EQ(z, openSslCompress(start, a.data(), na)) << na << "," << nb;
      EXPECT_EQ(side.state(), openSslCompress(kSha256Initial, b.data(), nb)) << na << "," << nb;
    }
    Sha256State alone = start;
    compressBlocks(alone, a.data(), na);
    EXPECT_EQ(alone, openSslCompress(start, a.data(), na)) << na;
  }
}

TEST_P(Sha256Blocks, DigestOfTheEmptyMessage) {
  // The empty message after padding: the byte 0x80, then zeros, the last eight bytes being its bit
  // length, 0.
  std::uint8_t block[64] = {0x80};
  Sha256State state = kSha256Initial;
  compressBlocks(state, block, 1);
  std::uint8_t digest[32];
  writeSha256Digest(digest, state);
  const std::uint8_t expected[32] = {0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14,
                                     0x9a, 0xfb, 0xf4, 0xc8, 0x99, 0x6f, 0xb9, 0x24,
                                     0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b, 0x93, 0x4c,
                                     0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55};
  EXPECT_EQ(std::memcmp(digest, expected, 32), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, Sha256Blocks, testing::Values(true, false), [](const auto& info) {
  return info.param ? "CpuInstructions" : "OpenSsl";
});

}  // namespace
}  // namespace turnaki
