// The seeded draw stream: HMAC-SHA-256(witness, domain || counter) blocks read byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hash.hpp"

namespace turnaki {

// A range error of the engine; its message is the fixed English text the front end uses.
class DrawError : public std::range_error {
 public:
  using std::range_error::range_error;
};

inline constexpr double kMaxSafeInteger = 9007199254740991.0;

class DrawStream {
 public:
  DrawStream(ByteView witness, std::string_view domain);
  // A stream on a witness's key built beforehand (see keyOf), which must outlive the stream.
  DrawStream(const HmacSha256& key, std::string_view domain);
  // The same with its first block (counter 0) computed beforehand (WitnessHashing).
  DrawStream(const HmacSha256& key, std::string_view domain, const Digest& firstBlock);
  DrawStream(const DrawStream&) = delete;
  DrawStream& operator=(const DrawStream&) = delete;

  std::uint8_t nextByte();
  std::uint32_t nextUint32();
  std::uint64_t nextUint53();
  double nextBelow(double bound);
  double nextFloat();
  // Shuffles the list in place (callers copy first when they need the original).
  template <typename T>
  void shuffleInPlace(std::vector<T>& items);
  std::size_t pickWeightedIndex(const std::vector<double>& weights);
  // The total pickWeightedIndex divides, after the same checks and with the same errors.
  static double weightTotal(const std::vector<double>& weights);

  // The HMAC key of a witness; throws DrawError unless it is 32 bytes.
  static HmacSha256 keyOf(ByteView witness);

  // Words at or above this limit are drawn again (bound in 2..2^53-1); exposed for tests.
  static std::uint64_t acceptLimit(std::uint64_t bound);

  // Blocks produced so far and the read position, for tests.
  std::uint32_t counter() const { return counter_; }
  std::size_t offset() const { return offset_; }

 private:
  void advance();
  void setDomain(std::string_view domain);

  std::optional<HmacSha256> ownKey_;  // when built from the witness here
  const HmacSha256* key_;
  std::vector<std::uint8_t> message_;  // domain bytes followed by the 4-byte counter, when long
  // The same for domains up to 51 bytes, laid out as the inner hash's last block (padding and
  // length included), so that only the counter changes from block to block.
  std::array<std::uint8_t, 64> paddedMessage_{};
  std::size_t messageLength_ = 0;
  Digest block_{};
  std::size_t offset_ = block_.size();  // the empty initial block
  std::uint32_t counter_ = 0;
};

// What a replay hashes from a 32-byte witness alone: its SHA-256 (the commitment), the stream key's
// two pad states and the stream's first block, as side jobs to run beside the input digest (they
// need nothing from it). The domain must be ASCII of at most 51 bytes, as the draws' domains are.
class WitnessHashing : public Sha256SideJobs {
 public:
  WitnessHashing(const Digest& witness, std::string_view domain);
  WitnessHashing(const WitnessHashing&) = delete;
  WitnessHashing& operator=(const WitnessHashing&) = delete;

  bool next(Sha256State*& state, const std::uint8_t*& block) override;

  // Each once every job has run.
  Digest witnessHash() const { return digestOf(witness_); }
  // The stream key's pad states, for HmacSha256(inner, outer).
  const Sha256State& innerPadState() const { return inner_; }
  const Sha256State& outerPadState() const { return outer_; }
  Digest firstBlock() const { return digestOf(firstOuter_); }

 private:
  int step_ = 0;
  Sha256State inner_ = kSha256Initial;
  Sha256State outer_ = kSha256Initial;
  Sha256State firstInner_;
  Sha256State firstOuter_;
  Sha256State witness_ = kSha256Initial;
  // Blocks left uninitialised: the constructor and next() write every byte that is hashed.
  std::array<std::uint8_t, 64> innerPad_;
  std::array<std::uint8_t, 64> outerPad_;
  std::array<std::uint8_t, 64> firstMessage_;  // the domain and counter 0, padded
  std::array<std::uint8_t, 64> firstOuterBlock_;
  std::array<std::uint8_t, 64> witnessBlock_;
};

template <typename T>
void DrawStream::shuffleInPlace(std::vector<T>& items) {
  for (std::size_t i = items.size(); i-- > 1;) {
    const auto j = static_cast<std::size_t>(nextBelow(static_cast<double>(i + 1)));
    std::swap(items[i], items[j]);
  }
}

}  // namespace turnaki
