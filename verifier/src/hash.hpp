// SHA-256, HMAC-SHA-256 and the small byte helpers the engine shares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sha256_blocks.hpp"

namespace turnaki {

using Bytes = std::vector<std::uint8_t>;
using Digest = std::array<std::uint8_t, 32>;
using ByteView = std::span<const std::uint8_t>;

Digest sha256(ByteView data);
// The digest a state stands for, once its message's padding has been hashed.
inline Digest digestOf(const Sha256State& state) {
  Digest out;
  writeSha256Digest(out.data(), state);
  return out;
}
Digest sha256(std::string_view data);
Digest hmacSha256(ByteView key, ByteView message);

// HMAC-SHA-256 with the padded key's two hash states computed once, so that a stream pays two
// compressions per block instead of four.
class HmacSha256 {
 public:
  explicit HmacSha256(ByteView key);
  // The key whose two pad blocks (hmacPadBlock) are already compressed into these states.
  HmacSha256(const Sha256State& innerAfterPad, const Sha256State& outerAfterPad);
  Digest mac(ByteView message) const;
  // The MAC of a message of at most 55 bytes laid out by padLastBlock as the inner hash's last
  // block (its length counting the 64-byte pad before it): one compression per hash. The
  // stream's blocks take this path.
  Digest macOfPaddedBlock(const std::uint8_t* block) const;

 private:
  // Each state after its 64-byte pad block.
  Sha256State inner_;
  Sha256State outer_;
};

// The HMAC pad block of a key of at most 64 bytes: the key, zeros after it, each byte XOR `pad`
// (0x36 inner, 0x5c outer).
void hmacPadBlock(ByteView key, std::uint8_t pad, std::uint8_t* block);

// Lays out a message's last 64-byte block: its `tail` bytes (at most 55) are already at the start;
// adds 0x80, zeros and the bit length of all `total` bytes hashed, pad blocks included.
void padLastBlock(std::uint8_t* block, std::size_t tail, std::uint64_t total);

std::string toHex(ByteView bytes);
void appendHex(std::string& out, ByteView bytes);
// No value for odd lengths or characters outside 0-9, a-f, A-F.
std::optional<Bytes> fromHex(std::string_view text);
bool constantTimeEqual(ByteView a, ByteView b);
// Exactly 32 bytes of hex into out; false otherwise.
bool fromHex32(std::string_view text, Digest& out);
// True when text is exactly the lowercase hex of bytes.
bool isLowerHexOf(std::string_view text, ByteView bytes);

inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace turnaki
