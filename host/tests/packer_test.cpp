/*
 * Tests the packer and AssetStore against each other: pack_directory turns a folder into a blob,
 * AssetStore::open reads it, and find and decompress must give back the original bytes. Most tests
 * build a small folder with TempDir; the first uses the real front end build and its embedded
 * blob. The store's entries point into the blob, so each blob has to stay alive and unmoved while
 * its store is in use.
 */
#include "packer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "asset_store.hpp"
#include "temp_dir.hpp"

namespace turnaki {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Converts char to std::uint8_t one element at a time, as the store works on unsigned bytes.
std::vector<std::uint8_t> read_blob(const fs::path& path) {
  const auto bytes = read_bytes(path);
  return {bytes.begin(), bytes.end()};
}

// The store the build embeds gives back every file of the front end's build, byte for byte.
TEST(Packer, EmbeddedStoreRoundTripsTheFrontEndBuild) {
  const auto blob = read_blob(TURNAKI_ASSETS_BIN);
  const auto store = AssetStore::open(blob);
  ASSERT_TRUE(store);
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(TURNAKI_WEB_DIST)) {
    if (!item.is_regular_file()) continue;
    ++files;
    const auto key = "/" + item.path().lexically_relative(TURNAKI_WEB_DIST).generic_string();
    const auto entry = store->find(key);
    ASSERT_TRUE(entry) << key;
    EXPECT_EQ(AssetStore::decompress(*entry), read_bytes(item.path())) << key;
  }
  EXPECT_GT(files, 0u);
  // Every file was found under its own key, so an equal count also proves that the store holds no
  // extra keys.
  EXPECT_EQ(store->size(), files);
}

TEST(Packer, StoresIdenticalFilesOnceAndKeepsEveryKey) {
  TempDir dist;
  const std::string shell(5000, 's');
  dist.write("login.html", shell);
  dist.write("library/index.html", shell);
  dist.write("auth/callback.html", shell);
  dist.write("fonts/a.woff2", "font bytes");
  dist.write("assets/fonts/a.woff2", "font bytes");
  dist.write("empty.txt", "");
  dist.write("index.html", "start");

  packer::PackStats stats;
  const auto blob = packer::pack_directory(dist.path(), 11, &stats);
  // Seven files but four contents: the shell (three times), the font bytes (twice), the empty file
  // and "start".
  EXPECT_EQ(stats.files, 7u);
  EXPECT_EQ(stats.distinct, 4u);
  const auto store = AssetStore::open(blob);
  ASSERT_TRUE(store);

  const auto login = store->find("/login.html"), library = store->find("/library/index.html");
  ASSERT_TRUE(login && library);
  // Compares addresses, not bytes: two equal copies of the stream would pass a content check but
  // fail this one.
  EXPECT_EQ(login->compressed.data(), library->compressed.data());
  EXPECT_EQ(AssetStore::decompress(*library), shell);
  EXPECT_EQ(store->find("/fonts/a.woff2")->compressed.data(),
            store->find("/assets/fonts/a.woff2")->compressed.data());
  EXPECT_EQ(AssetStore::decompress(*store->find("/empty.txt")), "");

  // The shell's bytes appear once in the blob: 4 distinct streams, not 7.
  std::set<const std::uint8_t*> streams;
  for (std::uint32_t slot = 0; slot < store->size(); ++slot) {
    streams.insert(store->at(slot).compressed.data());
  }
  EXPECT_EQ(streams.size(), 4u);
}

