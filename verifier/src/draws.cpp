#include "draws.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include "js_value.hpp"
#include "stream.hpp"
#include "text.hpp"
#include "weight_tree.hpp"

namespace turnaki {

double normaliseWinnerCount(double winnerCount) {
  double c = std::floor(winnerCount);
  if (std::isnan(c) || c == 0) c = 1;
  return std::max(1.0, c);
}

double normaliseTeamCount(double teamCount, std::size_t names) {
  double t = std::floor(teamCount);
  if (std::isnan(t) || t == 0) t = 1;
  return std::max(1.0, std::min(t, std::max(1.0, static_cast<double>(names))));
}

double normaliseSampleSize(double sampleSize) {
  double s = std::floor(sampleSize);
  if (std::isnan(s)) s = 0;
  return std::max(0.0, s);
}

double scaledWeight(const DrawEntry& entry, bool weighted) {
  if (!weighted) return 1;
  if (!entry.weight) return 1000;
  const double w = *entry.weight;
  if (!std::isfinite(w) || w <= 0) return 1;
  // Math.round: halves go up, which floor(x + 0.5) gets wrong just below one half.
  const double product = w * 1000;
  // floor by truncation where it is exact (positive and well within 64 bits), else std::floor.
  double rounded = product < 4e18 ? static_cast<double>(static_cast<std::int64_t>(product))
                                  : std::floor(product);
  if (product - rounded >= 0.5) rounded += 1;
  return std::max(1.0, rounded);
}

namespace {
// Pools up to this size are walked as they stand; larger ones go through a WeightTree.
constexpr std::size_t kSmallPool = 32;
}  // namespace

bool isEligible(const DrawEntry& entry) {
  if (!entry.enabled || entry.text.empty()) return false;
  // A text that starts with a visible ASCII character is not blank: most do.
  const auto first = static_cast<unsigned char>(entry.text[0]);
  return (first > 0x20 && first < 0x7F) || !isBlank(entry.text);
}

std::vector<std::size_t> drawWinners(ByteView witness, const std::vector<DrawEntry>& entries,
                                     const WinnerOptions& options) {
  std::vector<std::size_t> winners;
  drawWinnersInto(witness, entries, options, winners);
  return winners;
}

namespace {
// The draw itself; the stream's key is built from the witness only once the pool is known not to
// be empty, unless the caller built it beforehand.
void drawWinnersWith(const HmacSha256* key, const Digest* firstBlock, ByteView witness,
                     const std::vector<DrawEntry>& entries, const WinnerOptions& options,
                     std::vector<std::size_t>& winners) {
  // Scratch reused across draws: a replay run makes many small draws.
  thread_local std::vector<std::size_t> pool;
  thread_local std::vector<double> weights;
  thread_local WeightTree tree;
  pool.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (isEligible(entries[i])) pool.push_back(i);
  }
  winners.clear();
  if (pool.empty()) return;
  const double count = normaliseWinnerCount(options.winnerCount);
  // Without repeats a draw gives at most one winner per entry; with them, huge counts still grow
  // as they go.
  const double results = options.allowRepeats ? count : std::min(count, double(pool.size()));
  winners.reserve(
      static_cast<std::size_t>(std::min(results, double(std::max<std::size_t>(pool.size(), 16)))));
  std::optional<HmacSha256> built;
  if (!key) key = &built.emplace(DrawStream::keyOf(witness));
  DrawStream stream =
      firstBlock ? DrawStream(*key, kWinnersDomain, *firstBlock) : DrawStream(*key, kWinnersDomain);

  if (!options.weighted && options.allowRepeats) {
    // Every scaled weight is 1: the weighted pick reduces to nextBelow over the pool size.
    const auto size = static_cast<double>(pool.size());
    for (double k = 0; k < count; ++k) {
      winners.push_back(pool[static_cast<std::size_t>(stream.nextBelow(size))]);
    }
    return;
  }

