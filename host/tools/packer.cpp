/*
 * Turns a folder into one blob that can be searched without unpacking. pack_directory reads the
 * files in key order, stores equal contents once, and gets each compressed stream through
 * StreamCache, which may reuse one from an earlier run. build_perfect_hash then gives every key a
 * slot of its own. Only when all sizes are known are the offsets computed and the header,
 * displacements, slots, keys and streams written, in that order.
 */
#include "packer.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "store_format.hpp"

namespace turnaki::packer {

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string compress(const std::string& bytes, int quality) {
  // The output buffer is sized for brotli's worst case, then cut down to the size the encoder
  // reports back through `size`.
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  if (out.empty()) out.resize(16);  // the bound is 0 for overly large input; empty input fits
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr)) {
    throw std::runtime_error("sha-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half of the byte first, then the low half: 0x4f gives "4" and "f".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

// A cached stream is used only if it decodes to exactly these bytes.
bool decodes_to(const std::string& stream, const std::string& bytes) {
  // The buffer has exactly the expected size, so a stream that decodes to more fails for lack of
  // room, and one that decodes to less fails the size check.
  std::string out(bytes.size(), '\0');
  std::size_t size = out.size();
  return BrotliDecoderDecompress(
             stream.size(), reinterpret_cast<const std::uint8_t*>(stream.data()), &size,
             reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_DECODER_RESULT_SUCCESS &&
         size == bytes.size() && out == bytes;
}

// Keeps compressed streams as files between runs. Each call to compressed notes the entry it used,
// and remove_unused deletes the others, so it must run after the last call. With an empty folder
// path it only compresses and touches no files.
class StreamCache {
 public:
  StreamCache(fs::path folder, int quality) : folder_(std::move(folder)), quality_(quality) {
    if (!folder_.empty()) fs::create_directories(folder_);
  }

  std::string compressed(const std::string& bytes, std::size_t& reused) {
    if (folder_.empty()) return compress(bytes, quality_);
    // The name covers both content and quality, so changed bytes or another quality never meet an
    // old entry.
    const auto name = sha256_hex(bytes) + "-q" + std::to_string(quality_) + ".br";
    used_.insert(name);
    const auto path = folder_ / name;
    if (fs::exists(path)) {
      auto stream = read_file(path);
      // An entry that fails the check is not an error: control falls through, compresses again and
      // replaces the file.
      if (decodes_to(stream, bytes)) {
        ++reused;
        return stream;
      }
    }
    auto stream = compress(bytes, quality_);
    // Placed in the same folder so that the rename stays within one file system.
    const auto tmp = folder_ / (name + ".tmp");
    std::ofstream(tmp, std::ios::binary | std::ios::trunc)
        .write(stream.data(), static_cast<std::streamsize>(stream.size()));
    fs::rename(tmp, path);  // a crash never leaves a half-written entry under its real name
    return stream;
  }

  void remove_unused() const {
    if (folder_.empty()) return;
    for (const auto& item : fs::directory_iterator(folder_)) {
      // Whatever this run did not name goes, including leftover .tmp files and entries of other
      // qualities, so the folder should serve nothing else.
      if (!used_.contains(item.path().filename().string())) fs::remove(item.path());
    }
  }

 private:
  fs::path folder_;
  int quality_;
  std::set<std::string> used_;
};

// Offsets and sizes are stored in 32 bits. This throws instead of wrapping round, which would
// leave a blob pointing at the wrong bytes.
std::uint32_t u32(std::uint64_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw std::runtime_error("asset store larger than 4 GiB");
  }
  return static_cast<std::uint32_t>(value);
}

// A lookup hashes the key with `seed` to pick a bucket, then hashes it again with that bucket's
// displacement to get the slot. slot_of_key holds the resulting slot for each key index and is
// needed only while packing.
struct PerfectHash {
  std::uint32_t seed = 0;
  std::vector<std::uint32_t> displacements;
  std::vector<std::uint32_t> slot_of_key;
};

// Hash and displace: keys fall into buckets by one hash; buckets, largest first, each search
// for the displacement seed that puts all their keys into free slots.
PerfectHash build_perfect_hash(const std::vector<std::string>& keys) {
  // Keys must be distinct: two equal ones would collide under every displacement and the search
  // would never end. The map in pack_directory guarantees this.
  const auto n = static_cast<std::uint32_t>(keys.size());
  // About four keys per bucket, rounded up: 7 keys give 2 buckets. No keys still give one, which
  // avoids a remainder by zero.
  const std::uint32_t buckets = std::max<std::uint32_t>(1, (n + 3) / 4);
  for (std::uint32_t seed = 1;; ++seed) {
    std::vector<std::vector<std::uint32_t>> members(buckets);
    for (std::uint32_t k = 0; k < n; ++k) {
      members[store::hash_key(keys[k], seed) % buckets].push_back(k);
    }
    std::vector<std::uint32_t> order(buckets);
    std::iota(order.begin(), order.end(), 0);
    // A large bucket needs several free slots at once, which is easiest while the table is empty;
    // buckets with one key can fill the gaps left at the end. The stable sort keeps the order of
    // equal buckets fixed, and with it the output.
    std::stable_sort(order.begin(), order.end(),
                     [&](auto a, auto b) { return members[a].size() > members[b].size(); });
    PerfectHash result{seed, std::vector<std::uint32_t>(buckets, 0),
                       std::vector<std::uint32_t>(n, 0)};
    std::vector<bool> taken(n, false);
    bool placed_all = true;
    for (auto bucket : order) {
      const auto& keys_in = members[bucket];
      // Sorted by size, so all later buckets are empty too and keep displacement 0. With no keys
      // this also leaves before the remainder by n below.
      if (keys_in.empty()) break;
      bool placed = false;
      std::vector<std::uint32_t> slots;
      for (std::uint32_t d = 0; d < (1u << 22) && !placed; ++d) {
        slots.clear();
        placed = true;
        for (auto k : keys_in) {
          const auto slot = static_cast<std::uint32_t>(store::hash_key(keys[k], d) % n);
          // `taken` covers slots given to earlier buckets and `slots` those claimed in this
          // attempt, since two keys of one bucket can also collide.
          if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
            placed = false;
            break;
          }
          slots.push_back(slot);
        }
        if (placed) {
          // Slots are marked only once the whole bucket fits, so a failed attempt leaves nothing
          // to undo.
          result.displacements[bucket] = d;
          for (std::size_t i = 0; i < keys_in.size(); ++i) {
            taken[slots[i]] = true;
            result.slot_of_key[keys_in[i]] = slots[i];
          }
        }
      }
      // After 2^22 failed displacements the attempt is dropped, and the next seed deals the keys
      // into different buckets.
      if (!placed) {
        placed_all = false;
        break;
      }
    }
    if (placed_all) return result;
  }
}

void put(std::vector<std::uint8_t>& blob, std::size_t offset, std::uint32_t value) {
  std::memcpy(blob.data() + offset, &value, sizeof value);  // the store is little-endian
}

}  // namespace

