#pragma once
// Times as the server writes them: one fixed-width text form, so texts compare and sort like times.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turnaki {

// Microseconds since the Unix epoch, from the system clock.
std::int64_t now_micros();
// "2026-12-15T06:44:22.123456+00:00"
std::string format_timestamp(std::int64_t micros);
std::string now_timestamp();
// Reads the server's own form and the usual ISO 8601 forms (Z or ±hh:mm, 0 to 6 fraction digits).
std::optional<std::int64_t> parse_timestamp(std::string_view text);
// The next stamp for a row: now, or one microsecond after the previous stamp when the clock lags.
std::string next_timestamp(std::string_view previous);
// The current UTC year, for yearly counters.
int current_utc_year();

}  // namespace turnaki
