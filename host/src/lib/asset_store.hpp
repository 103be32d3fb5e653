#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace turnaki {

// One stored file: where its compressed bytes are and how long it is once decompressed.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
  std::uint32_t size = 0;
};

// A read-only view over a packed store (see store_format.hpp). Opening only checks the header;
// a lookup hashes the key twice and compares one slot, so nothing is built at start.
class AssetStore {
 public:
  // Empty when the blob is not a store of the current format.
  static std::optional<AssetStore> open(std::span<const std::uint8_t> blob);

  // The store compiled into this executable.
  static const AssetStore& embedded();

  std::optional<AssetEntry> find(std::string_view key) const;
  std::uint32_t size() const { return count_; }
  AssetEntry at(std::uint32_t slot) const;

  // Empty when the stream is damaged; decompression never touches the disk.
  static std::optional<std::string> decompress(const AssetEntry& entry);

 private:
  explicit AssetStore(std::span<const std::uint8_t> blob) : blob_(blob) {}
  std::uint32_t word(std::size_t offset) const;

  std::span<const std::uint8_t> blob_;
  std::uint32_t count_ = 0;
  std::uint32_t buckets_ = 0;
  std::uint32_t seed_ = 0;
  std::uint32_t displacements_ = 0;
  std::uint32_t slots_ = 0;
};

}  // namespace turnaki