TEST(Packer, PerfectHashFindsEveryKeyOfALargeStoreAndNothingElse) {
  TempDir dist;
  std::vector<std::string> keys;
  // Spreads the files over folders p0 to p14, so 1499 becomes p14/guide-1499.html. Each file holds
  // its own number, which makes a lookup that lands on the wrong slot show up as wrong content.
  for (int i = 0; i < 1500; ++i) {
    std::string name = "p";  // built step by step: GCC 12 warns falsely on "p" + string
    name += std::to_string(i / 100);
    name += "/guide-" + std::to_string(i) + ".html";
    dist.write(name, std::to_string(i));
    keys.push_back("/" + name);
  }
  const auto blob = packer::pack_directory(dist.path(), 1);
  const auto store = AssetStore::open(blob);
  ASSERT_TRUE(store);
  ASSERT_EQ(store->size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto entry = store->find(keys[i]);
    ASSERT_TRUE(entry) << keys[i];
    EXPECT_EQ(AssetStore::decompress(*entry), std::to_string(i));
    // A perfect hash also sends an unknown key to some occupied slot, so only comparing the stored
    // key can reject it.
    EXPECT_FALSE(store->find(keys[i] + "x"));
  }
  EXPECT_FALSE(store->find(""));
  EXPECT_FALSE(store->find("/"));
}

TEST(Packer, CacheReusesUnchangedStreamsAndNeverTrustsADamagedOne) {
  TempDir dist, cache;
  dist.write("index.html", std::string(3000, 'i'));
  dist.write("assets/app.js", std::string(3000, 'a'));
  dist.write("assets/copy.js", std::string(3000, 'a'));

  packer::PackStats first, second, third;
  const auto fresh = packer::pack_directory(dist.path(), 11, &first, cache.path());
  EXPECT_EQ(first.reused, 0u);
  const auto again = packer::pack_directory(dist.path(), 11, &second, cache.path());
  // Two, not three: app.js and copy.js have the same bytes, so the cache is asked for their stream
  // once.
  EXPECT_EQ(second.reused, 2u);
  EXPECT_EQ(again, fresh);

  // Damage every cached stream and change one file: the result still round-trips, and the
  // stream of the file that went away is dropped from the cache.
  for (const auto& entry : fs::directory_iterator(cache.path())) {
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "junk";
  }
  dist.write("index.html", std::string(3000, 'j'));
  const auto blob = packer::pack_directory(dist.path(), 11, &third, cache.path());
  // Nothing can be reused: the new index.html has no entry under its digest, and the entry for the
  // scripts holds junk that fails the decode check.
  EXPECT_EQ(third.reused, 0u);
  const auto store = AssetStore::open(blob);
  ASSERT_TRUE(store);
  EXPECT_EQ(AssetStore::decompress(*store->find("/index.html")), std::string(3000, 'j'));
  EXPECT_EQ(AssetStore::decompress(*store->find("/assets/copy.js")), std::string(3000, 'a'));
  // What remains is the stream of the new index.html and the rewritten one shared by both scripts.
  EXPECT_EQ(std::distance(fs::directory_iterator(cache.path()), fs::directory_iterator{}), 2);
}

TEST(Packer, DamagedInputIsRefused) {
  const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'o', 'r', 'e'};
  EXPECT_FALSE(AssetStore::open(junk));

  TempDir dist;
  dist.write("index.html", std::string(2000, 'x'));
  auto blob = packer::pack_directory(dist.path(), 11);
  auto store = AssetStore::open(blob);
  ASSERT_TRUE(store);
  auto entry = *store->find("/index.html");
  // The entry's data pointer lies inside the blob, so subtracting the blob's start gives the
  // stream's offset. Flipping that byte changes what the entry already in hand sees.
  blob[static_cast<std::size_t>(entry.compressed.data() - blob.data())] ^= 0xff;
  EXPECT_FALSE(AssetStore::decompress(entry));

  // Shrinking a vector does not move its bytes; the packer writes header fields up to byte 28, so
  // 20 bytes cannot hold them all.
  blob.resize(20);  // cut inside the header's tables
  EXPECT_FALSE(AssetStore::open(blob));
  EXPECT_THROW(packer::pack_directory(dist.path() / "missing", 11), std::runtime_error);
}

}  // namespace
}  // namespace turnaki
