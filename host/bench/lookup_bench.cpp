// Asset lookup cost over every key of the embedded store: the exact-key hash lookup and the full
// request resolution (decode, fallbacks), and the Brotli decompression each response costs.
// Prints a table: ns per lookup against the 2 µs aim.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "asset_store.hpp"
#include "request.hpp"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double ns_per_call(std::size_t calls_per_round, F&& round) {
  std::vector<double> rounds;
  for (int r = 0; r < 7; ++r) {
    const auto start = Clock::now();
    round();
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    rounds.push_back(took.count() / static_cast<double>(calls_per_round));
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

}  // namespace

int main() {
  using namespace turnaki;
  const auto open_start = Clock::now();
  const AssetStore& store = AssetStore::embedded();
  const std::chrono::duration<double, std::micro> open_us = Clock::now() - open_start;

  std::vector<std::string> keys;
  for (std::uint32_t slot = 0; slot < store.size(); ++slot) keys.emplace_back(store.at(slot).key);
  std::vector<std::string> pages;  // as a browser asks for them: no ".html", trailing slash
  for (const auto& k : keys) {
    std::string p = k;
    if (p.ends_with("/index.html"))
      p.resize(p.size() - 10);
    else if (p.ends_with(".html"))
      p.resize(p.size() - 5);
    pages.push_back(p);
  }
  std::vector<std::string> unknown;
  for (const auto& k : keys) unknown.push_back(k + "/missing");
  constexpr int kRepeat = 2000;
  std::size_t found = 0;
  const double find_ns = ns_per_call(keys.size() * kRepeat, [&] {
    for (int i = 0; i < kRepeat; ++i)
      for (const auto& k : keys) found += store.find(k).has_value();
  });
  const double resolve_ns = ns_per_call(pages.size() * kRepeat, [&] {
    for (int i = 0; i < kRepeat; ++i)
      for (const auto& p : pages) found += resolve_request(store, p).has_value();
  });
  const double miss_ns = ns_per_call(unknown.size() * kRepeat, [&] {
    for (int i = 0; i < kRepeat; ++i)
      for (const auto& u : unknown) found += resolve_request(store, u).has_value();
  });
  // Decompression, as each request pays it: the start page's script (the largest asset) and
  // the whole store once over.
  AssetEntry largest = store.at(0);
  std::size_t total_bytes = 0;
  for (std::uint32_t slot = 0; slot < store.size(); ++slot) {
    const AssetEntry entry = store.at(slot);
    total_bytes += entry.size;
    if (entry.size > largest.size) largest = entry;
  }
  const double largest_ns =
      ns_per_call(1, [&] { found += AssetStore::decompress(largest)->size(); });
  const double all_ns = ns_per_call(1, [&] {
    for (std::uint32_t slot = 0; slot < store.size(); ++slot)
      found += AssetStore::decompress(store.at(slot))->size();
  });
  std::printf("| measure | value | aim |\n|---|---|---|\n");
  std::printf("| keys in store | %u | |\n", store.size());
  std::printf("| open embedded store | %.2f us | no work per asset |\n", open_us.count());
  std::printf("| exact-key lookup | %.0f ns/key | < 2000 ns |\n", find_ns);
  std::printf("| request resolution (page paths) | %.0f ns/request | < 2000 ns |\n", resolve_ns);
  std::printf("| unknown path to start page | %.0f ns/request | < 2000 ns |\n", miss_ns);
  std::printf("| decompress the largest asset (%.*s, %zu KiB) | %.2f ms | |\n",
              static_cast<int>(largest.key.size()), largest.key.data(),
              static_cast<std::size_t>(largest.size / 1024), largest_ns / 1e6);
  std::printf("| decompress every asset once (%zu KiB) | %.2f ms | |\n", total_bytes / 1024,
              all_ns / 1e6);
  return found > 0 ? 0 : 1;
}
