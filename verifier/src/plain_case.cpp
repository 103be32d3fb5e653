#include "plain_case.hpp"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace turnaki {

namespace {

// A strict reader over one line. Each call reads one value where the reader stands and returns
// false, declining the line, for anything outside the plain shape or outside JSON's grammar: a
// line it reads to the end is valid JSON.
class Scanner {
 public:
  explicit Scanner(std::string_view text)
      : text_(text), p_(text.data()), end_(text.data() + text.size()) {}

  // An object's members: each key's index among `names` goes to `read`, with the reader at the
  // member's value. A key not among them, or met twice, declines.
  template <std::size_t N, typename Read>
  bool object(const std::array<std::string_view, N>& names, unsigned& seen, Read read) {
    seen = 0;
    std::size_t next = 0;
    if (!consume('{')) return false;
    if (consume('}')) return true;
    for (;;) {
      int k = expectedKey(names, next);
      if (k < 0) {
        std::string_view key;
        if (!rawText(key)) return false;
        k = indexOf(key, names, next);
      }
      if (k < 0 || (seen >> k & 1u) != 0 || !consume(':')) return false;
      seen |= 1u << k;
      next = static_cast<std::size_t>(k) + 1;
      if (!read(k)) return false;
      if (!consume(',')) return consume('}');
    }
  }

  // An array's elements, each read by `read`.
  template <typename Read>
  bool array(Read read) {
    if (!consume('[')) return false;
    if (consume(']')) return true;
    for (;;) {
      if (!read()) return false;
      if (!consume(',')) return consume(']');
    }
  }

  bool text(std::string& out) {
    std::string_view s;
    if (!rawText(s)) return false;
    out.assign(s);
    return true;
  }

  bool number(double& out);

  bool boolean(bool& out) {
    skipSpace();
    if (literal("true")) {
      out = true;
      return true;
    }
    out = false;
    return literal("false");
  }

  bool null() {
    skipSpace();
    return literal("null");
  }

  // The next value's first character (0 at the end of the line).
  char peek() {
    skipSpace();
    return p_ < end_ ? *p_ : '\0';
  }

  bool atEnd() {
    skipSpace();
    return p_ == end_;
  }

