// Build step: turns the front end's production build into the store embedded in the host.
// Usage: turnaki-pack-assets DIST_DIR OUT_FILE [QUALITY [CACHE_DIR]]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "packer.hpp"

// Exits with 2 for wrong usage and 1 for a failed pack, so a build stops on either.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: %s DIST_DIR OUT_FILE [QUALITY [CACHE_DIR]]\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path dist = argv[1];
    if (!std::filesystem::exists(dist / "index.html")) {
      std::fprintf(stderr, "%s has no index.html: build the front end first (make web-build)\n",
                   argv[1]);
      return 1;
    }
    // 11 is brotli's highest and slowest quality, which suits a release build.
    const int quality = argc >= 4 ? std::atoi(argv[3]) : 11;
    // An empty path switches the stream cache off in pack_directory.
    const std::filesystem::path cache = argc == 5 ? argv[4] : "";
    turnaki::packer::PackStats stats;
    const auto blob = turnaki::packer::pack_directory(dist, quality, &stats, cache);
    // The blob goes to a neighbour file first and takes its real name only when complete. If
    // packing or writing throws, an earlier OUT_FILE stays as it was.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
      // The enclosing block closes the stream, and so flushes it, before the rename below.
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(blob.data()),
                static_cast<std::streamsize>(blob.size()));
      if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, argv[2]);
    std::printf("asset store: %zu files, %zu distinct (%zu from cache), %llu bytes -> %llu bytes\n",
                stats.files, stats.distinct, stats.reused,
                static_cast<unsigned long long>(stats.raw_bytes),
                static_cast<unsigned long long>(stats.stored_bytes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "turnaki-pack-assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