  // The pool keeps its order while entries leave it, so the k-th remaining position (unweighted)
  // and the first position whose running weight exceeds r (weighted) are the entries that the
  // linear walk over a shrinking list would pick.
  if (pool.size() <= kSmallPool) {
    // Small pools, the usual wheel: the walk itself, with a drawn entry's weight set to 0.
    std::array<std::uint64_t, kSmallPool> w;
    std::uint64_t total = 0;
    if (options.weighted) {
      // Scaled weights are whole numbers of at least 1: only their total can fail the checks, and
      // it is summed in the same order, so weightTotal is asked only to report that error.
      std::array<double, kSmallPool> scaled;
      double sum = 0;
      for (std::size_t k = 0; k < pool.size(); ++k) {
        scaled[k] = scaledWeight(entries[pool[k]], true);
        sum += scaled[k];
      }
      if (sum > kMaxSafeInteger) {
        weights.assign(scaled.begin(), scaled.begin() + static_cast<std::ptrdiff_t>(pool.size()));
        DrawStream::weightTotal(weights);
      }
      for (std::size_t k = 0; k < pool.size(); ++k) {
        w[k] = static_cast<std::uint64_t>(scaled[k]);
        total += w[k];
      }
    } else {
      w.fill(1);
      total = pool.size();
    }
    const std::size_t last = pool.size() - 1;
    for (double n = 0; n < results; ++n) {
      auto r = static_cast<std::uint64_t>(stream.nextBelow(static_cast<double>(total)));
      std::size_t k = 0;
      while (k < last && r >= w[k]) r -= w[k++];
      winners.push_back(pool[k]);
      if (!options.allowRepeats) {
        total -= w[k];
        w[k] = 0;
      }
    }
    return;
  }
  if (options.weighted) {
    weights.clear();
    for (const std::size_t i : pool) weights.push_back(scaledWeight(entries[i], true));
    // Scaled weights are at least 1, so the checked total is a positive exact integer.
    DrawStream::weightTotal(weights);
    tree.assign(weights);
  } else {
    tree.assignOnes(pool.size());
  }
  for (double n = 0; n < results; ++n) {
    const auto r = static_cast<std::uint64_t>(stream.nextBelow(static_cast<double>(tree.total())));
    const std::size_t k = tree.find(r);
    winners.push_back(pool[k]);
    if (!options.allowRepeats) tree.remove(k);
  }
}
}  // namespace

void drawWinnersInto(ByteView witness, const std::vector<DrawEntry>& entries,
                     const WinnerOptions& options, std::vector<std::size_t>& winners) {
  drawWinnersWith(nullptr, nullptr, witness, entries, options, winners);
}

void drawWinnersInto(const HmacSha256& key, const std::vector<DrawEntry>& entries,
                     const WinnerOptions& options, std::vector<std::size_t>& winners,
                     const Digest* firstBlock) {
  drawWinnersWith(&key, firstBlock, {}, entries, options, winners);
}

namespace {
std::vector<std::uint32_t> shuffledOrder(DrawStream& stream, std::size_t n) {
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  stream.shuffleInPlace(order);
  return order;
}
}  // namespace

std::vector<std::vector<std::string>> drawTeams(ByteView witness,
                                                const std::vector<std::string>& names,
                                                double teamCount) {
  DrawStream stream(witness, kTeamsDomain);
  const std::vector<std::uint32_t> order = shuffledOrder(stream, names.size());
  const auto t = static_cast<std::size_t>(normaliseTeamCount(teamCount, names.size()));
  std::vector<std::vector<std::string>> teams(t);
  for (std::size_t k = 0; k < order.size(); ++k) teams[k % t].push_back(names[order[k]]);
  return teams;
}

std::vector<std::string> drawShuffle(ByteView witness, const std::vector<std::string>& items) {
  DrawStream stream(witness, kShuffleDomain);
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const std::uint32_t i : shuffledOrder(stream, items.size())) out.push_back(items[i]);
  return out;
}

std::vector<std::string> drawSample(ByteView witness, const std::vector<std::string>& items,
                                    double sampleSize) {
  const double s = normaliseSampleSize(sampleSize);
  std::vector<std::string> out;
  if (s == 0) return out;
  DrawStream stream(witness, kSampleDomain);
  const std::vector<std::uint32_t> order = shuffledOrder(stream, items.size());
  const auto take = static_cast<std::size_t>(std::min(s, static_cast<double>(items.size())));
  for (std::size_t k = 0; k < take; ++k) out.push_back(items[order[k]]);
  return out;
}

std::vector<std::string> winnersLines(const std::vector<DrawEntry>& entries,
                                      const WinnerOptions& options) {
  std::vector<std::string> lines;
  lines.reserve(entries.size() + 3);
  std::string weight;
  for (const DrawEntry& e : entries) {
    std::string line;
    line.reserve(e.id.size() + e.text.size() + 24);
    appendLengthPrefixed(line, e.id);
    line.push_back('|');
    appendLengthPrefixed(line, e.text);
    line.push_back('|');
    weight.clear();
    if (e.weight) {
      appendJsNumber(weight, *e.weight);
    } else {
      weight.push_back('1');
    }
    appendLengthPrefixed(line, weight);
    line.append(e.enabled ? "|4:true" : "|5:false");
    lines.push_back(std::move(line));
  }
  lines.push_back(options.weighted ? "weighted=true" : "weighted=false");
  lines.push_back("count=" + jsNumberToString(normaliseWinnerCount(options.winnerCount)));
  lines.push_back(options.allowRepeats ? "repeats=true" : "repeats=false");
  return lines;
}

