#include "draws.hpp"

#include <algorithm>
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
  double rounded = std::floor(product);
  if (product - rounded >= 0.5) rounded += 1;
  return std::max(1.0, rounded);
}

bool isEligible(const DrawEntry& entry) { return entry.enabled && !isBlank(entry.text); }

std::vector<std::size_t> drawWinners(ByteView witness, const std::vector<DrawEntry>& entries,
                                     const WinnerOptions& options) {
  // Scratch reused across draws: a replay run makes many small draws.
  thread_local std::vector<std::size_t> pool;
  thread_local std::vector<double> weights;
  thread_local WeightTree tree;
  pool.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (isEligible(entries[i])) pool.push_back(i);
  }
  std::vector<std::size_t> winners;
  if (pool.empty()) return winners;
  const double count = normaliseWinnerCount(options.winnerCount);
  // Without repeats a draw gives at most one winner per entry; with them, huge counts still grow
  // as they go.
  const double results = options.allowRepeats ? count : std::min(count, double(pool.size()));
  winners.reserve(
      static_cast<std::size_t>(std::min(results, double(std::max<std::size_t>(pool.size(), 16)))));
  DrawStream stream(witness, kWinnersDomain);

  if (!options.weighted && options.allowRepeats) {
    // Every scaled weight is 1: the weighted pick reduces to nextBelow over the pool size.
    const auto size = static_cast<double>(pool.size());
    for (double k = 0; k < count; ++k) {
      winners.push_back(pool[static_cast<std::size_t>(stream.nextBelow(size))]);
    }
    return winners;
  }

  // The pool keeps its order while entries leave it, so the k-th remaining position (unweighted)
  // and the first position whose running weight exceeds r (weighted) are the entries that the
  // linear walk over a shrinking list would pick.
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
  return winners;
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

void appendDecimal(std::string& out, std::size_t n) {
  if (n < 10) {
    out.push_back(static_cast<char>('0' + n));
    return;
  }
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, res.ptr);
}

bool isAscii(std::string_view text) {
  unsigned char high = 0;
  for (const char c : text) high |= static_cast<unsigned char>(c);
  return high < 0x80;
}

// One piece of a length-prefixed line, "{length}:{text}", for a text known to be ASCII.
void appendAsciiPiece(std::string& out, std::string_view item) {
  appendDecimal(out, item.size());
  out.push_back(':');
  out.append(item);
}

// Writes into room made beforehand: each digest line's byte size is known before it is written,
// so the bytes go in without a capacity check per character.
class LineWriter {
 public:
  explicit LineWriter(char* at) : at_(at) {}
  void put(char c) { *at_++ = c; }
  void put(std::string_view s) {
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }
  void decimal(std::size_t n) { at_ = std::to_chars(at_, at_ + 20, n).ptr; }

 private:
  char* at_;
};

// One text of a digest line: its UTF-16 length and its UTF-8 bytes. ASCII, the usual case,
// needs neither conversion.
class PieceText {
 public:
  explicit PieceText(std::string_view text) : bytes_(text), length_(text.size()) {
    if (isAscii(text)) return;
    encoded_ = utf8Encode(text);
    bytes_ = encoded_;
    length_ = utf16Length(text);
  }
  PieceText(const PieceText&) = delete;
  PieceText& operator=(const PieceText&) = delete;

  // "{length}:{text}" counted in UTF-16 units, and in bytes.
  std::size_t units() const { return decimalDigits(length_) + 1 + length_; }
  std::size_t byteSize() const { return decimalDigits(length_) + 1 + bytes_.size(); }
  void writeTo(LineWriter& out) const {
    out.decimal(length_);
    out.put(':');
    out.put(bytes_);
  }

 private:
  std::string encoded_;
  std::string_view bytes_;
  std::size_t length_;
};

void appendLine(std::string& out, std::string_view line) {
  out.push_back('|');
  appendAsciiPiece(out, line);  // option lines are ASCII
}
}  // namespace

Digest winnersInputDigest(const std::vector<DrawEntry>& entries, const WinnerOptions& options) {
  thread_local std::string text;
  thread_local std::string weight;
  text.clear();
  text.append(kWinnersDomain);
  for (const DrawEntry& e : entries) {
    weight.clear();
    if (e.weight) {
      appendJsNumber(weight, *e.weight);
    } else {
      weight.push_back('1');
    }
    const PieceText id(e.id);
    const PieceText label(e.text);
    const std::size_t weightPiece = decimalDigits(weight.size()) + 1 + weight.size();
    const std::string_view enabled = e.enabled ? "|4:true" : "|5:false";
    const std::size_t lineLength =
        id.units() + 1 + label.units() + 1 + weightPiece + enabled.size();
    const std::size_t lineBytes =
        id.byteSize() + 1 + label.byteSize() + 1 + weightPiece + enabled.size();

    const std::size_t start = text.size();
    text.resize(start + 1 + decimalDigits(lineLength) + 1 + lineBytes);
    LineWriter out(text.data() + start);
    out.put('|');
    out.decimal(lineLength);
    out.put(':');
    id.writeTo(out);
    out.put('|');
    label.writeTo(out);
    out.put('|');
    out.decimal(weight.size());
    out.put(':');
    out.put(weight);  // numbers are ASCII
    out.put(enabled);
  }
  appendLine(text, options.weighted ? "weighted=true" : "weighted=false");
  weight.assign("count=");
  appendJsNumber(weight, normaliseWinnerCount(options.winnerCount));
  appendLine(text, weight);
  appendLine(text, options.allowRepeats ? "repeats=true" : "repeats=false");
  return sha256(text);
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
