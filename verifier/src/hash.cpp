#include "hash.hpp"

#include <openssl/crypto.h>

#include <cstring>

namespace turnaki {

namespace {
thread_local std::uint64_t compressions = 0;

// Blocks of a whole message of n bytes with its padding (at least 9 bytes: 0x80 and the length).
std::uint64_t paddedBlocks(std::size_t n) { return (n + 9 + 63) / 64; }
}  // namespace

std::uint64_t sha256Compressions() { return compressions; }

Digest sha256(ByteView data) {
  compressions += paddedBlocks(data.size());
  Digest out{};
  SHA256_CTX ctx;
  SHA256_Init(&ctx);
  SHA256_Update(&ctx, data.data(), data.size());
  SHA256_Final(out.data(), &ctx);
  return out;
}

Digest sha256(std::string_view data) { return sha256(asBytes(data)); }

HmacSha256::HmacSha256(ByteView key) {
  constexpr std::size_t kBlock = 64;
  std::array<std::uint8_t, kBlock> padded{};
  if (key.size() > kBlock) {
    const Digest hashed = sha256(key);
    std::memcpy(padded.data(), hashed.data(), hashed.size());
  } else if (!key.empty()) {
    std::memcpy(padded.data(), key.data(), key.size());
  }
  std::array<std::uint8_t, kBlock> pad{};
  for (std::size_t i = 0; i < kBlock; ++i) pad[i] = padded[i] ^ 0x36;
  SHA256_Init(&inner_);
  SHA256_Update(&inner_, pad.data(), kBlock);
  for (std::size_t i = 0; i < kBlock; ++i) pad[i] = padded[i] ^ 0x5c;
  SHA256_Init(&outer_);
  SHA256_Update(&outer_, pad.data(), kBlock);
  OPENSSL_cleanse(padded.data(), padded.size());
  OPENSSL_cleanse(pad.data(), pad.size());
  compressions += 2;
}

Digest HmacSha256::mac(ByteView message) const {
  // Both states already hold their 64-byte pad block.
  compressions += paddedBlocks(64 + message.size()) - 1 + paddedBlocks(64 + 32) - 1;
  Digest innerHash{};
  SHA256_CTX ctx = inner_;
  SHA256_Update(&ctx, message.data(), message.size());
  SHA256_Final(innerHash.data(), &ctx);
  Digest out{};
  ctx = outer_;
  SHA256_Update(&ctx, innerHash.data(), innerHash.size());
  SHA256_Final(out.data(), &ctx);
  return out;
}

Digest hmacSha256(ByteView key, ByteView message) { return HmacSha256(key).mac(message); }

void appendHex(std::string& out, ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * 2);
  char* p = out.data() + start;
  for (const std::uint8_t b : bytes) {
    *p++ = kDigits[b >> 4];
    *p++ = kDigits[b & 15];
  }
}

std::string toHex(ByteView bytes) {
  std::string out;
  appendHex(out, bytes);
  return out;
}

namespace {
// Digit values by character, -1 for anything else: a table keeps random hex free of branches.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::int8_t>(c - 'A' + 10);
  return t;
}();

int hexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }
}  // namespace

std::optional<Bytes> fromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = hexValue(text[2 * i]);
    const int lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

bool fromHex32(std::string_view text, Digest& out) {
  if (text.size() != 64) return false;
  int bad = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    const int hi = hexValue(text[2 * i]);
    const int lo = hexValue(text[2 * i + 1]);
    bad |= hi | lo;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return bad >= 0;
}

bool isLowerHexOf(std::string_view text, ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (text.size() != bytes.size() * 2) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (text[2 * i] != kDigits[bytes[i] >> 4] || text[2 * i + 1] != kDigits[bytes[i] & 15]) {
      return false;
    }
  }
  return true;
}

bool constantTimeEqual(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace turnaki