namespace {
std::size_t decimalDigits(std::size_t n) {
  std::size_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

char* writeDecimal(char* out, std::size_t n) {
  if (n < 10) {
    *out = static_cast<char>('0' + n);
    return out + 1;
  }
  if (n < 100) {
    out[0] = static_cast<char>('0' + n / 10);
    out[1] = static_cast<char>('0' + n % 10);
    return out + 2;
  }
  return std::to_chars(out, out + 20, n).ptr;
}

// Copies text into room that has at least 16 bytes to spare; short texts, the usual ids and
// labels, without a call to memcpy.
char* writeText(char* out, std::string_view text) {
  const char* in = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, in, 8);
    std::memcpy(&b, in + n - 8, 8);
    std::memcpy(out, &a, 8);
    std::memcpy(out + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t a, b;
    std::memcpy(&a, in, 4);
    std::memcpy(&b, in + n - 4, 4);
    std::memcpy(out, &a, 4);
    std::memcpy(out + n - 4, &b, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  } else {
    std::memcpy(out, in, n);
  }
  return out + n;
}

// A text of a digest line: its length in UTF-16 units, and whether a byte may start a lone
// surrogate (the bytes then need encoding). One pass; ASCII, the usual case, is its byte count.
struct TextShape {
  std::size_t units = 0;
  bool mayHoldSurrogate = false;
};

bool isAscii(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t bits = 0;
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      bits |= w;
    }
    std::uint64_t last;
    std::memcpy(&last, p + n - 8, 8);
    bits |= last;
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    bits = a | b;
  } else {
    for (std::size_t i = 0; i < n; ++i) bits |= static_cast<unsigned char>(p[i]);
  }
  return (bits & 0x8080808080808080u) == 0;
}

TextShape shapeOf(std::string_view text) {
  if (isAscii(text)) return {text.size(), false};
  return {utf16Length(text), text.find('\xED') != std::string_view::npos};
}

char* writeShaped(char* out, std::string_view text, const TextShape& shape) {
  return shape.mayHoldSurrogate ? writeUtf8Encoded(out, text) : writeText(out, text);
}

// A weight as its canonical text (at most 32 characters); whole numbers, the usual weights, skip
// the general shortest-form conversion.
std::size_t writeWeight(char* out, const std::optional<double>& weight) {
  if (!weight) {
    *out = '1';
    return 1;
  }
  const double w = *weight;
  if (w >= 1 && w < 100) {  // the usual weights: one or two digits
    const auto whole = static_cast<unsigned>(w);
    if (static_cast<double>(whole) == w) {
      if (whole < 10) {
        *out = static_cast<char>('0' + whole);
        return 1;
      }
      out[0] = static_cast<char>('0' + whole / 10);
      out[1] = static_cast<char>('0' + whole % 10);
      return 2;
    }
  }
  if (w >= 1 && w < 1e15) {
    const auto whole = static_cast<std::uint64_t>(w);
    if (static_cast<double>(whole) == w) {
      return static_cast<std::size_t>(std::to_chars(out, out + 32, whole).ptr - out);
    }
  }
  thread_local std::string text;
  text.clear();
  appendJsNumber(text, w);
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// The digest text hashed as it is written, in chunks: memory stays small and warm however long
// the list is. Its last blocks can run beside side jobs (see Sha256SideJobs).
class DigestWriter {
 public:
  // Room for up to n bytes, written up to the pointer given to commit().
  char* reserve(std::size_t n) {
    if (used_ + n > kChunk) flush();
    inLarge_ = used_ + n > kChunk;
    if (!inLarge_) return chunk_ + used_;
    large_.resize(n);
    return large_.data();
  }
  void commit(const char* end) {
    if (inLarge_) {
      feed(large_.data(), static_cast<std::size_t>(end - large_.data()));
    } else {
      used_ = static_cast<std::size_t>(end - chunk_);
    }
  }
  void append(std::string_view text) { commit(writeText(reserve(text.size()), text)); }
  Digest finish(Sha256SideJobs* side) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(chunk_);
    const std::uint64_t bits = (hashed_ + used_) * 8;
    std::size_t n = used_;
    bytes[n++] = 0x80;
    const std::size_t end = (n + 8 + 63) / 64 * 64;
    std::memset(bytes + n, 0, end - 8 - n);
    for (std::size_t i = 0; i < 8; ++i)
      bytes[end - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    if (side) {
      compressBlocksBeside(state_, bytes, end / 64, *side);
      runSideJobs(*side);
    } else {
      compressBlocks(state_, bytes, end / 64);
    }
    return digestOf(state_);
  }

 private:
  static constexpr std::size_t kChunk = 8192;

  // Hashes the whole blocks written so far and keeps the rest (under 64 bytes) at the start.
  void flush() {
    const std::size_t whole = used_ / 64 * 64;
    compressBlocks(state_, reinterpret_cast<const std::uint8_t*>(chunk_), whole / 64);
    hashed_ += whole;
    std::memmove(chunk_, chunk_ + whole, used_ - whole);
    used_ -= whole;
  }
  void feed(const char* text, std::size_t n) {
    while (n > 0) {
      const std::size_t take = std::min(n, kChunk - used_);
      std::memcpy(chunk_ + used_, text, take);
      used_ += take;
      text += take;
      n -= take;
      if (used_ == kChunk) flush();
    }
  }

  Sha256State state_ = kSha256Initial;
  std::uint64_t hashed_ = 0;
  alignas(64) char chunk_[kChunk + 72];  // the padding fits after a full chunk
  std::size_t used_ = 0;
  std::string large_;  // one line longer than a chunk
  bool inLarge_ = false;
};

void appendLine(DigestWriter& out, std::string_view line) {
  char* p = out.reserve(line.size() + 24);
  *p++ = '|';
  p = writeDecimal(p, line.size());  // option lines are ASCII
  *p++ = ':';
  out.commit(writeText(p, line));
}
}  // namespace

