/*
 * Checks the deterministic byte stream behind the draws, from raw bytes up through words, bounded
 * integers, shuffles and weighted picks. Expected bytes come from HMAC blocks computed here from
 * the witness, the domain and a counter. Streams opened with the same witness and domain give the
 * same bytes, so several tests use a second stream as the reference for the first. counter() and
 * offset() show how much a call consumed, which matters because each value depends on how much was
 * read before it.
 */
#include "stream.hpp"

#include <gtest/gtest.h>

#include <set>

#include "support.hpp"

namespace turnaki {
namespace {

using test::witnessOf;

// Computes one 32-byte block as the HMAC, keyed by the witness, of the domain followed directly by
// the counter in four big-endian bytes. Counter 1 appends 00 00 00 01.
Bytes block(const Bytes& witness, std::string_view domain, std::uint32_t counter) {
  Bytes message(domain.begin(), domain.end());
  for (int shift = 24; shift >= 0; shift -= 8) message.push_back(std::uint8_t(counter >> shift));
  const Digest mac = hmacSha256(witness, message);
  return Bytes(mac.begin(), mac.end());
}

// Fails when f returns normally or when the message differs by even a character. An exception of
// another type is not caught here and ends the calling test.
template <typename F>
void expectError(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const DrawError& e) {
    EXPECT_EQ(e.what(), message);
  }
}

TEST(DrawStream, BytesAreHmacBlocksOfDomainAndCounter) {
  const Bytes w = witnessOf(1);
  DrawStream stream(w, "turnaki/teams/v1");
  const Bytes b0 = block(w, "turnaki/teams/v1", 0);
  const Bytes b1 = block(w, "turnaki/teams/v1", 1);
  for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(stream.nextByte(), b0[i]);
  // The counter is the number of blocks made so far. It stays at 1 after 32 bytes because the next
  // block is made only when a byte of it is needed.
  EXPECT_EQ(stream.counter(), 1u);
  EXPECT_EQ(stream.nextByte(), b1[0]);  // the 33rd byte opens block 1
  EXPECT_EQ(stream.counter(), 2u);
}

TEST(DrawStream, WitnessHashingGivesTheCommitmentTheKeyAndTheFirstBlock) {
  // Run alone and beside a long message, on both hashing paths.
  const std::vector<std::uint8_t> other(64 * 9, 0x5a);
  for (const bool cpu : {true, false}) {
    sha256AllowCpuInstructions(cpu);
    // The length of the message changes how much of the witness hashing can run beside it.
    // runSideJobs finishes the rest, and the results must not depend on that split.
    for (const std::size_t besideBlocks : {0u, 2u, 9u}) {
      const Bytes w = witnessOf(static_cast<std::uint8_t>(besideBlocks + 3));
      Digest witness;
      std::copy(w.begin(), w.end(), witness.begin());
      WitnessHashing hashing(witness, kWinnersDomain);
      Sha256State state = kSha256Initial;
      compressBlocksBeside(state, other.data(), besideBlocks, hashing);
      runSideJobs(hashing);
      EXPECT_EQ(hashing.witnessHash(), sha256(w)) << besideBlocks;
      const Bytes b0 = block(w, kWinnersDomain, 0);
      const Bytes b1 = block(w, kWinnersDomain, 1);
      const Digest first = hashing.firstBlock();
      EXPECT_EQ(Bytes(first.begin(), first.end()), b0);
      // The key is rebuilt from the two pad states, without the witness. The stream gets block 0
      // ready made, so only the second 32 bytes prove that the key and the counter carry on
      // correctly.
      const HmacSha256 key(hashing.innerPadState(), hashing.outerPadState());
      DrawStream stream(key, kWinnersDomain, first);
      for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(stream.nextByte(), b0[i]);
      for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(stream.nextByte(), b1[i]);  // made by the key
    }
  }
  // The loop's last pass leaves the instructions switched off, which would carry over into later
  // tests.
  sha256AllowCpuInstructions(true);
}

TEST(DrawStream, WordsAreBigEndianAndStraddleBlocks) {
  const Bytes w = witnessOf(2);
  const Bytes b0 = block(w, "turnaki/winners/v1", 0);
  const Bytes b1 = block(w, "turnaki/winners/v1", 1);
  DrawStream stream(w, "turnaki/winners/v1");
  // The first byte is widened before the shift because 0x80 or more moved up 24 bits does not fit
  // a signed int.
  EXPECT_EQ(stream.nextUint32(), std::uint32_t(b0[0]) << 24 | b0[1] << 16 | b0[2] << 8 | b0[3]);
  for (int i = 1; i < 8; ++i) stream.nextUint32();
  EXPECT_EQ(stream.counter(), 1u);  // eight words use exactly one block
  stream.nextUint32();
  EXPECT_EQ(stream.counter(), 2u);

  DrawStream straddle(w, "turnaki/winners/v1");
  // After 30 bytes, two are left in block 0, so the word takes its last two bytes and then the
  // first two of block 1.
  for (int i = 0; i < 30; ++i) straddle.nextByte();
  EXPECT_EQ(straddle.nextUint32(), std::uint32_t(b0[30]) << 24 | b0[31] << 16 | b1[0] << 8 | b1[1]);
}

TEST(DrawStream, Uint53DropsTheTopElevenBitsOfTheFirstWord) {
  const Bytes w = witnessOf(3);
  DrawStream words(w, "d");
  const std::uint64_t w1 = words.nextUint32(), w2 = words.nextUint32();
  DrawStream stream(w, "d");
  // The mask keeps the low 21 bits of the first word, and 21 + 32 = 53. A first word of 0xFFE00001
  // counts as 1 and gives 4294967296 + w2.
  EXPECT_EQ(stream.nextUint53(), (w1 & 0x1FFFFF) * 4294967296u + w2);
  DrawStream again(w, "d");
  // The divisor is 2^53, so the result lies in [0, 1) and the division loses nothing.
  EXPECT_EQ(again.nextFloat(),
            static_cast<double>((w1 & 0x1FFFFF) * 4294967296u + w2) / 9007199254740992.0);
}

TEST(DrawStream, AcceptLimits) {
  // Each limit is a multiple of its bound, below which all remainders occur equally often. Bounds
  // under 2^32 use the largest multiple not above 2^32 - 1, so 2 gives 4294967294. Larger bounds
  // use the largest multiple not above 2^53: 4294967297 * 2097151 = 9007194961870847.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> limits = {
      {2, 4294967294u},
      {3, 4294967295u},
      {6, 4294967292u},
      {10, 4294967290u},
      {100, 4294967200u},
      {1000, 4294967000u},
      {2147483648u, 2147483648u},
      {4294967295u, 4294967295u},
      {4294967296u, 9007199254740992u},
      {4294967297u, 9007194961870847u},
  };
  for (const auto& [bound, limit] : limits)
    EXPECT_EQ(DrawStream::acceptLimit(bound), limit) << bound;
}

