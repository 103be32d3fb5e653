/*
 * Converts between microseconds since 1970 in UTC and text such as
 * "2024-01-31T10:00:00.000000+00:00". Formatting always writes six decimals and a zero offset, so
 * for four-digit years the strings sort in time order. Parsing accepts more forms and brings them
 * to the same count, and next_timestamp() uses both directions. Nothing is kept between calls.
 */
#include "timefmt.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace turnaki {

std::int64_t now_micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string format_timestamp(std::int64_t micros) {
  std::int64_t secs = micros / 1000000;
  std::int64_t frac = micros % 1000000;
  // Division rounds toward zero, so times before 1970 need a borrow: -1 becomes second -1 and
  // fraction 999999, which is 23:59:59.999999 on 31 December 1969.
  if (frac < 0) {
    frac += 1000000;
    --secs;
  }
  const auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];  // room for any int the compiler cannot rule out, not only real dates
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld+00:00", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<long long>(frac));
  return buf;
}

std::string now_timestamp() { return format_timestamp(now_micros()); }

namespace {
// Checks the length itself, and leaves out unchanged on failure.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}
}  // namespace

std::optional<std::int64_t> parse_timestamp(std::string_view s) {
  int y, mo, d, h, mi, se;
  // The length test comes before the first direct index, so the separators can be read without
  // further checks.
  if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != ' ') || !digits(s, 11, 2, h) ||
      s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, se))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return std::nullopt;
  std::size_t pos = 19;
  std::int64_t frac = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    int n = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits after the sixth are dropped, not rounded. Shorter fractions are padded below, so
      // ".5" becomes 500000.
      if (n < 6) frac = frac * 10 + (s[pos] - '0');
      ++n;
      ++pos;
    }
    if (n == 0) return std::nullopt;
    for (int i = n; i < 6; ++i) frac *= 10;
  }
  std::int64_t offset = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    const int sign = s[pos] == '-' ? -1 : 1;
    int oh, om;
    if (!digits(s, pos + 1, 2, oh)) return std::nullopt;
    std::size_t p = pos + 3;
    if (p < s.size() && s[p] == ':') ++p;
    if (!digits(s, p, 2, om)) return std::nullopt;
    offset = sign * (oh * 3600 + om * 60);
    pos = p + 2;
  } else {
    // A time without a zone is refused rather than taken as UTC.
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  // Days from civil date (proleptic Gregorian).
  const int yy = y - (mo <= 2 ? 1 : 0);
  // Years are counted from March, which puts the leap day last. For 1970-01-01 the year is 1969,
  // era 4, yoe 369, doy 306 and doe 135080, and days comes to 0.
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(yy - era * 400);
  const unsigned doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  // The offset is subtracted: 12:00+02:00 is 10:00 in UTC.
  const std::int64_t secs = days * 86400 + h * 3600 + mi * 60 + se - offset;
  return secs * 1000000 + frac;
}

// The result is later than previous even if the clock stood still or went back. Text that cannot
// be parsed is ignored and the current time is used.
std::string next_timestamp(std::string_view previous) {
  std::int64_t now = now_micros();
  if (const auto prev = parse_timestamp(previous); prev && *prev >= now) now = *prev + 1;
  return format_timestamp(now);
}

int current_utc_year() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

}  // namespace turnaki
