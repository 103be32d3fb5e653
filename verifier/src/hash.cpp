#include "hash.hpp"

#include <openssl/sha.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace turnaki {

namespace {
// Blocks of a whole message of n bytes with its padding (at least 9 bytes: 0x80 and the length).
std::uint64_t paddedBlocks(std::size_t n) { return (n + 9 + 63) / 64; }
}  // namespace

void padLastBlock(std::uint8_t* block, std::size_t tail, std::uint64_t total) {
  block[tail] = 0x80;
  std::memset(block + tail + 1, 0, 56 - tail - 1);
  const std::uint64_t bits = total * 8;
  for (int i = 0; i < 8; ++i) block[63 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

Digest sha256(ByteView data) {
  if (data.size() <= 55) {  // one block, as a witness's commitment is
    std::array<std::uint8_t, 64> block;
    if (!data.empty()) std::memcpy(block.data(), data.data(), data.size());
    padLastBlock(block.data(), data.size(), data.size());
    Sha256State state = kSha256Initial;
    compressBlocks(state, block.data(), 1);
    return digestOf(state);
  }
  Digest out{};
  countSha256Compressions(paddedBlocks(data.size()));
  SHA256_CTX ctx;
  SHA256_Init(&ctx);
  SHA256_Update(&ctx, data.data(), data.size());
  SHA256_Final(out.data(), &ctx);
  return out;
}

Digest sha256(std::string_view data) { return sha256(asBytes(data)); }

void hmacPadBlock(ByteView key, std::uint8_t pad, std::uint8_t* block) {
  std::memset(block, pad, 64);
  for (std::size_t i = 0; i < key.size(); ++i) block[i] = static_cast<std::uint8_t>(key[i] ^ pad);
}

HmacSha256::HmacSha256(ByteView key) {
  constexpr std::size_t kBlock = 64;
  Digest hashed{};
  if (key.size() > kBlock) {
    hashed = sha256(key);
    key = hashed;
  }
  // Each pad is one whole block, compressed straight into its state.
  std::array<std::uint8_t, kBlock> pad;
  hmacPadBlock(key, 0x36, pad.data());
  inner_ = kSha256Initial;
  compressBlocks(inner_, pad.data(), 1);
  hmacPadBlock(key, 0x5c, pad.data());
  outer_ = kSha256Initial;
  compressBlocks(outer_, pad.data(), 1);
  // No cleansing of the pads: the key is a draw's witness, which its record publishes.
}

HmacSha256::HmacSha256(const Sha256State& innerAfterPad, const Sha256State& outerAfterPad)
    : inner_(innerAfterPad), outer_(outerAfterPad) {}

namespace {
// OpenSSL's context for a state that has hashed one 64-byte block.
SHA256_CTX contextAfterOneBlock(const Sha256State& state) {
  SHA256_CTX ctx;
  SHA256_Init(&ctx);
  std::memcpy(ctx.h, state.data(), sizeof ctx.h);
  ctx.Nl = 64 * 8;
  return ctx;
}
}  // namespace

Digest HmacSha256::mac(ByteView message) const {
  // Both states already hold their 64-byte pad block.
  countSha256Compressions(paddedBlocks(64 + message.size()) - 1 + paddedBlocks(64 + 32) - 1);
  Digest innerHash{};
  SHA256_CTX ctx = contextAfterOneBlock(inner_);
  SHA256_Update(&ctx, message.data(), message.size());
  SHA256_Final(innerHash.data(), &ctx);
  Digest out{};
  ctx = contextAfterOneBlock(outer_);
  SHA256_Update(&ctx, innerHash.data(), innerHash.size());
  SHA256_Final(out.data(), &ctx);
  return out;
}

Digest HmacSha256::macOfPaddedBlock(const std::uint8_t* block) const {
  Sha256State state = inner_;
  compressBlocks(state, block, 1);
  std::array<std::uint8_t, 64> outerBlock;
  writeSha256Digest(outerBlock.data(), state);
  padLastBlock(outerBlock.data(), 32, 64 + 32);
  state = outer_;
  compressBlocks(state, outerBlock.data(), 1);
  return digestOf(state);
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
#if defined(__SSE2__)
  // Sixteen digits at a time: each byte checked against both digit ranges (bytes from 0x80 are
  // negative, so no range takes them), turned into its value, and pairs joined into bytes.
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  __m128i valid = _mm_set1_epi8(-1);
  __m128i values[4];
  for (int i = 0; i < 4; ++i) {
    const __m128i c = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(text.data() + 16 * static_cast<std::size_t>(i)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
    const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
    valid = _mm_and_si128(valid, _mm_or_si128(digit, letter));
    const __m128i value = _mm_add_epi8(_mm_and_si128(c, nibble), _mm_and_si128(letter, nine));
    // In each 16-bit lane the first digit is the low byte: high nibble first.
    values[i] =
        _mm_and_si128(_mm_or_si128(_mm_slli_epi16(value, 4), _mm_srli_epi16(value, 8)), lowByte);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), _mm_packus_epi16(values[0], values[1]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + 16),
                   _mm_packus_epi16(values[2], values[3]));
  return _mm_movemask_epi8(valid) == 0xFFFF;
#else
  int bad = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    const int hi = hexValue(text[2 * i]);
    const int lo = hexValue(text[2 * i + 1]);
    bad |= hi | lo;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return bad >= 0;
#endif
}

namespace {
// Each byte's two lowercase hex digits.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  std::array<std::array<char, 2>, 256> t{};
  constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t b = 0; b < 256; ++b) t[b] = {kDigits[b >> 4], kDigits[b & 15]};
  return t;
}();
}  // namespace

bool isLowerHexOf(std::string_view text, ByteView bytes) {
  if (text.size() != bytes.size() * 2) return false;
  if (bytes.size() == 32) {  // digests: written out whole, compared in one go
    char hex[64];
    for (std::size_t i = 0; i < 32; ++i) std::memcpy(hex + 2 * i, kHexPairs[bytes[i]].data(), 2);
    return std::memcmp(hex, text.data(), 64) == 0;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (std::memcmp(text.data() + 2 * i, kHexPairs[bytes[i]].data(), 2) != 0) return false;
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