TEST(DrawStream, NextBelowSmallBoundsConsumeNothing) {
  DrawStream stream(witnessOf(4), "d");
  // These bounds leave nothing to choose, so the result is 0 and not even the first block is made.
  // Infinity takes this way too and does not reach the error for too wide a span.
  for (const double bound : {1.0, 0.0, -5.0, double(INFINITY), double(NAN)})
    EXPECT_EQ(stream.nextBelow(bound), 0);
  EXPECT_EQ(stream.counter(), 0u);
  expectError([&] { stream.nextBelow(2.5); }, "A draw bound must be an integer; asked for 2.5.");
  expectError(
      [&] { stream.nextBelow(9007199254740992.0); },
      "A draw cannot span more than 9007199254740991 outcomes; asked for 9007199254740992.");
}

TEST(DrawStream, NextBelowStaysInRangeOnBothPaths) {
  // The bounds 4294967295 and 4294967297 lie on either side of 2^32, where a draw changes from one
  // word to two. The last bound is the largest accepted.
  for (const double bound : {2.0, 3.0, 1000.0, 4294967295.0, 4294967297.0, 9007199254740991.0}) {
    DrawStream stream(witnessOf(5), "d");
    for (int i = 0; i < 200; ++i) {
      const double r = stream.nextBelow(bound);
      EXPECT_TRUE(r >= 0 && r < bound && r == std::floor(r)) << bound;
    }
  }
  // Narrow draws use one word each unless a word is rejected; wide draws use two.
  DrawStream narrow(witnessOf(6), "d");
  narrow.nextBelow(10);
  EXPECT_EQ(narrow.offset(), 4u);
  DrawStream wide(witnessOf(6), "d");
  // The limit for this bound is 2^53 itself, so no 53-bit value can be rejected and the draw takes
  // exactly 8 bytes.
  wide.nextBelow(4294967296.0);
  EXPECT_EQ(wide.offset(), 8u);
}

