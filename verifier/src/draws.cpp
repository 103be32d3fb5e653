#include "draws.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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