 private:
  // Short texts compared without a call: two overlapping words cover them.
  static bool sameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
      std::uint64_t a0, a1, b0, b1;
      std::memcpy(&a0, a, 8);
      std::memcpy(&a1, a + n - 8, 8);
      std::memcpy(&b0, b, 8);
      std::memcpy(&b1, b + n - 8, 8);
      return ((a0 ^ b0) | (a1 ^ b1)) == 0 && (n <= 16 || std::memcmp(a, b, n) == 0);
    }
    if (n >= 4) {
      std::uint32_t a0, a1, b0, b1;
      std::memcpy(&a0, a, 4);
      std::memcpy(&a1, a + n - 4, 4);
      std::memcpy(&b0, b, 4);
      std::memcpy(&b1, b + n - 4, 4);
      return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  // The key after the last one found, when it stands next in the text, taken without a scan;
  // -1 otherwise.
  template <std::size_t N>
  int expectedKey(const std::array<std::string_view, N>& names, std::size_t next) {
    skipSpace();
    if (next >= N) return -1;
    const std::string_view name = names[next];
    if (static_cast<std::size_t>(end_ - p_) < name.size() + 2 || *p_ != '"' ||
        !sameBytes(p_ + 1, name.data(), name.size()) || p_[name.size() + 1] != '"') {
      return -1;
    }
    p_ += name.size() + 2;
    return static_cast<int>(next);
  }

  // Keys mostly come in the order of `names`, so the search starts after the last key found.
  template <std::size_t N>
  static int indexOf(std::string_view key, const std::array<std::string_view, N>& names,
                     std::size_t from) {
    for (std::size_t n = 0; n < N; ++n) {
      const std::size_t i = (from + n) % N;
      const std::string_view name = names[i];
      if (key.size() == name.size() && sameBytes(key.data(), name.data(), key.size())) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool consume(char c) {
    skipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // What follows a literal or a number is checked by the caller, which accepts only , ] } or the
  // end of the line there.
  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word) {
      return false;
    }
    p_ += word.size();
    return true;
  }

  // A text without escapes or control characters, as it stands in the line.
  bool rawText(std::string_view& out) {
    skipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    const char* start = ++p_;
    bool high = false;
    for (;;) {
      p_ = findSpecial(p_);
      if (p_ >= end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c < 0x80) return false;  // an escape or a control character: the general path
      high = true;
      ++p_;
    }
    // Bytes beyond ASCII: the whole line must be valid UTF-8, as simdjson requires.
    if (high && !utf8Checked_) {
      if (!simdjson::validate_utf8(text_.data(), text_.size())) return false;
      utf8Checked_ = true;
    }
    out = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return true;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // The first quote, backslash, control character or byte beyond ASCII from p on; at or past the
  // end of the line when there is none before it. Sixteen bytes at a time where SSE2 is there:
  // the padding after the line keeps those loads inside it.
  const char* findSpecial(const char* p) const {
#if defined(__SSE2__)
    for (; p < end_; p += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const int special = _mm_movemask_epi8(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                    _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))),
                       _mm_cmplt_epi8(chunk, _mm_set1_epi8(0x20))));  // signed: 0x80 and up too
      if (special != 0) return p + __builtin_ctz(static_cast<unsigned>(special));
    }
    return p;
#else
    for (; p < end_; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
    }
    return p;
#endif
  }

  std::string_view text_;
  const char* p_;
  const char* end_;
  bool utf8Checked_ = false;
};

// JSON's number grammar. Integers become doubles as simdjson's do, through a 64-bit integer (so
// -0 is 0); integers of more than 19 digits are declined. Other numbers are rounded correctly,
// as simdjson rounds them; those beyond a double's range are declined.
bool Scanner::number(double& out) {
  skipSpace();
  const char* start = p_;
  const bool negative = p_ < end_ && *p_ == '-';
  if (negative) ++p_;
  const char* digits = p_;
  if (p_ == end_ || !isDigit(*p_)) return false;
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ < end_ && isDigit(*p_)) ++p_;
  }
  const auto integerDigits = static_cast<std::size_t>(p_ - digits);
  bool integer = true;
  if (p_ < end_ && *p_ == '.') {
    integer = false;
    ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    while (p_ < end_ && isDigit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    integer = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    while (p_ < end_ && isDigit(*p_)) ++p_;
  }
  if (integer) {
    if (integerDigits > 19) return false;
    std::uint64_t magnitude = 0;
    for (const char* d = digits; d < p_; ++d) {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(*d - '0');
    }
    constexpr std::uint64_t kMinInt64Magnitude = std::uint64_t{1} << 63;
    if (!negative) {
      out = static_cast<double>(magnitude);
    } else if (magnitude < kMinInt64Magnitude) {
      out = static_cast<double>(-static_cast<std::int64_t>(magnitude));
    } else if (magnitude == kMinInt64Magnitude) {
      out = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    } else {
      return false;
    }
    return true;
  }
  const auto [end, error] = std::from_chars(start, p_, out);
  return error == std::errc() && end == p_;
}

// A list of texts into `out`, reusing its strings; more than `limit` of them declines.
bool texts(Scanner& in, std::vector<std::string>& out,
           std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::size_t n = 0;
  const bool read = in.array([&] {
    if (n == limit) return false;
    if (n == out.size()) out.emplace_back();
    return in.text(out[n++]);
  });
  if (!read) return false;
  out.resize(n);
  return true;
}

constexpr std::array<std::string_view, 8> kRecordKeys = {
    "engine",  "engineVersion", "domain",  "inputDigest",
    "witness", "commitment",    "outcome", "assurance"};