TEST(DrawStream, Shuffle) {
  DrawStream one(witnessOf(7), "d");
  std::vector<int> single{42};
  one.shuffleInPlace(single);
  EXPECT_EQ(single, std::vector<int>{42});
  EXPECT_EQ(one.counter(), 0u);

  DrawStream two(witnessOf(7), "d");
  std::vector<int> pair{1, 2};
  two.shuffleInPlace(pair);
  EXPECT_EQ(two.offset(), 4u);

  DrawStream many(witnessOf(7), "d");
  std::vector<int> items(50);
  for (int i = 0; i < 50; ++i) items[i] = i;
  many.shuffleInPlace(items);
  // Fifty distinct values in fifty places show that no item was lost or doubled. The resulting
  // order is not checked here.
  EXPECT_EQ(std::set<int>(items.begin(), items.end()).size(), 50u);
}

TEST(DrawStream, PickWeightedIndex) {
  DrawStream zeros(witnessOf(8), "d"), below(witnessOf(8), "d");
  for (int i = 0; i < 20; ++i) {
    // When all weights are zero, the pick is uniform over the indices. Twenty rounds in step also
    // show that it reads as much of the stream as nextBelow(3).
    EXPECT_EQ(zeros.pickWeightedIndex({0, 0, 0}), static_cast<std::size_t>(below.nextBelow(3)));
  }
  DrawStream stream(witnessOf(9), "d");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(stream.pickWeightedIndex({0, 5}), 1u);
  DrawStream single(witnessOf(9), "d");
  EXPECT_EQ(single.pickWeightedIndex({1}), 0u);
  // The weights total 1, so the draw has one outcome and reads nothing. The walk must still pass
  // the zero weight at index 0.
  EXPECT_EQ(single.pickWeightedIndex({0, 1, 0}), 1u);
  EXPECT_EQ(single.counter(), 0u);

  // The walk picks index i exactly when r falls in [w0+…+w(i-1), w0+…+wi).
  DrawStream walk(witnessOf(10), "d"), twin(witnessOf(10), "d");
  for (int i = 0; i < 50; ++i) {
    const double r = twin.nextBelow(10);
    // The weights total 10: r of 0 to 2 gives index 0, 3 and 4 give index 2, and 5 to 9 give index
    // 3. Index 1 has weight 0 and so an empty range.
    EXPECT_EQ(walk.pickWeightedIndex({3, 0, 2, 5}), r < 3 ? 0u : r < 5 ? 2u : 3u);
  }

  expectError([&] { stream.pickWeightedIndex({}); }, "Cannot pick from an empty weight list.");
  expectError(
      [&] {
        stream.pickWeightedIndex({2, -1});
      },
      "Weight 1 is -1; weights must be finite and not negative.");
  expectError(
      [&] {
        stream.pickWeightedIndex({1, INFINITY});
      },
      "Weight 1 is Infinity; weights must be finite and not negative.");
  expectError(
      [&] {
        // Each weight is valid by itself; the total is refused. The exact sum, 2^53 + 1, has no
        // double and rounds to 9007199254740992, the number in the message.
        stream.pickWeightedIndex({9007199254740991.0, 2});
      },
      "Weights total 9007199254740992, beyond the 9007199254740991 a draw can divide "
      "exactly.");
  expectError(
      [&] {
        // Fractional weights pass the check on single weights. It is their total, 1.5 + 1 = 2.5,
        // that fails as a draw bound.
        stream.pickWeightedIndex({1.5, 1});
      },
      "A draw bound must be an integer; asked for 2.5.");
}

TEST(DrawStream, DomainsSeparateStreamsAndWitnessLengthIsChecked) {
  DrawStream a(witnessOf(11), "turnaki/winners/v1"), b(witnessOf(11), "turnaki/shuffle/v1");
  EXPECT_NE(a.nextUint53(), b.nextUint53());
  expectError([] { DrawStream s(Bytes(31), "d"); },
              "A witness must be exactly 32 bytes; received 31.");
}

}  // namespace
}  // namespace turnaki