std::vector<std::uint8_t> pack_directory(const fs::path& root, int quality, PackStats* stats,
                                         const fs::path& cache) {
  if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a folder");

  std::map<std::string, fs::path> files;  // sorted keys keep the output reproducible
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::string key = "/";  // appended, not "/" + …: GCC 12 warns falsely on the latter
    key += item.path().lexically_relative(root).generic_string();
    files.emplace(std::move(key), item.path());
  }

  std::vector<std::string> keys;
  std::vector<std::uint32_t> data_of_key;
  std::vector<std::string> distinct;  // compressed streams
  std::vector<std::uint32_t> distinct_raw_size;
  std::unordered_map<std::string, std::uint32_t> index_of_bytes;
  PackStats local;
  StreamCache streams(cache, quality);
  for (const auto& [key, path] : files) {
    std::string bytes = read_file(path);
    local.raw_bytes += bytes.size();
    // The offered index is the next free one and is kept only if these bytes are new; otherwise
    // `it` leads to the index of the earlier copy. With contents A, B, A the keys get data indexes
    // 0, 1, 0.
    auto [it, fresh] = index_of_bytes.try_emplace(bytes, u32(distinct.size()));
    if (fresh) {
      distinct.push_back(streams.compressed(bytes, local.reused));
      distinct_raw_size.push_back(u32(bytes.size()));
      // Counts streams only, without header, tables and keys, while raw_bytes counts every file,
      // duplicates included.
      local.stored_bytes += distinct.back().size();
    }
    keys.push_back(key);
    data_of_key.push_back(it->second);
  }
  streams.remove_unused();
  local.files = keys.size();
  local.distinct = distinct.size();
  if (stats) *stats = local;

  const auto hash = build_perfect_hash(keys);
  const std::size_t n = keys.size(), r = hash.displacements.size();
  const std::size_t displacements = store::kHeaderSize;
  const std::size_t slots = displacements + r * 4;
  // Layout: header, r displacements of 4 bytes, n slots, then all keys, then all streams. With 7
  // keys r is 2, so the slots begin 8 bytes after the header.
  std::size_t cursor = slots + n * store::kSlotSize;

  // Kept in 64 bits so that an oversized store is caught by u32 when the offset is written.
  std::vector<std::uint64_t> key_offset(n), data_offset(distinct.size());
  for (std::size_t k = 0; k < n; ++k) {
    key_offset[k] = cursor;
    cursor += keys[k].size();
  }
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    data_offset[d] = cursor;
    cursor += distinct[d].size();
  }

  // put and memcpy do not check bounds; they rely on `cursor` having counted every part.
  std::vector<std::uint8_t> blob(cursor, 0);
  std::memcpy(blob.data(), store::kMagic, 4);
  put(blob, 4, store::kFormat);
  put(blob, 8, u32(n));
  put(blob, 12, u32(r));
  put(blob, 16, hash.seed);
  put(blob, 20, u32(displacements));
  put(blob, 24, u32(slots));
  for (std::size_t b = 0; b < r; ++b) put(blob, displacements + b * 4, hash.displacements[b]);
  for (std::size_t k = 0; k < n; ++k) {
    // Keys lie in sorted order, but each record goes to the slot the hash chose: a key with slot 3
    // is described at slots + 3 * kSlotSize.
    const std::size_t at = slots + std::size_t{hash.slot_of_key[k]} * store::kSlotSize;
    const auto d = data_of_key[k];
    put(blob, at, u32(key_offset[k]));
    put(blob, at + 4, u32(keys[k].size()));
    // Files with equal contents share d, so their slots point at the same stream.
    put(blob, at + 8, u32(data_offset[d]));
    put(blob, at + 12, u32(distinct[d].size()));
    put(blob, at + 16, distinct_raw_size[d]);
    std::memcpy(blob.data() + key_offset[k], keys[k].data(), keys[k].size());
  }
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    std::memcpy(blob.data() + data_offset[d], distinct[d].data(), distinct[d].size());
  }
  return blob;
}

}  // namespace turnaki::packer
