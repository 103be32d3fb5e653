// The input digest of a winners draw, written straight into SHA-256 as the canonical lines are
// formed: a replay's hot path. winnersLines in draws.cpp is the plain definition this must match
// byte for byte (draws_test holds the two together).
#include <algorithm>
#include <charconv>
#include <cstring>

#include "draws.hpp"
#include "js_value.hpp"
#include "sha256_blocks.hpp"
#include "text.hpp"

namespace turnaki {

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

}  // namespace turnaki
