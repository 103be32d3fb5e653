/*
 * Turns a witness and a domain into a repeatable sequence of bytes and derives integers, fractions
 * and weighted picks from it. Each 32-byte block is the HMAC of the domain and a counter;
 * advance() makes the next one when the reader runs out. The higher draws all consume the same
 * bytes through nextUint32, so the order of calls, and how many words each takes, decides every
 * later result. WitnessHashing prepares the key states and the first block ahead of time as a
 * chain of one-block jobs.
 */
#include "stream.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "js_value.hpp"
#include "text.hpp"

namespace turnaki {

HmacSha256 DrawStream::keyOf(ByteView witness) {
  if (witness.size() != 32) {
    throw DrawError("A witness must be exactly 32 bytes; received " +
                    std::to_string(witness.size()) + ".");
  }
  return HmacSha256(witness);
}

// ownKey_ is declared before key_, so it exists when its address is taken. That pointer into the
// object itself is one reason a stream cannot be copied.
DrawStream::DrawStream(ByteView witness, std::string_view domain)
    : ownKey_(keyOf(witness)), key_(&*ownKey_) {
  setDomain(domain);
}

DrawStream::DrawStream(const HmacSha256& key, std::string_view domain) : key_(&key) {
  setDomain(domain);
}

DrawStream::DrawStream(const HmacSha256& key, std::string_view domain, const Digest& firstBlock)
    : key_(&key) {
  setDomain(domain);
  // The same position advance() leaves after block 0: reading starts at its first byte, and the
  // next block made uses counter 1.
  block_ = firstBlock;
  offset_ = 0;
  counter_ = 1;
}

// The lengths passed for padding include the 64-byte pad block hashed before each message. A
// 51-byte domain just fits: 51 + 4 counter bytes + 1 marker byte + 8 length bytes = 64.
WitnessHashing::WitnessHashing(const Digest& witness, std::string_view domain) {
  hmacPadBlock(witness, 0x36, innerPad_.data());
  hmacPadBlock(witness, 0x5c, outerPad_.data());
  std::copy(domain.begin(), domain.end(), firstMessage_.begin());
  std::memset(firstMessage_.data() + domain.size(), 0, 4);  // counter 0
  padLastBlock(firstMessage_.data(), domain.size() + 4, 64 + domain.size() + 4);
  padLastBlock(firstOuterBlock_.data(), 32, 64 + 32);
  std::copy(witness.begin(), witness.end(), witnessBlock_.begin());
  padLastBlock(witnessBlock_.data(), witness.size(), witness.size());
}

bool WitnessHashing::next(Sha256State*& state, const std::uint8_t*& block) {
  // In an order where each job's inputs are ready: the first block's inner hash needs the inner
  // pad, its outer hash needs that and the outer pad.
  switch (step_++) {
    case 0:
      state = &inner_;
      block = innerPad_.data();
      return true;
    case 1:
      state = &outer_;
      block = outerPad_.data();
      return true;
    case 2:
      // Works on a copy, because the bare pad state is still needed for innerPadState(); case 3
      // does the same for the outer one.
      firstInner_ = inner_;
      state = &firstInner_;
      block = firstMessage_.data();
      return true;
    case 3:
      // The inner digest can be written only now, since the job handed out by case 2 has finished
      // by the time of this call.
      writeSha256Digest(firstOuterBlock_.data(), firstInner_);
      firstOuter_ = outer_;
      state = &firstOuter_;
      block = firstOuterBlock_.data();
      return true;
    case 4:
      state = &witness_;
      block = witnessBlock_.data();
      return true;
    default:
      // Holds the step in place, so further calls keep returning false.
      step_ = 5;
      return false;
  }
}

void DrawStream::setDomain(std::string_view domain) {
  // Domains are fixed ASCII names: only a lone surrogate would need the encoded copy.
  std::string encoded;
  if (hasLoneSurrogate(domain)) encoded = utf8Encode(domain);
  // An encoded copy is never empty when it was needed, as it holds at least one replacement
  // character.
  const std::string_view domainBytes = encoded.empty() ? domain : std::string_view(encoded);
  messageLength_ = domainBytes.size() + 4;
  // Up to 55 bytes leave room for the marker and length in one block. A 51-byte domain takes this
  // path; a 52-byte one fills message_, whose being non-empty is what advance() tests.
  if (messageLength_ <= 55) {
    std::copy(domainBytes.begin(), domainBytes.end(), paddedMessage_.begin());
    padLastBlock(paddedMessage_.data(), messageLength_, 64 + messageLength_);
  } else {
    message_.assign(domainBytes.begin(), domainBytes.end());
    message_.resize(messageLength_);
  }
}

void DrawStream::advance() {
  std::uint8_t* message = message_.empty() ? paddedMessage_.data() : message_.data();
  const std::size_t n = messageLength_;
  // The counter goes in big-endian over the last four bytes: 258 becomes 00 00 01 02.
  message[n - 4] = static_cast<std::uint8_t>(counter_ >> 24);
  message[n - 3] = static_cast<std::uint8_t>(counter_ >> 16);
  message[n - 2] = static_cast<std::uint8_t>(counter_ >> 8);
  message[n - 1] = static_cast<std::uint8_t>(counter_);
  block_ = message_.empty() ? key_->macOfPaddedBlock(message) : key_->mac(ByteView(message, n));
  offset_ = 0;
  ++counter_;
}

std::uint8_t DrawStream::nextByte() {
  if (offset_ >= block_.size()) advance();
  return block_[offset_++];
}

std::uint32_t DrawStream::nextUint32() {
  if (offset_ + 4 <= block_.size()) {
    const std::uint8_t* p = block_.data() + offset_;
    offset_ += 4;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  }
  // Single-byte reads can leave a word straddling two blocks: from offset 30 it takes two bytes
  // here and two from the next block.
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | nextByte();
  return value;
}

std::uint64_t DrawStream::nextUint53() {
  // Separate statements fix which word is read first; the first supplies the high 21 bits.
  const std::uint64_t w1 = nextUint32();
  const std::uint64_t w2 = nextUint32();
  return (w1 & 0x1FFFFF) << 32 | w2;
}

// Returns an integer from 0 to bound - 1. Bounds of 1 or less, and non-finite ones, give 0 without
// reading the stream, so they do not shift later draws.
double DrawStream::nextBelow(double bound) {
  if (!std::isfinite(bound) || bound <= 1) return 0;
  if (bound != std::floor(bound)) {
    throw DrawError("A draw bound must be an integer; asked for " + jsNumberToString(bound) + ".");
  }
  if (bound > kMaxSafeInteger) {
    throw DrawError("A draw cannot span more than 9007199254740991 outcomes; asked for " +
                    jsNumberToString(bound) + ".");
  }
  const auto b = static_cast<std::uint64_t>(bound);
  if (b > 4294967295u) {
    const std::uint64_t limit = acceptLimit(b);
    std::uint64_t r = 0;
    do r = nextUint53();
    while (r >= limit);
    return static_cast<double>(r % b);
  }
  // 32-bit division: the usual bounds are small, and this is the draw's inner loop.
  const auto b32 = static_cast<std::uint32_t>(b);
  // The same limit as acceptLimit, worked in 32 bits; the two must agree. For a bound of 10 it is
  // 4294967290, so the six highest words are drawn again and every remainder is equally likely.
  const std::uint32_t limit = 4294967295u - 4294967295u % b32;
  std::uint32_t r = 0;
  do r = nextUint32();
  while (r >= limit);
  return static_cast<double>(r % b32);
}

std::uint64_t DrawStream::acceptLimit(std::uint64_t bound) {
  constexpr std::uint64_t kTwo53 = 9007199254740992u;
  // Bounds above 32 bits are drawn from 53-bit words, so their limit is the largest multiple of
  // the bound within 2^53.
  if (bound > 4294967295u) return kTwo53 - kTwo53 % bound;
  // Built on 2^32 - 1, not 2^32, as the front end's engine does.
  return 4294967295u - 4294967295u % bound;
}

double DrawStream::nextFloat() { return static_cast<double>(nextUint53()) / 9007199254740992.0; }

double DrawStream::weightTotal(const std::vector<double>& weights) {
  if (weights.empty()) throw DrawError("Cannot pick from an empty weight list.");
  double total = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const double w = weights[i];
    if (!std::isfinite(w) || w < 0) {
      throw DrawError("Weight " + std::to_string(i) + " is " + jsNumberToString(w) +
                      "; weights must be finite and not negative.");
    }
    total += w;
  }
  // Also catches finite weights whose sum overflows to infinity.
  if (total > kMaxSafeInteger) {
    throw DrawError("Weights total " + jsNumberToString(total) +
                    ", beyond the 9007199254740991 a draw can divide exactly.");
  }
  return total;
}

std::size_t DrawStream::pickWeightedIndex(const std::vector<double>& weights) {
  const double total = weightTotal(weights);
  // When all weights are zero, every index is equally likely.
  if (total == 0) return static_cast<std::size_t>(nextBelow(static_cast<double>(weights.size())));
  double r = nextBelow(total);
  // Walks the weights until the draw falls inside one. For {2, 0, 3} and r = 2 the remainders are
  // 0, 0 and -3, giving index 2; a zero weight cannot turn r negative, so it is not picked here.
  for (std::size_t i = 0; i < weights.size(); ++i) {
    r -= weights[i];
    if (r < 0) return i;
  }
  // Still gives a valid index should floating-point subtraction leave r at zero or above.
  return weights.size() - 1;
}

}  // namespace turnaki
