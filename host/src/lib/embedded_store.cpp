#include <span>

#include "asset_store.hpp"
#include "platform.hpp"

// Bounds of the packed front end, placed in .rodata by the generated turnaki_assets.S (.incbin).
extern "C" {
extern const std::uint8_t turnaki_assets_begin[];
extern const std::uint8_t turnaki_assets_end[];
}

namespace turnaki {

const AssetStore& AssetStore::embedded() {
  static const AssetStore store = [] {
    auto opened = open(std::span(turnaki_assets_begin, turnaki_assets_end));
    if (!opened) fail_to_start("the embedded asset store is damaged");
    return *opened;
  }();
  return store;
}

}  // namespace turnaki