// Chosen at run time, so kept as views: a bare literal would be measured on every use.
constexpr std::string_view kEnabledTrue = "|4:true";
constexpr std::string_view kEnabledFalse = "|5:false";
constexpr std::string_view kWeightedTrue = "weighted=true";
constexpr std::string_view kWeightedFalse = "weighted=false";
constexpr std::string_view kRepeatsTrue = "repeats=true";
constexpr std::string_view kRepeatsFalse = "repeats=false";

Digest winnersInputDigest(const std::vector<DrawEntry>& entries, const WinnerOptions& options,
                          Sha256SideJobs* beside) {
  DigestWriter out;
  out.append(kWinnersDomain);
  for (const DrawEntry& e : entries) {
    char weight[32];
    const std::size_t weightLength = writeWeight(weight, e.weight);
    const TextShape id = shapeOf(e.id);
    const TextShape label = shapeOf(e.text);
    const std::string_view enabled = e.enabled ? kEnabledTrue : kEnabledFalse;
    // "{id length}:{id}|{text length}:{text}|{weight length}:{weight}|4:true", in UTF-16 units.
    const std::size_t lineUnits = decimalDigits(id.units) + 1 + id.units + 1 +
                                  decimalDigits(label.units) + 1 + label.units + 1 +
                                  decimalDigits(weightLength) + 1 + weightLength + enabled.size();
    // Encoding never lengthens a text; each number takes at most 20 digits.
    char* p = out.reserve(e.id.size() + e.text.size() + weightLength + 128);
    *p++ = '|';
    p = writeDecimal(p, lineUnits);
    *p++ = ':';
    p = writeDecimal(p, id.units);
    *p++ = ':';
    p = writeShaped(p, e.id, id);
    *p++ = '|';
    p = writeDecimal(p, label.units);
    *p++ = ':';
    p = writeShaped(p, e.text, label);
    *p++ = '|';
    p = writeDecimal(p, weightLength);
    *p++ = ':';
    p = writeText(p, std::string_view(weight, weightLength));
    out.commit(writeText(p, enabled));
  }
  appendLine(out, options.weighted ? kWeightedTrue : kWeightedFalse);
  const double count = normaliseWinnerCount(options.winnerCount);
  if (count < 1e15) {  // a whole number: its digits are its JavaScript text
    char line[32] = "count=";
    const char* end =
        std::to_chars(line + 6, line + sizeof line, static_cast<std::uint64_t>(count)).ptr;
    appendLine(out, std::string_view(line, static_cast<std::size_t>(end - line)));
  } else {
    std::string line = "count=";
    appendJsNumber(line, count);
    appendLine(out, line);
  }
  appendLine(out, options.allowRepeats ? kRepeatsTrue : kRepeatsFalse);
  return out.finish(beside);
}

std::vector<std::string> teamsLines(const std::vector<std::string>& names, double teamCount) {
  std::vector<std::string> lines(names);
  lines.push_back("teams=" + jsNumberToString(normaliseTeamCount(teamCount, names.size())));
  return lines;
}

std::vector<std::string> sampleLines(const std::vector<std::string>& items, double sampleSize) {
  std::vector<std::string> lines(items);
  lines.push_back("size=" + jsNumberToString(normaliseSampleSize(sampleSize)));
  return lines;
}

}  // namespace turnaki
