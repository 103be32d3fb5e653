// Layout of the packed asset store, shared by the build-time packer and the reader.
//
// All integers are little-endian u32, offsets from the start of the blob:
//   header      magic "TKAS", format, key count n, bucket count r, seed,
//               displacements offset, slots offset
//   displacements  r x u32: per bucket, the seed that places its keys
//   slots       n x {key offset, key length, data offset, data size, raw size}
//   keys        the keys' bytes
//   data        Brotli streams; identical files share one stream
// A key lives in slot hash(key, displacement[hash(key, seed) % r]) % n.
#pragma once

#include <cstdint>
#include <string_view>

namespace turnaki::store {

inline constexpr char kMagic[4] = {'T', 'K', 'A', 'S'};
inline constexpr std::uint32_t kFormat = 1;
inline constexpr std::size_t kHeaderWords = 7;
inline constexpr std::size_t kHeaderSize = kHeaderWords * 4;
inline constexpr std::size_t kSlotWords = 5;
inline constexpr std::size_t kSlotSize = kSlotWords * 4;

// FNV-1a over the key, seeded, then a 64-bit finaliser so that nearby seeds give unrelated
// values (the displacement search relies on that).
constexpr std::uint64_t hash_key(std::string_view key, std::uint32_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (std::uint64_t{seed} * 0x9e3779b97f4a7c15ULL);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace turnaki::store
