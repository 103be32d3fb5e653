#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace turnaki::packer {

struct PackStats {
  std::size_t files = 0;
  std::size_t distinct = 0;
  std::uint64_t raw_bytes = 0;
  std::uint64_t stored_bytes = 0;
  std::size_t reused = 0;  // streams taken from the cache
};

// Packs every regular file under `root` into a store blob (layout in store_format.hpp), keyed by
// its path below `root` with a leading "/". Throws std::runtime_error on unreadable input.
// With a `cache` folder, compressed streams are kept there by content digest and reused, so a
// rebuilt front end only costs the files that changed; entries not used by this pack are removed.
std::vector<std::uint8_t> pack_directory(const std::filesystem::path& root, int quality,
                                         PackStats* stats = nullptr,
                                         const std::filesystem::path& cache = {});

}  // namespace turnaki::packer
