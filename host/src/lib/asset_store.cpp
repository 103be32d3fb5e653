/*
 * Reads files out of a packed blob in place, without copying its tables. open() checks the header
 * and table bounds and keeps the offsets, find() hashes a key to one slot and has at() build the
 * entry, and decompress() turns that entry into the file's bytes. Entries are views into the blob,
 * so the blob must outlive them and the store.
 */
#include "asset_store.hpp"

#include <brotli/decode.h>

#include <bit>
#include <cstring>

#include "store_format.hpp"

static_assert(std::endian::native == std::endian::little, "the store is read in place as LE");

namespace turnaki {

std::uint32_t AssetStore::word(std::size_t offset) const {
  // Copying the bytes allows an offset that is not aligned for a 32-bit read.
  std::uint32_t value;
  std::memcpy(&value, blob_.data() + offset, sizeof value);
  return value;
}

std::optional<AssetStore> AssetStore::open(std::span<const std::uint8_t> blob) {
  if (blob.size() < store::kHeaderSize || std::memcmp(blob.data(), store::kMagic, 4) != 0) {
    return std::nullopt;
  }
  AssetStore s(blob);
  if (s.word(4) != store::kFormat) return std::nullopt;
  s.count_ = s.word(8);
  s.buckets_ = s.word(12);
  s.seed_ = s.word(16);
  s.displacements_ = s.word(20);
  s.slots_ = s.word(24);
  // Summed in 64 bits so a huge count cannot wrap past the check: 300,000,000 slots of 20 bytes
  // are 6,000,000,000, which 32 bits would cut to 1,705,032,704.
  const auto tables_end = std::uint64_t{s.slots_} + std::uint64_t{s.count_} * store::kSlotSize;
  if (std::uint64_t{s.displacements_} + std::uint64_t{s.buckets_} * 4 > blob.size() ||
      tables_end > blob.size() || (s.count_ > 0 && s.buckets_ == 0)) {
    return std::nullopt;
  }
  return s;
}

AssetEntry AssetStore::at(std::uint32_t slot) const {
  const std::size_t base = slots_ + std::size_t{slot} * store::kSlotSize;
  const std::uint32_t key_offset = word(base), key_length = word(base + 4);
  const std::uint32_t data_offset = word(base + 8), data_size = word(base + 12);
  return AssetEntry{
      .key = {reinterpret_cast<const char*>(blob_.data()) + key_offset, key_length},
      .compressed = blob_.subspan(data_offset, data_size),
      .size = word(base + 16),
  };
}

std::optional<AssetEntry> AssetStore::find(std::string_view key) const {
  if (count_ == 0) return std::nullopt;
  const auto bucket = static_cast<std::uint32_t>(store::hash_key(key, seed_) % buckets_);
  const std::uint32_t displacement = word(displacements_ + std::size_t{bucket} * 4);
  const auto slot = static_cast<std::uint32_t>(store::hash_key(key, displacement) % count_);
  AssetEntry entry = at(slot);
  // An unknown key also hashes to some slot, so this comparison is what tells a hit from a miss.
  if (entry.key != key) return std::nullopt;
  return entry;
}

std::optional<std::string> AssetStore::decompress(const AssetEntry& entry) {
  std::string out(entry.size, '\0');
  std::size_t decoded = out.size();
  const auto result =
      BrotliDecoderDecompress(entry.compressed.size(), entry.compressed.data(), &decoded,
                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != out.size()) return std::nullopt;
  return out;
}

}  // namespace turnaki