bool record(Scanner& in, DrawRecord& r) {
  std::string* const fields[] = {&r.engine,  &r.engineVersion, &r.domain, &r.inputDigest,
                                 &r.witness, &r.commitment,    nullptr,   &r.assurance};
  unsigned seen = 0;
  // An outcome beyond the limit is declined, for the general path to refuse.
  const bool read = in.object(kRecordKeys, seen, [&](int k) {
    return k == 6 ? texts(in, r.outcome, kMaxOutcomeElements) : in.text(*fields[k]);
  });
  return read && seen == 0xFF && (r.assurance == "receipt" || r.assurance == "committed");
}

constexpr std::array<std::string_view, 4> kEntryKeys = {"id", "text", "weight", "enabled"};

bool entry(Scanner& in, DrawEntry& e) {
  double weight = 0;
  bool enabled = true;
  unsigned seen = 0;
  const bool read = in.object(kEntryKeys, seen, [&](int k) {
    switch (k) {
      case 0:
        return in.text(e.id);
      case 1:
        return in.text(e.text);
      case 2:
        return in.number(weight);
      default:
        return in.boolean(enabled);
    }
  });
  if (!read || (seen & 3) != 3) return false;
  e.weight = (seen & 4) != 0 ? std::optional<double>(weight) : std::nullopt;
  e.enabled = enabled;
  return true;
}

bool entries(Scanner& in, std::vector<DrawEntry>& out) {
  std::size_t n = 0;
  const bool read = in.array([&] {
    if (n == out.size()) out.emplace_back();
    return entry(in, out[n++]);
  });
  if (!read) return false;
  out.resize(n);
  return true;
}

constexpr std::array<std::string_view, 3> kOptionKeys = {"weighted", "allowRepeats", "winnerCount"};
constexpr std::array<std::string_view, 6> kInputKeys = {"entries",   "options", "names",
                                                        "teamCount", "items",   "sampleSize"};

bool inputs(Scanner& in, ReplayInputs& r) {
  r.options = WinnerOptions{};
  r.teamCount = 1;
  r.sampleSize.reset();
  unsigned seen = 0;
  const bool read = in.object(kInputKeys, seen, [&](int k) {
    unsigned options = 0;
    switch (k) {
      case 0:
        return entries(in, r.entries);
      case 1:
        return in.object(kOptionKeys, options, [&](int o) {
          if (o == 0) return in.boolean(r.options.weighted);
          if (o == 1) return in.boolean(r.options.allowRepeats);
          return in.number(r.options.winnerCount);
        });
      case 2:
        return texts(in, r.names);
      case 3:
        return in.number(r.teamCount);
      case 4:
        return texts(in, r.items);
      default:
        return in.number(r.sampleSize.emplace());
    }
  });
  if (!read) return false;
  if ((seen & 1) == 0) r.entries.clear();
  if ((seen & 4) == 0) r.names.clear();
  if ((seen & 16) == 0) r.items.clear();
  return true;
}

constexpr std::array<std::string_view, 3> kLineKeys = {"record", "inputs", "commitment"};

}  // namespace

bool readPlainBatchCase(std::string_view text, BatchCase& into) {
  Scanner in(text);
  bool hasInputs = false, hasCommitment = false;
  unsigned seen = 0;
  const bool read = in.object(kLineKeys, seen, [&](int k) {
    if (k == 0) return record(in, into.record);
    if (in.peek() == 'n') return in.null();
    if (k == 1) {
      hasInputs = true;
      if (!into.inputs) into.inputs.emplace();
      return inputs(in, *into.inputs);
    }
    hasCommitment = true;
    return in.text(into.commitment ? *into.commitment : into.commitment.emplace());
  });
  if (!read || (seen & 1) == 0 || !in.atEnd()) return false;
  if (!hasInputs) into.inputs.reset();
  if (!hasCommitment) into.commitment.reset();
  return true;
}

}  // namespace turnaki
